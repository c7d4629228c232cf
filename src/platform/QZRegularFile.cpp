#include "QZRegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileRead OpenRegularFile(const QString& path, QFile& file, qint64* size, QString* error)
{
    *size = 0;
    // Without waiting: opening a pipe would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return TFileRead::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("not a regular file");
        ::close(fd);
        return TFileRead::NotRegular;
    }
    // Reading a regular file never waits; the flag is taken off all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return TFileRead::Failed;
    }
    *size = qint64(info.st_size);
    return TFileRead::Read;
}

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, qint64* size, QString* error)
{
    bytes->clear();
    QFile file;
    const TFileRead opened = OpenRegularFile(path, file, size, error);
    if (opened != TFileRead::Read)
        return opened;
    if (*size > maxBytes)
        return TFileRead::TooLarge;
    // One block of the size the file has; what is read is never moved again.
    QByteArray out(*size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < *size) {
        const qint64 got = file.read(out.data() + done, *size - done);
        if (got < 0) {
            *error = file.errorString();
            return TFileRead::Failed;
        }
        if (got == 0)
            break;
        done += got;
    }
    char more = 0;
    if (done != *size || file.read(&more, 1) != 0) {
        *error = QStringLiteral("the file changed while it was read");
        return TFileRead::Failed;
    }
    *bytes = std::move(out);
    return TFileRead::Read;
}
