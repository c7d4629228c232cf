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
// Copies a regular file (never a pipe or a device) into a new owner-only file.
bool CopyToPrivateFile(const QString& from, const QString& to, QString* error = nullptr);
// Makes an existing file owner-only (one written by another program).
bool MakeFilePrivate(const QString& file);

// A name beside `path` that does not exist yet: path + "." + kind + "-" and
// twelve random hexadecimal digits.
QString TemporaryBeside(const QString& path, const QString& kind);
// Removes what an interrupted run left beside `path`: the files named by
// TemporaryBeside(path, kind), with their SQLite journals.
void RemoveLeftoversBeside(const QString& path, const QString& kind);

// Moves `from` over `to`, replacing it in one step (a reader sees the old
// file or the new one, never a part); false with the reason.
bool MoveIntoPlace(const QString& from, const QString& to, QString* error = nullptr);
// Removes an SQLite file with the journals beside it.
void RemoveWithJournals(const QString& file);

// This process's own private folder in the temporary folder, made at its
// first use: prefix-<process id>-<random>, the owner's only. It is removed
// when the program ends normally; what a crash or a kill leaves is removed
// by RemoveStaleProcessFolders at a later start. Empty when it cannot be made.
QString ProcessPrivateFolder(const QString& prefix);
// Removes the folders of that name in the temporary folder that belong to
// this user and to a process that no longer runs; the number removed.
int RemoveStaleProcessFolders(const QString& prefix);
