#include "QZPrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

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
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    if (in.error() != QFileDevice::NoError || !out.flush()) {
        if (error)
            *error = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
        return false;
    }
    return true;
}

bool MakeFilePrivate(const QString& file) { return QFile::setPermissions(file, kOwnerFile); }

QString TemporaryBeside(const QString& path, const QString& kind)
{
    for (;;) {
        const QString name = path + QLatin1Char('.') + kind + QLatin1Char('-')
                             + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!QFileInfo::exists(name))
            return name;
    }
}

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
