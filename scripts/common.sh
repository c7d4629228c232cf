# Shared by scripts/run and scripts/test: install what a fresh Debian 12
# machine lacks, then configure and build into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QZ_BUILD_DIR:-$ROOT/build}"

QZ_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite
             libqt6sql6-psql libxlsxwriter-dev libfreexl-dev libzip-dev fonts-noto-cjk postgresql
             libbenchmark-dev qt6-translations-l10n adwaita-icon-theme libssl-dev libpq-dev)

# The build derives the program's faces with fontTools; the PDF tests read
# the text back with poppler's tools.
QZ_PACKAGES+=(python3-fonttools poppler-utils)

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

qz_build() {
  local launcher=()
  # A compiler cache is used when the machine has one; it is not required.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE="${QZ_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
  cmake --build "$BUILD" -j"${QZ_BUILD_JOBS:-$(nproc)}"
}
