#include "QZDataBaseUnit.h"

#include "QZClock.h"
#include "QZMsgUnit.h"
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

void Log(const QString& what)
{
    QTextStream(stderr) << what << "\n";
}

class TWaitCursor {
public:
    TWaitCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~TWaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_on;
};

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

// A name beside `path` that does not exist yet.
QString TemporaryBeside(const QString& path, const QString& kind)
{
    for (;;) {
        const QString name = path + QLatin1Char('.') + kind + QLatin1Char('-')
                             + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!QFileInfo::exists(name))
            return name;
    }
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

struct TToolResult {
    bool Ok = false;
    QByteArray Output;
    QString Error;
};

TToolResult RunPgTool(const QString& program, const TConnectionParams& params, QStringList args,
                      bool withConnection = true)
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
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!params.Password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), params.Password);
    // A restore must not wait for ever on the locks of another workstation.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=60000"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    TToolResult result;
    if (!process.waitForStarted()) {
        result.Error = program + QStringLiteral(" could not be started: ") + process.errorString();
        return result;
    }
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.Output = process.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.Ok)
        result.Error = program + QStringLiteral(" failed: ") + (err.isEmpty() ? process.errorString() : err);
    return result;
}

// The original tables the file must hold to be a backup of this database.
QSet<QString> RequiredTables()
{
    QSet<QString> names;
    for (const TTableDef& t : OriginalSchema().Tables)
        names.insert(t.Name.toUpper());
    return names;
}

bool CheckTables(const QSet<QString>& present, QString* reason)
{
    QStringList missing;
    for (const QString& name : RequiredTables())
        if (!present.contains(name))
            missing << name;
    if (missing.isEmpty())
        return true;
    missing.sort();
    *reason = QStringLiteral("not a backup of this database (missing %1, e.g. %2)")
                  .arg(missing.size())
                  .arg(missing.first());
    return false;
}

bool IsPgBackup(const TConnectionParams& params, const QString& file, QString* reason)
{
    const TToolResult list = RunPgTool(QStringLiteral("pg_restore"), params, {QStringLiteral("--list"), file}, false);
    if (!list.Ok) {
        *reason = list.Error;
        return false;
    }
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "));
    QSet<QString> tables;
    for (const QByteArray& line : list.Output.split('\n')) {
        const auto m = entry.match(QString::fromUtf8(line));
        if (m.hasMatch())
            tables.insert(m.captured(1).toUpper());
    }
    return CheckTables(tables, reason);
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
                *reason = QStringLiteral("damaged database file: ") + q.lastError().text();
            } else {
                QSet<QString> tables;
                QSqlQuery t(db);
                if (t.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                    while (t.next())
                        tables.insert(t.value(0).toString().toUpper());
                ok = CheckTables(tables, reason);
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

bool WriteBackup(TQZDatabase& link, const QString& file, QString* error)
{
    const QString temporary = TemporaryBeside(file, QStringLiteral("part"));
    bool ok = false;
    if (link.Backend() == TBackend::SQLite) {
        QSqlQuery q(link.Handle());
        ok = q.prepare(QStringLiteral("VACUUM INTO ?"));
        if (ok) {
            q.addBindValue(temporary);
            ok = q.exec();
        }
        if (!ok)
            *error = q.lastError().text();
    } else {
        const TConnectionParams& p = link.Params();
        const TToolResult dump = RunPgTool(QStringLiteral("pg_dump"), p,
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

QString BackupFileName(const QString& companyName, const QDateTime& when)
{
    QString company = companyName;
    for (QChar& c : company) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return company + QStringLiteral("房产销售网络版") + when.toString(QStringLiteral("yyyy-MM-dd HH.mm"))
           + QStringLiteral("备份文件");
}

bool CreateTables(TQZDatabase& link)
{
    TWaitCursor wait;
    const TSqlDialect& dialect = link.Dialect();
    const QList<TSchemaStatement> statements =
        StatementSource() ? StatementSource()(dialect) : NewDatabaseStatements(dialect);
    QSqlDatabase db = link.Handle();
    if (!db.transaction()) {
        Log(QStringLiteral("database creation: cannot begin: ") + db.lastError().text());
        ShowErrorMsg(kCreateError);
        return false;
    }
    for (const TSchemaStatement& s : statements) {
        QSqlQuery q(db);
        bool ok;
        if (s.Values.isEmpty()) {
            ok = q.exec(s.Sql);
        } else {
            ok = q.prepare(s.Sql);
            for (const QVariant& v : s.Values)
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        if (!ok) {
            Log(QStringLiteral("database creation failed: ") + q.lastError().text() + QStringLiteral("\n  ")
                + s.Sql.left(200));
            q.finish();
            db.rollback();
            ShowErrorMsg(kCreateError);
            return false;
        }
    }
    if (!db.commit()) {
        Log(QStringLiteral("database creation: cannot commit: ") + db.lastError().text());
        db.rollback();
        ShowErrorMsg(kCreateError);
        return false;
    }
    return true;
}

bool CreateDatabase(TQZDatabase& link, const TConnectionParams& params, bool ask)
{
    link.Close();
    if (!link.OpenMaintenance(params))
        return false;
    if (ask && !AskYesNo(kCreateQuestion))
        return false;
    link.Close();

    // Only what is made here is removed again after a failure.
    bool made = false;
    if (params.Backend == TBackend::SQLite) {
        made = !QFileInfo::exists(params.Server);
        TQZDatabase::CreateDatabase(params);
    } else {
        QString error;
        made = TQZDatabase::CreateDatabase(params, &error);
        if (!made)
            Log(QStringLiteral("database creation: ") + error);
    }
    const auto undo = [&] {
        link.Close();
        if (made)
            TQZDatabase::DropDatabase(params);
    };
    if (!link.Open(params, true)) {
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

bool EnsureDatabase(TQZDatabase& link, const TConnectionParams& params, bool ask)
{
    if (link.Connected())
        return false;
    {
        TWaitCursor wait;
        if (!link.OpenMaintenance(params))
            return false;
    }
    QString error;
    if (TQZDatabase::DatabaseExists(params, &error) || !error.isEmpty()) {
        if (!error.isEmpty())
            Log(QStringLiteral("database look-up failed: ") + error);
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
        staged = TemporaryBeside(params.Server, QStringLiteral("restore"));
        if (!QFile::copy(file, staged)) {
            Log(QStringLiteral("database restore: cannot copy ") + file);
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
        const TToolResult result =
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
