#pragma once
// The permission bits of a file or folder (0600, 0700, ...), -1 when it is missing.
#include <QFile>
#include <QString>
#include <sys/stat.h>

inline int FileMode(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}
