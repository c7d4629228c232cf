#pragma once
// The restore of the program's database from a backup file, per back-end,
// without the questions and messages of the command (RestoreDatabase).
//
// The file is checked before anything is touched: it must hold the
// catalogue's tables and nothing else (no view, trigger, function, other
// table or index; on PostgreSQL every entry of its table of contents is
// looked at), with the catalogue's columns or those of an earlier build
// (narrower, or fewer: QZSchemaShapeUnit.h).
//
// What replaces the database is then built from the catalogue itself and
// filled with the file's rows: the file's own table definitions are never
// run. So an older backup comes back in the catalogue's shape (its columns
// widened, what was added since made), and the result is the backup's
// content whatever the database held before, tables made after the backup
// included. It is all or nothing: SQLite builds a new file beside the
// database and moves it into place; PostgreSQL drops every object of the
// program's schema, makes the tables and loads the rows (COPY) inside one
// transaction, which a failure (a damaged file, a row the catalogue's rules
// refuse, another workstation's lock) rolls back whole.
#include "QZChildProcess.h"
#include "QZConnection.h"

#include <QString>
#include <QStringList>

enum class TRestoreOutcome {
    Restored,
    NotABackup,  // the file is not a backup of this database; nothing was touched
    Failed       // the database could not be replaced; it is as it was
};

// Restores the database of the open link from the file and leaves the link
// open on the result. *reason says why not, as the user reads it under the
// command's message: the program's own checks in its words (the table, the
// column and the record's key where they know them), a refusal of the
// server, SQLite or pg_restore in theirs.
TRestoreOutcome RestoreFromFile(TQZDatabase& link, const QString& file, QString* reason);

// Runs a PostgreSQL client program (pg_dump, pg_restore) for the link's
// server: the password in the environment, never on the command line.
TChildResult RunPgTool(const QString& program, const TConnectionParams& params, QStringList args,
                       bool withConnection = true);
