#pragma once
// The files that hold the office's data (the SQLite database, its backups and
// the copies staged beside them) hold password hashes and clients' personal
// data: they are made readable by their owner only (0600), and the folders
// made for them by their owner only (0700), as the settings file is.
#include <QString>

// Makes the folder and every missing folder above it; the folders made here
// are the owner's only. True when the folder exists afterwards.
bool MakePrivatePath(const QString& folder);
// Creates a new empty file, owner-only from its first moment; false (with
// the reason) when it cannot be made or exists already.
bool CreatePrivateFile(const QString& file, QString* error = nullptr);
// Copies a file into a new owner-only file.
bool CopyToPrivateFile(const QString& from, const QString& to, QString* error = nullptr);
// Makes an existing file owner-only (one written by another program).
bool MakeFilePrivate(const QString& file);

// A name beside `path` that does not exist yet: path + "." + kind + "-" and
// twelve random hexadecimal digits.
QString TemporaryBeside(const QString& path, const QString& kind);
// Removes what an interrupted run left beside `path`: the files named by
// TemporaryBeside(path, kind), with their SQLite journals.
void RemoveLeftoversBeside(const QString& path, const QString& kind);
