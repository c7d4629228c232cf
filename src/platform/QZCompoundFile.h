#pragma once
// The compound file: the container of the older office files (a .xls keeps
// its records in the stream "Workbook"), a small file system of sectors
// chained through an allocation table, with a directory tree of storages
// and streams and a mini stream for the small ones.
//
// Everything the file says is checked before it is used: sector numbers
// against the file's size, chains for loops and for ending early, stream
// sizes against their chains, the directory tree for loops. A file that
// fails a check is refused, never read in part.
#include <QByteArray>
#include <QString>

// The stream `name` (compared without case) among the root storage's own
// entries of the compound file held in `file`. False when the file is no
// compound file, is damaged, or has no such stream; `error` then says why,
// in English, for the log.
bool ReadCompoundStream(const QByteArray& file, const QString& name, QByteArray* stream, QString* error = nullptr);
