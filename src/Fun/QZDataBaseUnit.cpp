#include "QZDataBaseUnit.h"

#include "QZBind.h"
#include "QZBusyWait.h"
#include "QZChildProcess.h"
#include "QZClock.h"
#include "QZMsgUnit.h"
#include "QZPrivateFile.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <filesystem>
#include <system_error>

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

// Moves `from` over `to`, replacing it in one step.
bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

void RemoveSQLiteFiles(const QString& file)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(file + suffix))
            QFile::remove(file + suffix);
}

// --- PostgreSQL client programs ----------------------------------------------

TChildResult RunPgTool(const QString& program, const TConnectionParams& params, QStringList args,
                       bool withConnection = true, bool keepOutput = true)
{
    if (withConnection) {
        QStringList connection{QStringLiteral("--no-password")};
        if (!params.Host().isEmpty())
            connection << QStringLiteral("--host") << params.Host();
        connection << QStringLiteral("--port") << QString::number(params.Port());
        if (!params.UserName.isEmpty())
            connection << QStringLiteral("--username") << params.UserName;
        args = connection + args;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!params.Password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), params.Password);
    // A restore must not wait for ever on the locks of another workstation.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=60000"));
    return RunChildProgram(program, args, env, keepOutput);
}

// The tables of a file to be restored: table -> column -> declared type,
// names upper-cased.
using TFileCatalogue = QHash<QString, QHash<QString, QString>>;

// Whether the file's tables are this database's: every original table with
// exactly its columns, of their kinds; the program's other tables, where the
// file has them, likewise.
bool CheckCatalogue(const TFileCatalogue& file, const TSqlDialect& dialect, QString* reason)
{
    QStringList faults;
    auto check = [&](const TTableDef& table, bool required) {
        const auto it = file.constFind(table.Name.toUpper());
        if (it == file.constEnd()) {
            if (required)
                faults << QStringLiteral("table %1 missing").arg(table.Name);
            return;
        }
        QSet<QString> expected;
        for (const TColumnDef& c : table.Columns) {
            const QString name = c.Name.toUpper();
            expected.insert(name);
            const auto column = it->constFind(name);
            if (column == it->constEnd())
                faults << QStringLiteral("column %1.%2 missing").arg(table.Name, c.Name);
            else if (dialect.TypeKind(*column) != dialect.TypeKind(dialect.TypeName(c.Type, c.Length, c.Scale)))
                faults << QStringLiteral("column %1.%2 is %3").arg(table.Name, c.Name, *column);
        }
        for (auto column = it->constBegin(); column != it->constEnd(); ++column)
            if (!expected.contains(column.key()))
                faults << QStringLiteral("column %1.%2 unknown").arg(table.Name, column.key());
    };
    for (const TTableDef& t : OriginalSchema().Tables)
        check(t, true);
    for (const TTableDef& t : ExtraSchema().Tables)
        check(t, false);
    if (faults.isEmpty())
        return true;
    *reason = QStringLiteral("not a backup of this database: %1 (faults in all: %2)").arg(faults.first()).arg(faults.size());
    return false;
}

// The tables of a custom-format dump, from the schema part of its script.
TFileCatalogue PgDumpCatalogue(const QByteArray& script)
{
    static const QRegularExpression tableLine(QStringLiteral("^CREATE TABLE (?:[^ .]+\\.)?\"?([^\" (]+)\"? \\($"));
    static const QRegularExpression columnLine(
        QStringLiteral("^\\s+\"?([^\" ]+)\"? (.+?)( NOT NULL| DEFAULT .*| COLLATE .*)*,?$"));
    TFileCatalogue catalogue;
    QString table;
    for (const QByteArray& raw : script.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (table.isEmpty()) {
            const auto m = tableLine.match(line);
            if (m.hasMatch()) {
                table = m.captured(1).toUpper();
                catalogue[table];
            }
            continue;
        }
        if (line.startsWith(QLatin1Char(')'))) {
            table.clear();
            continue;
        }
        const auto m = columnLine.match(line);
        if (m.hasMatch() && m.captured(1) != QLatin1String("CONSTRAINT"))
            catalogue[table].insert(m.captured(1).toUpper(), m.captured(2));
    }
    return catalogue;
}

bool IsPgBackup(const TConnectionParams& params, const QString& file, QString* reason)
{
    const TChildResult schema =
        RunPgTool(QStringLiteral("pg_restore"), params, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), file}, false);
    if (!schema.Ok) {
        *reason = schema.Error;
        return false;
    }
    if (!CheckCatalogue(PgDumpCatalogue(schema.Output), TSqlDialect::For(TBackend::PostgreSQL), reason))
        return false;
    // Every block read once: damaged data is found before the database is touched.
    const TChildResult whole = RunPgTool(QStringLiteral("pg_restore"), params, {QStringLiteral("--file=-"), file}, false, false);
    if (!whole.Ok)
        *reason = QStringLiteral("damaged backup file: ") + whole.Error;
    return whole.Ok;
}

// --- SQLite files -------------------------------------------------------------

bool IsSQLiteBackup(const QString& file, QString* reason)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        *reason = QStringLiteral("not an SQLite database file");
        return false;
    }
    f.close();
    const QString name = QStringLiteral("qz_restore_check_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            *reason = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()
                || q.value(0).toString() != QLatin1String("ok")) {
                *reason = QStringLiteral("damaged database file: ") + q.lastError().text() + q.value(0).toString();
            } else {
                TFileCatalogue catalogue;
                QSqlQuery t(db);
                if (t.exec(QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_master m, "
                                          "pragma_table_info(m.name) p WHERE m.type = 'table'")))
                    while (t.next())
                        catalogue[t.value(0).toString().toUpper()].insert(t.value(1).toString().toUpper(),
                                                                           t.value(2).toString());
                t.finish();
                ok = CheckCatalogue(catalogue, TSqlDialect::For(TBackend::SQLite), reason);
                // The file that replaces the database stands alone, without a journal beside it.
                if (ok && !q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))) {
                    *reason = q.lastError().text();
                    ok = false;
                }
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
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
        ok = ReplaceFile(temporary, file, error);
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
                         const TCreationStep& step)
{
    QSqlDatabase db = link.Handle();
    if (!db.transaction()) {
        Log(what + QStringLiteral(": cannot begin: ") + db.lastError().text());
        return false;
    }
    for (int i = 0; i < statements.size(); ++i) {
        if (step)
            step(i, int(statements.size()));
        const TSchemaStatement& s = statements[i];
        QSqlQuery q(db);
        bool ok;
        if (s.Values.isEmpty()) {
            ok = q.exec(s.Sql);
        } else {
            ok = q.prepare(s.Sql);
            BindValues(q, s.Values);
            ok = ok && q.exec();
        }
        if (!ok) {
            Log(what + QStringLiteral(" failed: ") + q.lastError().text() + QStringLiteral("\n  ") + s.Sql.left(200));
            q.finish();
            db.rollback();
            return false;
        }
    }
    if (step)
        step(int(statements.size()), int(statements.size()));
    if (!db.commit()) {
        Log(what + QStringLiteral(": cannot commit: ") + db.lastError().text());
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
    if (RunSchemaStatements(link, statements, QStringLiteral("database creation"), CreationStep()))
        return true;
    ShowErrorMsg(kCreateError);
    return false;
}

bool CompleteDatabase(TQZDatabase& link)
{
    bool exists = false;
    QString failure;
    const QStringList tables = TQZDatabase::TableNames(link.Params(), &exists, &failure);
    if (!failure.isEmpty() || !exists) {
        Log(QStringLiteral("database completion: cannot list the tables: ") + failure);
        return false;
    }
    const QList<TSchemaStatement> statements =
        MissingTableStatements(ExtraSchema(), QSet<QString>(tables.cbegin(), tables.cend()), link.Dialect());
    if (statements.isEmpty())
        return true;
    TWaitCursor wait;
    return RunSchemaStatements(link, statements, QStringLiteral("database completion"), {});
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
            Log(QStringLiteral("database creation: ") + link.LastError());
            ShowErrorMsg(kConnectError);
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
        RemoveSQLiteFiles(staged.Server);
    };
    if (!link.Open(staged, true)) {
        Log(QStringLiteral("database creation: ") + link.LastError());
        ShowErrorMsg(kConnectError);
        discard();
        return false;
    }
    if (!CreateTables(link)) {
        discard();
        return false;
    }
    link.Close(); // the journal goes into the file
    // Journals of an older file of the name must never be laid over the new one.
    RemoveSQLiteFiles(params.Server);
    QString error;
    if (!ReplaceFile(staged.Server, params.Server, &error)) {
        Log(QStringLiteral("database creation: cannot move the new file into place: ") + error);
        ShowErrorMsg(kCreateError);
        RemoveSQLiteFiles(staged.Server);
        return false;
    }
    if (!link.Open(params)) {
        Log(QStringLiteral("database creation: ") + link.LastError());
        ShowErrorMsg(kConnectError);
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
    if (!TQZDatabase::DatabaseExists(params, &error) && error.isEmpty()) {
        made = TQZDatabase::CreateDatabase(params, &error);
        if (!made)
            Log(QStringLiteral("database creation: ") + error);
    }
    const auto undo = [&] {
        link.Close();
        if (made)
            TQZDatabase::DropDatabase(params);
    };
    if (!link.Open(params)) {
        Log(QStringLiteral("database creation: ") + link.LastError());
        ShowErrorMsg(kConnectError);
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
    if (!link.OpenMaintenance(params))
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
    QString error;
    TDatabaseContent content;
    {
        TWaitCursor wait;
        if (!link.OpenMaintenance(params))
            return false;
        content = DatabaseContent(params, &error);
    }
    if (!error.isEmpty()) {
        Log(QStringLiteral("database look-up failed: ") + error);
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
    if (!CreateDatabase(link, params, ask))
        return false;
    link.Close();
    if (!link.Open(params)) {
        Log(QStringLiteral("database connection failed: ") + link.LastError());
        ShowErrorMsg(kConnectError);
        return false;
    }
    return true;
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

    const TConnectionParams params = link.Params();
    TWaitCursor wait;
    // The file is checked before the database is touched. On SQLite the check
    // runs on a copy beside the database, which then replaces it.
    QString reason;
    QString staged;
    bool valid;
    if (params.Backend == TBackend::SQLite) {
        const QString kind = QStringLiteral("restore");
        RemoveLeftoversBeside(params.Server, kind);
        staged = TemporaryBeside(params.Server, kind);
        QString error;
        if (!CopyToPrivateFile(file, staged, &error)) {
            Log(QStringLiteral("database restore: cannot copy ") + file + QStringLiteral(": ") + error);
            RemoveSQLiteFiles(staged);
            ShowErrorMsg(kRestoreSystemError);
            return false;
        }
        valid = IsSQLiteBackup(staged, &reason);
        if (!valid)
            RemoveSQLiteFiles(staged);
    } else {
        valid = IsPgBackup(params, file, &reason);
    }
    if (!valid) {
        Log(QStringLiteral("database restore refused: ") + reason);
        ShowErrorMsg(kRestoreFileError);
        return false;
    }

    // Off the program's database while it is replaced.
    if (params.Backend == TBackend::SQLite) {
        link.Close();
    } else if (!link.OpenMaintenance(params)) {
        Log(QStringLiteral("database restore: ") + link.LastError());
        ShowErrorMsg(kRestoreSystemError);
        EndProgram();
        return false;
    }

    QString error;
    bool restored;
    if (params.Backend == TBackend::SQLite) {
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(params.Server + suffix);
        restored = ReplaceFile(staged, params.Server, &error);
        if (!restored)
            RemoveSQLiteFiles(staged);
    } else {
        const TChildResult result =
            RunPgTool(QStringLiteral("pg_restore"), params,
                      {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                       QStringLiteral("--no-owner"), QStringLiteral("--dbname"), params.DatabaseName, file});
        restored = result.Ok;
        error = result.Error;
    }
    if (!restored) {
        Log(QStringLiteral("database restore failed: ") + error);
        ShowErrorMsg(kRestoreFileError);
        EndProgram();
        return false;
    }
    ShowMsg(kRestoreDone);

    link.Close();
    if (!link.Open(params)) {
        Log(QStringLiteral("database reconnection failed: ") + link.LastError());
        ShowErrorMsg(kReconnectError);
        EndProgram();
        return false;
    }
    return true;
}
