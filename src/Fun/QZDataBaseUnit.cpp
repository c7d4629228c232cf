#include "QZDataBaseUnit.h"

#include "QZBind.h"
#include "QZBusyWait.h"
#include "QZChildProcess.h"
#include "QZClock.h"
#include "QZMsgUnit.h"
#include "QZPrivateFile.h"
#include "QZRegUnit.h"
#include "QZRestoreUnit.h"
#include "QZSchemaShapeUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTableChanges.h"
#include "QZTransaction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

const QString kCreateQuestion = QStringLiteral(
    "不存在《晴川房地产销售管理系统网络版》数据库，如果是安装后第一次运行，按[是]按钮就建立数据库，如果不是按[否]按钮");
const QString kConnectError = QStringLiteral("数据库连接过程发生错误");
const QString kCreateError = QStringLiteral("数据库建立过程发生错误");
const QString kCannotConnect = QStringLiteral("不能连接数据库");
const QString kBackupQuestion =
    QStringLiteral("必须在没有其他人员运行本软件的情况下，才能进行数据库备份，是否继续");
const QString kNoBackupFolder = QStringLiteral("没有指定保存备份文件的位置,不能备份数据");
const QString kBackupDone = QStringLiteral("数据库成功备份到：");
const QString kBackupError = QStringLiteral(
    "数据库备份过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.磁盘空间不够。");
const QString kRestoreQuestion =
    QStringLiteral("必须在没有其他人员运行本软件的情况下，才能进行数据库恢复，是否继续");
const QString kRestoreSystemError = QStringLiteral(
    "数据库恢复过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.系统错误的。");
const QString kRestoreFileError = QStringLiteral(
    "数据库恢复过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.用于恢复数据库的文件是错误的。");
const QString kRestoreDone = QStringLiteral("数据库成功恢复");
const QString kReconnectError = QStringLiteral("数据库重新连接过程发生错误");
const QString kPartialDatabase =
    QStringLiteral("数据库“%1”中只有本软件的一部分数据表，不是完整的数据库，程序不能使用它，也不会修改它。\r\n"
                   "请检查数据库联结参数设置，或者用数据备份文件恢复数据库。");

TBackupFileChooser& FileChooser()
{
    static TBackupFileChooser chooser;
    return chooser;
}

TEndProgram& EndProgramHook()
{
    static TEndProgram end;
    return end;
}

TSchemaStatementSource& StatementSource()
{
    static TSchemaStatementSource source;
    return source;
}

TCreationStep& CreationStep()
{
    static TCreationStep step;
    return step;
}

void Log(const QString& what)
{
    QTextStream(stderr) << what << "\n";
}

QString& Failure()
{
    static QString failure;
    return failure;
}

// A failure of creating or connecting: logged, kept for the start-up's own
// message, and shown with the server's (or the file system's) reason under
// the program's text.
void ShowFailure(const QString& message, const QString& what, const QString& reason)
{
    Log(what + QStringLiteral(": ") + reason);
    Failure() = reason;
    ShowErrorMsg(WithReason(message, reason));
}


QString ChooseBackupFile(const QString& startFolder)
{
    if (FileChooser())
        return FileChooser()(startFolder);
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("打开"), startFolder);
}

QString WithSeparator(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

// The part of a backup's name that names the company: the name's own
// characters, those that cannot stand in a file name replaced by "_".
QString BackupNameStem(const QString& companyName)
{
    QString company = companyName;
    for (QChar& c : company) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return company + QStringLiteral("房产销售网络版");
}

const QString kBackupPart = QStringLiteral("part");

// What killed backups of this company left in the folder.
void RemoveStaleBackupParts(const QString& folder, const QString& companyName)
{
    const QString stem = BackupNameStem(companyName);
    const QString part = QStringLiteral("备份文件.") + kBackupPart + QLatin1Char('-');
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(stem) && name.contains(part))
            dir.remove(name);
}

bool WriteBackup(TQZDatabase& link, const QString& file, QString* error)
{
    const QString temporary = TemporaryBeside(file, kBackupPart);
    // Both writers fill the file made here, so it is the owner's only before
    // the first byte of data goes in.
    if (!CreatePrivateFile(temporary, error))
        return false;
    bool ok = false;
    if (link.Backend() == TBackend::SQLite) {
        QSqlQuery q(link.Handle());
        ok = q.prepare(QStringLiteral("VACUUM INTO ?"));
        if (ok) {
            BindValues(q, {temporary});
            ok = q.exec();
        }
        if (!ok)
            *error = q.lastError().text();
    } else {
        const TConnectionParams& p = link.Params();
        const TChildResult dump = RunPgTool(QStringLiteral("pg_dump"), p,
                                            {QStringLiteral("--format=custom"), QStringLiteral("--file"), temporary,
                                             QStringLiteral("--dbname"), p.DatabaseName});
        ok = dump.Ok;
        if (!ok)
            *error = dump.Error;
    }
    if (ok)
        ok = MoveIntoPlace(temporary, file, error);
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

bool Reopen(TQZDatabase& link)
{
    const TConnectionParams params = link.Params();
    if (link.Connected() && !link.OnMaintenance())
        return true;
    return link.Open(params);
}

} // namespace

void SetBackupFileChooser(TBackupFileChooser chooser) { FileChooser() = std::move(chooser); }
void SetEndProgram(TEndProgram endProgram) { EndProgramHook() = std::move(endProgram); }

void EndProgram()
{
    if (EndProgramHook()) {
        EndProgramHook()();
        return;
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->closeAllWindows();
    QCoreApplication::exit(1);
}

void SetSchemaStatementSource(TSchemaStatementSource source) { StatementSource() = std::move(source); }
void SetCreationStep(TCreationStep step) { CreationStep() = std::move(step); }

QString BackupFileName(const QString& companyName, const QDateTime& when)
{
    return BackupNameStem(companyName) + when.toString(QStringLiteral("yyyy-MM-dd HH.mm")) + QStringLiteral("备份文件");
}

TDatabaseContent DatabaseContent(const TConnectionParams& params, QString* error)
{
    bool exists = false;
    QString failure;
    const QStringList tables = TQZDatabase::TableNames(params, &exists, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return TDatabaseContent::Missing;
    }
    if (!exists)
        return TDatabaseContent::Missing;
    return DatabaseContent(tables);
}

TDatabaseContent DatabaseContent(const QStringList& tables)
{
    const QSet<QString> present(tables.cbegin(), tables.cend());
    int original = 0;
    for (const TTableDef& t : OriginalSchema().Tables)
        original += present.contains(t.Name.toUpper()) ? 1 : 0;
    if (original == OriginalSchema().Tables.size())
        return TDatabaseContent::Whole;
    if (original > 0)
        return TDatabaseContent::Partial;
    for (const TTableDef& t : ExtraSchema().Tables)
        if (present.contains(t.Name.toUpper()))
            return TDatabaseContent::Partial;
    return TDatabaseContent::Empty;
}

static QString DatabaseDisplayName(const TConnectionParams& params)
{
    if (params.Backend == TBackend::SQLite)
        return QDir::toNativeSeparators(params.Server);
    return params.DatabaseName + QLatin1Char('@') + params.Server;
}

namespace {

// Runs the statements on the open link in one transaction; on the first
// failure everything is rolled back (logged under `what`) and false returned.
bool RunSchemaStatements(TQZDatabase& link, const QList<TSchemaStatement>& statements, const QString& what,
                         const TCreationStep& step, QString* reason)
{
    QSqlDatabase db = link.Handle();
    if (!db.transaction()) {
        *reason = db.lastError().text();
        Log(what + QStringLiteral(": cannot begin: ") + *reason);
        return false;
    }
    for (int i = 0; i < statements.size(); ++i) {
        if (step)
            step(i, int(statements.size()));
        // through the link, so that the tables it keeps listed are read again
        const TSchemaStatement& s = statements[i];
        QSqlQuery q(db);
        if (!link.Exec(q, s.Sql, s.Values)) {
            const QSqlError error = q.lastError();
            *reason = error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
            Log(what + QStringLiteral(" failed: ") + *reason + QStringLiteral("\n  ") + s.Sql.left(200));
            q.finish();
            db.rollback();
            return false;
        }
    }
    if (step)
        step(int(statements.size()), int(statements.size()));
    if (!db.commit()) {
        *reason = db.lastError().text();
        Log(what + QStringLiteral(": cannot commit: ") + *reason);
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

bool CreateTables(TQZDatabase& link)
{
    TWaitCursor wait;
    const TSqlDialect& dialect = link.Dialect();
    const QList<TSchemaStatement> statements =
        StatementSource() ? StatementSource()(dialect) : NewDatabaseStatements(dialect);
    QString reason;
    if (RunSchemaStatements(link, statements, QStringLiteral("database creation"), CreationStep(), &reason))
        return true;
    Failure() = reason;
    ShowErrorMsg(WithReason(kCreateError, reason));
    return false;
}

namespace {

const QString kDifferentDatabase =
    QStringLiteral("数据库“%1”的数据表与本软件的不同，不是本软件的数据库，程序不能使用它，也不会修改它。\r\n"
                   "请检查数据库联结参数设置，或者用数据备份文件恢复数据库。");
const QString kUpgradeBackupError =
    QStringLiteral("数据库“%1”是本软件以前的版本建立的，需要改成本版本的数据表，但是不能先写出数据库的备份，"
                   "数据库没有改变，程序不能运行：\r\n%2");
const QString kUpgradeError =
    QStringLiteral("数据库“%1”改成本版本的数据表过程发生错误，数据库没有改变，程序不能运行：\r\n%2");
const QString kUpgraded =
    QStringLiteral("数据库已经改成本版本的数据表，改变以前的数据库备份在：");

// Where the copy taken before an upgrade goes: beside an SQLite file; for a
// server's database into the workstation's backup folder, or else the
// folder of the program's own data.
QString UpgradeBackupFile(const TConnectionParams& params)
{
    QString folder;
    QString name;
    if (params.Backend == TBackend::SQLite) {
        const QFileInfo file(params.Server);
        folder = file.absolutePath();
        name = file.fileName();
    } else {
        folder = ReadRegString(kRegBackupPath);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QFileInfo(DefaultSQLiteFile()).absolutePath();
        name = params.DatabaseName;
    }
    MakePrivatePath(folder);
    return QDir(folder).filePath(name + QStringLiteral("升级前备份")
                                 + LocalNow().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
}

// The review of the link's database as it is now.
bool Review(TQZDatabase& link, TShapeReview* review, QString* error)
{
    TDatabaseShape shape;
    if (!ReadShape(link.Handle(), link.Dialect(), &shape, error))
        return false;
    *review = ReviewShape(shape, link.Dialect());
    return true;
}

} // namespace

bool UpgradeDatabase(TQZDatabase& link)
{
    const QString name = DatabaseDisplayName(link.Params());
    TShapeReview review;
    QString error;
    if (!Review(link, &review, &error)) {
        Log(QStringLiteral("database upgrade: cannot read the tables: ") + error);
        ShowErrorMsg(kUpgradeError.arg(name, error));
        return false;
    }
    if (!review.Faults.isEmpty()) {
        Log(QStringLiteral("database refused, its tables are not the program's: ") + name + QStringLiteral("\n  ")
            + review.Faults.join(QStringLiteral("\n  ")));
        ShowErrorMsg(kDifferentDatabase.arg(name));
        return false;
    }
    if (review.Upgrade.isEmpty())
        return true;
    TWaitCursor wait;
    QString copy;
    if (review.TablesAltered) {
        copy = UpgradeBackupFile(link.Params());
        if (!WriteBackup(link, copy, &error)) {
            Log(QStringLiteral("database upgrade: no backup copy: ") + error);
            ShowErrorMsg(kUpgradeBackupError.arg(name, error));
            return false;
        }
    }
    try {
        TQZTransaction transaction(link);
        // Two workstations that start together upgrade one after the other;
        // the second finds the work done.
        QList<TSchemaStatement> first;
        if (const QString lock = link.Dialect().NumberingLockSql(QStringLiteral("QZ_SCHEMA"), QStringLiteral("UPGRADE"));
            !lock.isEmpty())
            first << TSchemaStatement{lock, {}} << TSchemaStatement{QStringLiteral("SET LOCAL lock_timeout = '60s'"), {}};
        if (!RunStatements(link.Handle(), first, &error))
            throw std::runtime_error(error.toStdString());
        if (!Review(link, &review, &error) || !review.Faults.isEmpty()
            || !RunStatements(link.Handle(), review.Upgrade, &error))
            throw std::runtime_error(error.isEmpty() ? review.Faults.value(0).toStdString() : error.toStdString());
        transaction.Commit();
        // the tables and reads kept for the session are read again
        QZTableChanges::NoteAll();
    } catch (const EDatabaseError& e) {
        error = e.Text();
    } catch (const std::runtime_error& e) {
        error = QString::fromStdString(e.what());
    }
    if (!error.isEmpty()) {
        Log(QStringLiteral("database upgrade failed: ") + error);
        ShowErrorMsg(kUpgradeError.arg(name, error));
        return false;
    }
    if (!copy.isEmpty())
        ShowMsg(kUpgraded + QDir::toNativeSeparators(copy));
    return true;
}

namespace {

const QString kCreating = QStringLiteral("create");

// A new file is built under a temporary name beside its place and moved
// there only after its commit: a creation cut short (power loss, kill)
// leaves at most that temporary file, never a file without tables in the
// place, and the next creation removes it. A file that is there already
// without any of the program's tables (what an older creation cut short
// left, or another program's tables) gets them in place, in the one
// transaction, so that nothing already in it is lost.
bool CreateSQLiteFile(TQZDatabase& link, const TConnectionParams& params)
{
    RemoveLeftoversBeside(params.Server, kCreating);
    if (QFileInfo::exists(params.Server)) {
        if (!link.Open(params)) {
            ShowFailure(kConnectError, QStringLiteral("database creation"), link.LastError());
            return false;
        }
        if (!CreateTables(link)) {
            link.Close();
            return false;
        }
        return true;
    }
    TConnectionParams staged = params;
    staged.Server = TemporaryBeside(params.Server, kCreating);
    const auto discard = [&] {
        link.Close();
        RemoveWithJournals(staged.Server);
    };
    if (!link.Open(staged, true)) {
        ShowFailure(kConnectError, QStringLiteral("database creation"), link.LastError());
        discard();
        return false;
    }
    if (!CreateTables(link)) {
        discard();
        return false;
    }
    link.Close(); // the journal goes into the file
    // Journals of an older file of the name must never be laid over the new one.
    RemoveWithJournals(params.Server);
    QString error;
    if (!MoveIntoPlace(staged.Server, params.Server, &error)) {
        ShowFailure(kCreateError, QStringLiteral("database creation: cannot move the new file into place"), error);
        RemoveWithJournals(staged.Server);
        return false;
    }
    if (!link.Open(params)) {
        ShowFailure(kConnectError, QStringLiteral("database creation"), link.LastError());
        return false;
    }
    return true;
}

// On the server the database is made first (outside any transaction, as
// CREATE DATABASE must be), then its tables in one transaction: a creation
// cut short leaves a database without tables, which the next start treats
// as missing.
bool CreatePgDatabase(TQZDatabase& link, const TConnectionParams& params)
{
    // Only what is made here is removed again after a failure.
    QString error;
    bool made = false;
    QString createError;
    if (!TQZDatabase::DatabaseExists(params, &error) && error.isEmpty()) {
        made = TQZDatabase::CreateDatabase(params, &createError);
        if (!made)
            Log(QStringLiteral("database creation: ") + createError);
    }
    const auto undo = [&] {
        link.Close();
        if (made)
            TQZDatabase::DropDatabase(params);
    };
    if (!link.Open(params)) {
        // Why the database is not there says more than that it is not.
        ShowFailure(kConnectError, QStringLiteral("database creation"),
                    createError.isEmpty() ? link.LastError() : createError);
        undo();
        return false;
    }
    if (!CreateTables(link)) {
        undo();
        return false;
    }
    return true;
}

} // namespace

bool CreateDatabase(TQZDatabase& link, const TConnectionParams& params, bool ask)
{
    link.Close();
    // A server's database that is there is filled on its own connection (its
    // role may be let into no other); the maintenance database is opened
    // only to make one that is missing.
    const bool make = params.Backend == TBackend::SQLite || !TQZDatabase::DatabaseExists(params);
    if (make && !link.OpenMaintenance(params))
        return false;
    if (ask && !AskYesNo(kCreateQuestion))
        return false;
    link.Close();
    return params.Backend == TBackend::SQLite ? CreateSQLiteFile(link, params) : CreatePgDatabase(link, params);
}

bool EnsureDatabase(TQZDatabase& link, const TConnectionParams& params, bool ask)
{
    if (link.Connected())
        return false;
    Failure().clear();
    QString error;
    TDatabaseContent content;
    {
        TWaitCursor wait;
        // (a server is reached by the look-up itself)
        if (params.Backend == TBackend::SQLite && !link.OpenMaintenance(params)) {
            Failure() = link.LastError();
            return false;
        }
        content = DatabaseContent(params, &error);
    }
    if (!error.isEmpty()) {
        Log(QStringLiteral("database look-up failed: ") + error);
        Failure() = error;
        return false;
    }
    if (content == TDatabaseContent::Whole)
        return false;
    if (content == TDatabaseContent::Partial) {
        // Somebody's data may be in it: it is neither used nor completed.
        Log(QStringLiteral("database refused, only some of its tables are there: ") + DatabaseDisplayName(params));
        ShowErrorMsg(kPartialDatabase.arg(DatabaseDisplayName(params)));
        return false;
    }
    // A database that is there, with none of the program's tables (made
    // for it by the server's administrator), is filled without a question:
    // the question is whether to make one.
    if (!CreateDatabase(link, params, ask && content == TDatabaseContent::Missing)) {
        // Not made (the question answered No): the server says what is missing.
        if (Failure().isEmpty() && params.Backend == TBackend::PostgreSQL && !link.Open(params))
            Failure() = link.LastError();
        link.Close();
        return false;
    }
    link.Close();
    if (!link.Open(params)) {
        ShowFailure(kConnectError, QStringLiteral("database connection failed"), link.LastError());
        return false;
    }
    return true;
}

QString DatabaseFailureReason() { return Failure(); }

QString WithReason(const QString& message, const QString& reason)
{
    return reason.trimmed().isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + reason.trimmed();
}

bool BackupDatabase(TQZDatabase& link)
{
    if (!Reopen(link)) {
        ShowMsg(kCannotConnect);
        return false;
    }
    if (!AskYesNo(kBackupQuestion))
        return false;
    const QString stored = GetBackupPath(kRegBackupPath, true);
    if (stored.isEmpty()) {
        ShowMsg(kNoBackupFolder);
        return false;
    }
    const QString folder = ChooseBackupPath(kRegBackupPath, WithSeparator(stored), false);
    if (folder.isEmpty())
        return false;
    const QString file = folder + BackupFileName(SessionCompanyName, LocalNow());
    QString error;
    bool ok;
    {
        TWaitCursor wait;
        RemoveStaleBackupParts(folder, SessionCompanyName);
        ok = WriteBackup(link, file, &error);
    }
    if (!ok) {
        Log(QStringLiteral("database backup failed: ") + error);
        ShowErrorMsg(kBackupError);
        return false;
    }
    ShowMsg(kBackupDone + file);
    return true;
}

bool RestoreDatabase(TQZDatabase& link)
{
    if (!Reopen(link)) {
        ShowMsg(kCannotConnect);
        return false;
    }
    if (!AskYesNo(kRestoreQuestion))
        return false;
    const QString file = ChooseBackupFile(ReadRegString(kRegBackupPath));
    if (file.isEmpty())
        return false;
    if (!AskYesNo(QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，是否用文件：\"") + file
                  + QStringLiteral("\" 恢复数据库")))
        return false;

    TWaitCursor wait;
    QString reason;
    // Only a file is read: a pipe or a device would hold the restore for ever.
    const TRestoreOutcome outcome = QFileInfo(file).isFile() ? RestoreFromFile(link, file, &reason)
                                                              : TRestoreOutcome::NotABackup;
    if (reason.isEmpty() && outcome == TRestoreOutcome::NotABackup)
        reason = QStringLiteral("不是文件：") + QDir::toNativeSeparators(file);
    if (!Reopen(link)) {
        Log(QStringLiteral("database reconnection failed: ") + link.LastError());
        ShowErrorMsg(kReconnectError);
        EndProgram();
        return false;
    }
    if (outcome != TRestoreOutcome::Restored) {
        Log(QStringLiteral("database restore refused: ") + reason);
        ShowErrorMsg(WithReason(outcome == TRestoreOutcome::NotABackup ? kRestoreFileError : kRestoreSystemError, reason));
        return false;
    }
    ShowMsg(kRestoreDone);
    return true;
}
