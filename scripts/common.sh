# Shared by scripts/run, scripts/test and scripts/bench: install what a fresh
# Debian 12 machine lacks, configure and build (into build/ unless
# QZ_BUILD_DIR says otherwise), and start a throwaway PostgreSQL server.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QZ_BUILD_DIR:-$ROOT/build}"

QZ_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite
             libqt6sql6-psql libxlsxwriter-dev libzip-dev fonts-noto-cjk postgresql
             libbenchmark-dev qt6-translations-l10n adwaita-icon-theme libssl-dev libpq-dev libsqlite3-dev)

# The build derives the program's faces with fontTools; the PDF tests read
# the text back with poppler's tools; the workbook tests hold our files
# against a real spreadsheet program (LibreOffice, headless).
QZ_PACKAGES+=(python3-fonttools poppler-utils libreoffice-calc-nogui)

qz_install() {
  local missing=()
  for p in "${QZ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# Builds everything, or only the targets named.
qz_build() {
  qz_build_folder "$BUILD" "" "$@"
}

# qz_build_folder FOLDER "CMAKE OPTIONS" [TARGETS...]: configures the folder
# with the options (words, none when empty) and builds it.
qz_build_folder() {
  local dir="$1" options=() launcher=() targets=()
  [ -n "$2" ] && read -r -a options <<<"$2"
  shift 2
  # A compiler cache is used when the machine has one; it is not required.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${QZ_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "${options[@]}" >/dev/null
  cmake --build "$dir" -j"${QZ_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
}

# A throwaway PostgreSQL server: initialised and run as an unprivileged user
# (postgres when the script runs as root), on a free port of 127.0.0.1, in a
# private temporary folder, with trust authentication for user qz (and a
# password asked of the one role qz_password_check, for the tests of a
# wrong password). Sets QZ_PG_ADDRESS ("host=127.0.0.1 port=N user=qz") and
# QZ_PG_LOG, the server's log: every connection, and the statements of the
# programs that ask for them, each line prefixed
# "time|pid|application|database|" (the statement-count tests read it back).
# The server is stopped and its folder removed when the calling script exits,
# whatever happened.
QZ_PGDIR=""
qz_stop_pg() {
  [ -n "$QZ_PGDIR" ] || return 0
  if [ -f "$QZ_PGDIR/data/postmaster.pid" ]; then
    qz_as_pg "$QZ_PGBIN/pg_ctl" -D "$QZ_PGDIR/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$QZ_PGDIR"
  QZ_PGDIR=""
}

qz_as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

qz_free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

qz_start_pg() {
  QZ_PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  QZ_PGDIR="$(mktemp -d /tmp/qz-pg.XXXXXX)"
  trap qz_stop_pg EXIT
  [ "$(id -u)" -eq 0 ] && chown postgres "$QZ_PGDIR"
  local port
  port="$(qz_free_port)"
  qz_as_pg "$QZ_PGBIN/initdb" -D "$QZ_PGDIR/data" -U qz --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  qz_as_pg sed -i '1i host all qz_password_check 127.0.0.1/32 scram-sha-256' "$QZ_PGDIR/data/pg_hba.conf"
  qz_as_pg "$QZ_PGBIN/pg_ctl" -D "$QZ_PGDIR/data" -l "$QZ_PGDIR/log" -w \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$QZ_PGDIR -c fsync=off -c max_connections=200 \
        -c log_connections=on -c log_line_prefix='%m|%p|%a|%d| '" \
    start >/dev/null
  QZ_PG_ADDRESS="host=127.0.0.1 port=$port user=qz"
  QZ_PG_LOG="$QZ_PGDIR/log"
}
