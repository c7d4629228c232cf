#pragma once
// Reading a file the user chose (a picture or document to store, a backup
// to restore): only a regular file is read. A pipe behind the chosen name
// would hold the program for good and a device (/dev/zero behind a ".pdf"
// link) would fill its memory, so the name is opened without waiting, the
// opened file itself is looked at, and its size is checked against the
// limit before anything is read; a file whose size changes meanwhile is not
// taken.
#include <QByteArray>
#include <QFile>
#include <QString>

enum class TFileRead { Read, NotRegular, TooLarge, Failed };

// Opens the file for reading when it is a regular one; *size is its size.
// NotRegular or Failed (with the reason) otherwise.
TFileRead OpenRegularFile(const QString& path, QFile& file, qint64* size, QString* error);

// Reads a regular file of at most maxBytes whole (TooLarge before anything
// is read when it is bigger); a file whose size changes while it is read
// is Failed.
TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, qint64* size, QString* error);
