/*
 * Creates, copies, swaps in and deletes files and folders that are meant for their owner alone.
 * TemporaryBeside gives a name in the target's own folder, CopyToPrivateFile or CreatePrivateFile
 * can fill it, and MoveIntoPlace puts it over the target; RemoveLeftoversBeside finds unmoved
 * files by the same naming scheme. ProcessPrivateFolder and RemoveStaleProcessFolders likewise
 * share a name pattern, which carries the process id. The one state kept between calls is the
 * table of this process's folders.
 */
#include "QZPrivateFile.h"

#include "QZRegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

bool MakePrivatePath(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(path).isDir())
        return true;
    // Parents come first: for /a/b/c with only /a present, the inner call makes /a/b, then this
    // one makes c. At the root the parent equals the path, which ends the recursion.
    const QString parent = QFileInfo(path).path();
    if (parent != path && !MakePrivatePath(parent))
        return false;
    if (!QDir().mkdir(path, kOwnerFolder))
        return QFileInfo(path).isDir(); // made meanwhile by another process
    return true;
}

bool CreatePrivateFile(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool CopyToPrivateFile(const QString& from, const QString& to, QString* error)
{
    QFile in;
    qint64 size = 0;
    QString why;
    if (OpenRegularFile(from, in, &size, &why) != TFileRead::Read) {
        if (error)
            *error = why;
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray block;
    // An empty block means the end of the file or a read error alike, so in.error() is asked after
    // the loop.
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    // Writes are buffered, so a full disk may show only at the flush. After a failure the partly
    // filled file stays at `to`.
    if (in.error() != QFileDevice::NoError || !out.flush()) {
        if (error)
            *error = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
        return false;
    }
    return true;
}

bool MakeFilePrivate(const QString& file) { return QFile::setPermissions(file, kOwnerFile); }

// For data.db and kind "new" this gives, say, data.db.new-3f9a0c51be72. The name is not reserved:
// the NewOnly opens above fail if somebody takes it first.
QString TemporaryBeside(const QString& path, const QString& kind)
{
    for (;;) {
        const QString name = path + QLatin1Char('.') + kind + QLatin1Char('-')
                             + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!QFileInfo::exists(name))
            return name;
    }
}

// The prefix test also catches names with a journal suffix after the digits. It cannot tell a
// leftover from a file still in use, so no other run may be working with this kind at the time.
void RemoveLeftoversBeside(const QString& path, const QString& kind)
{
    const QFileInfo info(path);
    const QString stem = info.fileName() + QLatin1Char('.') + kind + QLatin1Char('-');
    QDir folder = info.absoluteDir();
    // Listed, not matched by a pattern: the name may hold wildcard characters.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(stem))
            folder.remove(name);
}

bool MoveIntoPlace(const QString& from, const QString& to, QString* error)
{
    // QFile::rename refuses an existing target, while this call replaces it. Both paths must lie
    // on one file system, as names from TemporaryBeside do.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

void RemoveWithJournals(const QString& file)
{
    // The empty suffix stands for the file itself. A journal left behind could be taken by SQLite
    // as belonging to a later database of the same name.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(file + suffix))
            QFile::remove(file + suffix);
}

QString ProcessPrivateFolder(const QString& prefix)
{
    // Static, so the QTemporaryDir objects live until normal exit, when their destructors delete
    // the folders.
    static QHash<QString, std::shared_ptr<QTemporaryDir>> folders;
    std::shared_ptr<QTemporaryDir>& folder = folders[prefix];
    if (!folder || !folder->isValid()) {
        folder = std::make_shared<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("%1-%2-XXXXXX").arg(prefix).arg(QCoreApplication::applicationPid())));
        if (!folder->isValid())
            return {};
        QFile::setPermissions(folder->path(), kOwnerFolder);
    }
    return folder->path();
}

int RemoveStaleProcessFolders(const QString& prefix)
{
    // Must match the template in ProcessPrivateFolder: prefix qz and process 4321 give
    // qz-4321-Ab3dE9, from which 4321 is captured.
    const QRegularExpression name(QStringLiteral("^%1-(\\d+)-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefix)));
    QDir temp = QDir::temp();
    int removed = 0;
    for (const QString& entry : temp.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = name.match(entry);
        if (!m.hasMatch())
            continue;
        const QString path = temp.filePath(entry);
        struct stat info {};
        // Only a real folder of this user's; never one behind a link.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        // kill() takes zero and negative numbers as process groups, and a number beyond pid_t
        // would change in the cast, so neither may reach it.
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == QCoreApplication::applicationPid())
            continue;
        // A process of that number still there (even another user's) keeps it.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}
