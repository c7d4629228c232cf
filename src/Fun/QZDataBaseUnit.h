#pragma once
// Creation of the program's database on a new server or file, its backup to
// a file in the workstation's backup folder and its restore from one.
//
// Creation runs every statement of the schema catalogue in one transaction;
// after any failure nothing of it stays (a database or file made for it is
// removed again), so the next start tries again from the beginning. A
// creation cut short by a kill or a power loss leaves no half-made database
// either: an SQLite file is built under a temporary name and moved into
// place after its commit, and a PostgreSQL database without any of the
// catalogue's tables counts as missing. One that holds only some of them is
// refused with a message naming it, never altered.
//
// Backup: SQLite writes a consistent copy with VACUUM INTO, PostgreSQL runs
// pg_dump -Fc (the password travels in the process environment, never on the
// command line). The copy goes to a temporary name first and replaces an
// older file of the same name only once it is complete; what a killed backup
// left there is removed at the next one. Backups, like the SQLite database
// and the copies staged beside it, are readable by their owner only.
//
// Restore (QZRestoreUnit.h): the chosen file is checked to be a backup of
// this database, or of an earlier build's, before anything is touched; the
// database is then replaced whole by one built from the catalogue and filled
// with the file's rows, all or nothing. A file that is not such a backup
// leaves the database as it was.
#include "QZConnection.h"
#include "QZSchemaUnit.h"

#include <QDateTime>
#include <QString>
#include <functional>

// When the program's database does not exist, asks and creates it with all
// its tables and connects to it; false when it exists already (nothing is
// asked), when the link is open, or when it was not created. The embedded
// default database is made without the question (ask false), and so is a
// database that exists without any of the program's tables (one the
// server's administrator made for it): it is filled.
bool EnsureDatabase(TQZDatabase& link, const TConnectionParams& params, bool ask = true);
// Why the last EnsureDatabase did not end on an open database, in the
// server's (or the file system's) own words; empty when it did, or when
// nothing failed (the database was there, creation was declined).
QString DatabaseFailureReason();
// The program's message with the reason under it.
QString WithReason(const QString& message, const QString& reason);
// Asks, creates the database, connects to it and runs CreateTables.
bool CreateDatabase(TQZDatabase& link, const TConnectionParams& params, bool ask = true);
// Runs the statements of a new database on the open link, in one transaction.
bool CreateTables(TQZDatabase& link);
// A database made by an earlier build of the program is brought up to the
// catalogue on the open link: narrower columns widened (where the back-end
// keeps to widths), columns, tables and indexes added since made, in one
// transaction, after a backup copy of the database has been written (beside
// an SQLite file; into the backup folder, or the program's data folder, for
// a server). Two workstations starting together upgrade one after the
// other. True when the database is the catalogue's afterwards; a database
// whose tables differ otherwise is refused unchanged, with the message
// shown, as is one whose copy cannot be written or whose upgrade fails.
bool UpgradeDatabase(TQZDatabase& link);

// What the program's database holds of the schema catalogue: no database
// (or file) at all; one without any of the catalogue's tables (a creation
// cut short, treated as missing); some of them only (refused, never
// altered); every original table.
enum class TDatabaseContent { Missing, Empty, Partial, Whole };
// Missing with the reason when the database cannot be looked into.
TDatabaseContent DatabaseContent(const TConnectionParams& params, QString* error = nullptr);
// The content of a database that holds these tables (upper-cased names).
TDatabaseContent DatabaseContent(const QStringList& tables);

bool BackupDatabase(TQZDatabase& link);
bool RestoreDatabase(TQZDatabase& link);

// The name of a backup file without its folder: company + "房产销售网络版" +
// "yyyy-MM-dd HH.mm" + "备份文件"; characters that cannot stand in a file name
// are replaced by "_" in the company part.
QString BackupFileName(const QString& companyName, const QDateTime& when);

// The open-file dialog of the restore: the chosen file, or empty text when
// cancelled. Replaceable for tests; empty restores the standard dialog.
using TBackupFileChooser = std::function<QString(const QString& startFolder)>;
void SetBackupFileChooser(TBackupFileChooser chooser);

// What ends the program after a restore that cannot reconnect, or whose
// database nobody can log on to. Replaceable for tests; empty restores the
// default (close the windows, quit).
using TEndProgram = std::function<void()>;
void SetEndProgram(TEndProgram endProgram);
void EndProgram();

// The statements a new database is made of (NewDatabaseStatements unless
// replaced, e.g. by a test that makes one of them fail); empty restores it.
using TSchemaStatementSource = std::function<QList<TSchemaStatement>(const TSqlDialect&)>;
void SetSchemaStatementSource(TSchemaStatementSource source);

// Called before each statement of a creation (done statements run of
// total) and before its commit (done == total); tests interrupt creation
// there. Empty: nothing is called.
using TCreationStep = std::function<void(int done, int total)>;
void SetCreationStep(TCreationStep step);
