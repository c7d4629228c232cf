#include "QZConnection.h"

#include "QZChineseCollation.h"

#include "QZBind.h"
#include "QZCommand.h"
#include "QZDbErrorMap.h"
#include "QZInstallation.h"
#include "QZPgLink.h"
#include "QZPrivateFile.h"
#include "QZSqliteLink.h"
#include "QZStatementCache.h"
#include "QZTableChanges.h"
#include "QZTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTextStream>
#include <QUuid>

#include <algorithm>

namespace {
QHash<QString, TQZDatabase*>& Registry()
{
    static QHash<QString, TQZDatabase*> registry;
    return registry;
}

// The back-end's own words (the server's message, or SQLite's), without the
// driver's general text ("QPSQL: Unable to connect") when there are any.
QString ErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("unknown database error") : t;
}

// How long either end of a session waits for the other when the network
// between them is broken, or the other's machine has gone: about the
// installation's NetworkTimeoutSeconds (30 by default), whether a statement
// is on its way or the session sits idle. Without it the wait is the
// kernel's: a statement sent into a broken link waits a quarter of an hour
// for it, and an idle session (a transaction among them, with its locks)
// is given up only after hours. A peer whose machine still answers for it
// (a server process stopped) is waited for.
struct TDeadPeerBound {
    int Idle = 0;      // seconds of silence before the first probe
    int Interval = 0;  // seconds between probes
    int Count = 0;     // probes unanswered before the session is given up
    int UserTimeoutMs = 0; // data sent and not acknowledged for so long ends it too
};

TDeadPeerBound DeadPeerBound()
{
    bool ok = false;
    int seconds = InstallationSetting(QStringLiteral("NetworkTimeoutSeconds")).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 3600)
        seconds = 30;
    TDeadPeerBound b;
    b.Idle = std::max(1, seconds / 3);
    b.Interval = std::max(1, seconds / 6);
    b.Count = std::max(1, (seconds - b.Idle) / b.Interval);
    b.UserTimeoutMs = seconds * 1000;
    return b;
}

// libpq's side of the bound, with the time a new connection may take.
QString PgConnectOptions()
{
    const TDeadPeerBound b = DeadPeerBound();
    return QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                          "keepalives_count=%3;tcp_user_timeout=%4")
        .arg(b.Idle)
        .arg(b.Interval)
        .arg(b.Count)
        .arg(b.UserTimeoutMs);
}

// The server's side of the bound: a session whose workstation has gone
// away ends, its transaction rolled back and its locks freed for the
// others, within the bound rather than hours later (servers before 12
// know only the probes).
QString PgServerDeadPeerSql(const QSqlDatabase& db)
{
    const TDeadPeerBound b = DeadPeerBound();
    QString sql = QStringLiteral("; SET tcp_keepalives_idle TO %1; SET tcp_keepalives_interval TO %2; "
                                 "SET tcp_keepalives_count TO %3")
                      .arg(b.Idle)
                      .arg(b.Interval)
                      .arg(b.Count);
    if (PgServerVersion(db) >= 120000)
        sql += QStringLiteral("; SET tcp_user_timeout TO %1").arg(b.UserTimeoutMs);
    return sql;
}

// What every PostgreSQL session of the program sets when it opens, in one
// round trip: a backslash inside a quoted literal is text, never an escape,
// whatever the server's default (QuotedStr relies on it). No statement is
// compiled to machine code: the program's statements are short, and a
// planner's high estimate (a join of many numbers by index ranges) would
// spend a third of a second compiling one that runs in milliseconds. And
// the server's side of the bound on a broken network.
bool PrepareSession(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET client_encoding TO 'UTF8'; SET standard_conforming_strings TO on; "
                               "SET client_min_messages TO WARNING; SET jit TO off")
                + PgServerDeadPeerSql(db))) {
        *error = ErrorText(q.lastError());
        return false;
    }
    return true;
}

const QString kPgTablesSql = QStringLiteral(
    "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
const QString kSQLiteTablesSql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");

// A short-lived connection for catalogue work: to the maintenance database,
// or to another one named.
struct TMaintenanceLink {
    explicit TMaintenanceLink(const TConnectionParams& p, const QString& database = kPgMaintenanceDataBase)
        : name(QStringLiteral("qz_maint_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(p.Host());
        db.setPort(p.Port());
        db.setUserName(p.UserName);
        db.setPassword(p.Password);
        db.setDatabaseName(database);
        db.setConnectOptions(PgConnectOptions());
        ok = db.open();
        if (!ok)
            error = ErrorText(db.lastError());
        else
            ok = PrepareSession(db, &error);
    }
    ~TMaintenanceLink()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    QString name;
    bool ok = false;
    QString error;
};

QString PgIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
} // namespace

QString TConnectionParams::Host() const
{
    const int colon = Server.lastIndexOf(QLatin1Char(':'));
    return (colon > 0 ? Server.left(colon) : Server).trimmed();
}

int TConnectionParams::Port() const
{
    const int colon = Server.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int port = Server.mid(colon + 1).trimmed().toInt(&ok);
        if (ok && port > 0)
            return port;
    }
    return 5432;
}

TQZDatabase::TQZDatabase(const QString& aliasName)
    : m_alias(aliasName),
      m_connectionName(aliasName + QLatin1Char('#') + QUuid::createUuid().toString(QUuid::Id128)),
      m_statements(std::make_unique<TQZStatementCache>())
{
    Registry().insert(m_alias, this);
}

TQZDatabase::~TQZDatabase()
{
    Close();
    if (Registry().value(m_alias) == this)
        Registry().remove(m_alias);
}

TQZDatabase* TQZDatabase::Find(const QString& aliasName) { return Registry().value(aliasName, nullptr); }

TQZDatabase* TQZDatabase::Of(const QSqlQuery& query)
{
    const QSqlDriver* driver = query.driver();
    if (!driver)
        return nullptr;
    for (TQZDatabase* link : std::as_const(Registry()))
        if (link->Connected() && link->Handle().driver() == driver)
            return link;
    return nullptr;
}

TQZDatabase* MainDataBase() { return TQZDatabase::Find(kDataBaseAlias); }

const TSqlDialect& MainDialect()
{
    const TQZDatabase* link = MainDataBase();
    return link ? link->Dialect() : TSqlDialect::For(TBackend::SQLite);
}

bool TQZDatabase::Open(const TConnectionParams& params, bool createFile)
{
    const QString database = params.Backend == TBackend::SQLite ? params.Server : params.DatabaseName;
    m_onMaintenance = false;
    return OpenWith(params, database, createFile);
}

bool TQZDatabase::OpenMaintenance(const TConnectionParams& params)
{
    if (params.Backend == TBackend::SQLite) {
        Close();
        m_params = params;
        const QFileInfo info(params.Server);
        if (params.Server.isEmpty() || !MakePrivatePath(info.absolutePath())) {
            m_lastError = QStringLiteral("cannot reach the folder of ") + params.Server;
            return false;
        }
        m_lastError.clear();
        return true;
    }
    const bool ok = OpenWith(params, kPgMaintenanceDataBase, false);
    m_onMaintenance = ok;
    return ok;
}

bool TQZDatabase::OpenWith(const TConnectionParams& params, const QString& database, bool createFile)
{
    Close();
    m_params = params;
    m_lastError.clear();
    if (params.Backend == TBackend::SQLite) {
        if (database.isEmpty()) {
            m_lastError = QStringLiteral("no database file given");
            return false;
        }
        if (!createFile && !QFileInfo::exists(database)) {
            m_lastError = QStringLiteral("database file not found: ") + database;
            return false;
        }
        // A new file is the owner's only from its first byte on; SQLite gives
        // its journals the same mode.
        if (createFile && !QFileInfo::exists(database)
            && (!MakePrivatePath(QFileInfo(database).absolutePath()) || !CreatePrivateFile(database, &m_lastError)))
            return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(Dialect().QtDriver(), m_connectionName);
    if (params.Backend == TBackend::SQLite) {
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(params.Host());
        db.setPort(params.Port());
        db.setUserName(params.UserName);
        db.setPassword(params.Password);
        db.setDatabaseName(database);
        db.setConnectOptions(PgConnectOptions());
    }
    if (!db.open()) {
        m_lastError = ErrorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    if (params.Backend == TBackend::SQLite) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        RegisterChineseCollation(db);
    } else if (!PrepareSession(db, &m_lastError)) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    } else {
        PreparePgChineseCollation(db);
    }
    // A new session: what was kept of earlier reads may be out of date.
    QZTableChanges::NoteAll();
    m_opened = true;
    m_lost = QSqlError();
    return true;
}

void TQZDatabase::Close()
{
    // The server forgets the session's statements with the session.
    m_statements->Clear();
    m_deferred.clear();
    m_tablesStamp = 0;
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            // Kept statements would keep SQLite from closing the file.
            SqliteForgetStatements(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_onMaintenance = false;
    m_opened = false;
    m_lost = QSqlError();
}

bool TQZDatabase::Connected() const { return m_opened && QSqlDatabase::contains(m_connectionName); }

QSqlDatabase TQZDatabase::Handle() const { return QSqlDatabase::database(m_connectionName, false); }

bool TQZDatabase::Defer(const QString& sql, QSqlError* error)
{
    if (Backend() == TBackend::PostgreSQL) {
        m_deferred << sql;
        return true;
    }
    QSqlQuery q(Handle());
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

bool TQZDatabase::Undefer(const QString& sql)
{
    const qsizetype at = m_deferred.lastIndexOf(sql);
    if (at < 0)
        return false;
    m_deferred.resize(at);
    return true;
}

bool TQZDatabase::RunAfterDeferred(QSqlQuery& query, const QStringList& texts, int* failedAt)
{
    // Each statement of the text answers in turn (each waiting one is one
    // statement): the query steps on to the last answer. The server runs
    // nothing after a statement that fails.
    const qsizetype waiting = m_deferred.size();
    const QString text = waiting == 0 ? texts.join(QStringLiteral("; "))
                                      : m_deferred.join(QStringLiteral("; ")) + QStringLiteral("; ")
                                            + texts.join(QStringLiteral("; "));
    m_deferred.clear();
    const qsizetype answers = waiting + texts.size();
    qsizetype at = 0;
    bool ok = query.exec(text);
    while (ok && ++at < answers)
        ok = query.nextResult();
    *failedAt = ok ? -1 : int(at - waiting);
    return ok;
}

namespace {
// The statement with each "?" outside literals, quoted names and comments
// numbered :QZP1, :QZP2 ..., and the count; empty when it has any other
// kind of marker (a name, "?NNN", "$" or "@"), which stay bound by position.
QString NumberedMarkers(const QString& sql, int& count)
{
    QString out;
    out.reserve(sql.size() + 32);
    count = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        qsizetype end = -1;
        if (c == u'\'' || c == u'"' || c == u'`') {
            end = i + 1;
            for (;; ++end) {
                if (end >= n)
                    return {};
                if (sql.at(end) == c) {
                    if (end + 1 < n && sql.at(end + 1) == c) {
                        ++end;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == u'[') {
            end = sql.indexOf(u']', i + 1);
        } else if (c == u'-' && next == u'-') {
            end = sql.indexOf(u'\n', i);
            if (end < 0)
                end = n - 1;
        } else if (c == u'/' && next == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end >= 0)
                ++end;
        } else if (c == u':' || c == u'$' || c == u'@' || (c == u'?' && next.isDigit())) {
            return {};
        } else if (c == u'?') {
            out += QStringLiteral(":QZP") + QString::number(++count);
            continue;
        } else {
            out += c;
            continue;
        }
        if (end < 0)
            return {};
        out += QStringView(sql).mid(i, end - i + 1);
        i = end;
    }
    return out;
}
} // namespace

namespace {
// The result of a statement that could not reach the server: it carries the
// error for the caller to read (query.lastError()), and nothing else.
class TUnreachedResult : public QSqlResult {
public:
    TUnreachedResult(const QSqlDriver* driver, const QString& sql, const QSqlError& error) : QSqlResult(driver)
    {
        setQuery(sql);
        setLastError(error);
    }

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
};

// Puts a result in the query, its settings kept.
void Replace(QSqlQuery& query, QSqlQuery other)
{
    other.setForwardOnly(query.isForwardOnly());
    other.setNumericalPrecisionPolicy(query.numericalPrecisionPolicy());
    query = std::move(other);
}

QSqlError Lost(const QString& reason)
{
    return QSqlError(QStringLiteral("no connection to the database server"), reason, QSqlError::ConnectionError,
                     kConnectionLostNativeCode);
}
} // namespace

bool TQZDatabase::Revive(QSqlError* error)
{
    if (Backend() != TBackend::PostgreSQL || !Connected())
        return true;
    QSqlDatabase db = Handle();
    if (db.isOpen() && !PgSessionEnded(db))
        return true;
    if (TQZTransaction::Active(*this)) {
        if (error)
            *error = m_lost.isValid() ? m_lost : Lost(QStringLiteral("the server ended the session inside a transaction"));
        return false;
    }
    const quint64 command = CurrentCommand();
    if (!m_lost.isValid() || m_lostCommand != command) {
        m_lostCommand = command;
        // The server forgot the session's statements with the session.
        m_statements->Clear();
        m_deferred.clear();
        m_tablesStamp = 0;
        db.close();
        QString reason;
        if (db.open() && PrepareSession(db, &reason)) {
            m_lost = QSqlError();
            QZTableChanges::NoteAll();
            QTextStream(stderr) << "database session opened again on " << m_params.Server << "\n";
            return true;
        }
        if (reason.isEmpty())
            reason = ErrorText(db.lastError());
        db.close();
        m_lost = Lost(reason);
        QTextStream(stderr) << "database server not reached: " << reason << "\n";
    }
    if (error)
        *error = m_lost;
    return false;
}

bool TQZDatabase::Exec(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    return Reached(query, sql, [&] { return Run(query, sql, params); });
}

bool TQZDatabase::Exec(QSqlQuery& query, const QList<TBoundStatement>& statements)
{
    if (Backend() != TBackend::PostgreSQL || statements.size() < 2) {
        for (const TBoundStatement& s : statements)
            if (!Exec(query, s.Sql, s.Params))
                return false;
        return true;
    }
    return Reached(query, statements.last().Sql, [&] { return RunTogether(query, statements); });
}

bool TQZDatabase::RunTogether(QSqlQuery& query, const QList<TBoundStatement>& statements)
{
    using TPlan = TQZStatementCache::TPlan;
    const QSqlDatabase db = Handle();
    const bool inTransaction = TQZTransaction::Active(*this);
    QStringList texts;
    // Each plan with the place of its PREPARE (-1: none) and of its EXECUTE among the texts.
    struct TPlaced {
        TPlan Plan;
        int Prepare = -1;
        int Execute = -1;
    };
    std::vector<TPlaced> placed;
    int failedAt = -1;
    for (const TBoundStatement& s : statements) {
        QZTableChanges::NoteStatement(s.Sql);
        QVariantList bound;
        bound.reserve(s.Params.size());
        for (const QVariant& v : s.Params)
            bound << BoundValue(v);
        TPlaced p{m_statements->Plan(db, s.Sql, bound, inTransaction)};
        // As Run: a PREPARE that gives up older statements goes first on its own.
        if (!p.Plan.Prepare.isEmpty() && p.Plan.GivesUp) {
            const bool prepared = RunAfterDeferred(query, {p.Plan.Prepare}, &failedAt);
            query.finish();
            m_statements->Prepared(p.Plan, prepared);
            if (!prepared)
                return false;
        } else if (!p.Plan.Prepare.isEmpty()) {
            p.Prepare = int(texts.size());
            texts << p.Plan.Prepare;
        }
        p.Execute = int(texts.size());
        texts << p.Plan.Execute;
        placed.push_back(p);
    }
    const bool ok = RunAfterDeferred(query, texts, &failedAt);
    for (const TPlaced& p : placed) {
        if (p.Prepare >= 0)
            m_statements->Prepared(p.Plan, ok || failedAt > p.Prepare);
        if (!ok && failedAt == p.Execute)
            m_statements->Failed(p.Plan, query.lastError().nativeErrorCode());
    }
    return ok;
}

bool TQZDatabase::Reached(QSqlQuery& query, const QString& sql, const std::function<bool()>& run)
{
    // A query that an unreached server failed runs on the link's session again.
    if (dynamic_cast<const TUnreachedResult*>(query.result()))
        Replace(query, QSqlQuery(Handle()));
    QSqlError lost;
    if (!Revive(&lost)) {
        Replace(query, QSqlQuery(new TUnreachedResult(Handle().driver(), sql, lost)));
        return false;
    }
    if (run())
        return true;
    // A session that ended under the statement: said as such, in the words
    // of whoever ended it; the next command opens it again.
    if (Backend() == TBackend::PostgreSQL && Connected() && (!Handle().isOpen() || PgSessionEnded(Handle()))) {
        const QSqlError error = query.lastError();
        Replace(query, QSqlQuery(new TUnreachedResult(Handle().driver(), sql, Lost(ErrorText(error)))));
    }
    return false;
}

bool TQZDatabase::Run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    QZTableChanges::NoteStatement(sql);
    int failedAt = -1;
    if (params.isEmpty())
        return m_deferred.isEmpty() ? query.exec(sql) : RunAfterDeferred(query, {sql}, &failedAt);
    if (Backend() == TBackend::SQLite) {
        auto numbered = m_numbered.constFind(sql);
        if (numbered == m_numbered.constEnd()) {
            if (m_numbered.size() >= 512)
                m_numbered.clear();
            TNumbered made;
            int count = 0;
            made.Text = NumberedMarkers(sql, count);
            for (int i = 1; i <= count; ++i)
                made.Names << QStringLiteral(":QZP") + QString::number(i);
            numbered = m_numbered.insert(sql, made);
        }
        // Only "?" markers, one a value. Named, they bind faster, up to a few
        // dozen: SQLite finds a name by walking the statement's list of names,
        // so a statement of a group's hundreds of values goes by position.
        const bool plain = !numbered->Text.isEmpty() && numbered->Names.size() == params.size();
        const bool byName = plain && params.size() <= 64;
        const QString& text = byName ? numbered->Text : sql;
        // A query that ran this text before runs it again with new values.
        if (query.lastQuery() != text && !query.prepare(text))
            return false;
        // A write with its values in the order of its markers runs straight
        // on SQLite; one SQLite refuses runs again through QtSql for QtSql's
        // error.
        const TSqliteWrite direct = plain ? SqliteRunWrite(query, params) : TSqliteWrite::NotHere;
        if (direct == TSqliteWrite::Done)
            return true;
        const bool ended = direct == TSqliteWrite::RefusedEndingTransaction;
        const bool undo = ended && SqliteBegin(query);
        // With no transaction to hold it, a second run could be stored on its own: none.
        if (ended && !undo)
            return false;
        for (int i = 0; i < params.size(); ++i) {
            if (byName)
                BindValue(query, numbered->Names.at(i), params.at(i));
            else
                BindValue(query, i, params.at(i));
        }
        const bool ok = query.exec();
        if (undo)
            SqliteRollback(query);
        return ok && !ended;
    }
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& v : params)
        bound << BoundValue(v);
    const QSqlDatabase db = Handle();
    const bool inTransaction = TQZTransaction::Active(*this);
    for (int attempt = 0;; ++attempt) {
        const TQZStatementCache::TPlan plan = m_statements->Plan(db, sql, bound, inTransaction);
        // A new text's PREPARE travels with its first EXECUTE, in one round
        // trip, what waits ahead of them; one that gives up older statements
        // goes first on its own, so that a give-up that fails stays apart
        // from the statement.
        QStringList texts;
        if (!plan.Prepare.isEmpty() && plan.GivesUp) {
            const bool prepared = RunAfterDeferred(query, {plan.Prepare}, &failedAt);
            query.finish();
            m_statements->Prepared(plan, prepared);
            if (!prepared)
                return false;
        } else if (!plan.Prepare.isEmpty()) {
            texts << plan.Prepare;
        }
        texts << plan.Execute;
        const bool ok = RunAfterDeferred(query, texts, &failedAt);
        if (texts.size() > 1)
            m_statements->Prepared(plan, ok || failedAt > 0);
        if (ok)
            return true;
        // A statement ahead of the EXECUTE failed.
        if (failedAt < texts.size() - 1)
            return false;
        const QString code = query.lastError().nativeErrorCode();
        m_statements->Failed(plan, code);
        // A statement the session no longer holds as it was prepared runs
        // once more, prepared again (not inside a transaction: the failure
        // has aborted it).
        if (attempt > 0 || !plan.Prepare.isEmpty() || inTransaction || !TQZStatementCache::IsStale(code))
            return false;
    }
}

int TQZDatabase::PreparedStatements() const { return m_statements->Size(); }

QStringList TQZDatabase::Tables(QString* error)
{
    const quint64 stamp = QZTableChanges::Stamp({});
    if (m_tablesStamp == stamp && Connected())
        return m_tables;
    QStringList names;
    QSqlQuery q(Handle());
    q.setForwardOnly(true);
    if (!Exec(q, Backend() == TBackend::SQLite ? kSQLiteTablesSql : kPgTablesSql)) {
        if (error)
            *error = ErrorText(q.lastError());
        return {};
    }
    while (q.next())
        names << q.value(0).toString().toUpper();
    m_tables = names;
    m_tablesStamp = stamp;
    return names;
}

namespace {
// Whether the server has the database, asked of its maintenance database
// once the database itself could not be opened (for `ownError`). When the
// server cannot be reached that way either, the reason given is the
// database's own: it names the database the program wants, which is what
// its role is let into.
bool ListedOnServer(const TConnectionParams& params, const QString& ownError, QString* error)
{
    TMaintenanceLink link(params);
    if (!link.ok) {
        if (error)
            *error = ownError.isEmpty() ? link.error : ownError;
        return false;
    }
    QSqlQuery q(link.db());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    BindValues(q, {params.DatabaseName});
    if (!q.exec()) {
        if (error)
            *error = ErrorText(q.lastError());
        return false;
    }
    return q.next();
}
} // namespace

bool TQZDatabase::DatabaseExists(const TConnectionParams& params, QString* error)
{
    if (params.Backend == TBackend::SQLite)
        return !params.Server.isEmpty() && QFileInfo(params.Server).isFile();
    // The database itself first: a role the server lets into it alone (the
    // README's pg_hba.conf line) never needs the maintenance database.
    QString ownError;
    {
        TMaintenanceLink own(params, params.DatabaseName);
        if (own.ok)
            return true;
        ownError = own.error;
    }
    return ListedOnServer(params, ownError, error);
}

QStringList TQZDatabase::TableNames(const TConnectionParams& params, bool* exists, QString* error)
{
    QStringList names;
    if (params.Backend == TBackend::PostgreSQL) {
        // read on the database's own connection; the server asked whether
        // it has one only when that cannot be opened
        TMaintenanceLink own(params, params.DatabaseName);
        *exists = own.ok || ListedOnServer(params, own.error, error);
        if (!own.ok) {
            // there, but not to be opened: why not
            if (*exists && error)
                *error = own.error;
            return names;
        }
        QSqlQuery q(own.db());
        if (!q.exec(kPgTablesSql)) {
            if (error)
                *error = ErrorText(q.lastError());
            return {};
        }
        while (q.next())
            names << q.value(0).toString().toUpper();
        return names;
    }
    *exists = DatabaseExists(params, error);
    if (!*exists)
        return names;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return QStringList();
    };
    if (params.Backend == TBackend::SQLite) {
        // A plain connection of its own: nothing is written into the file.
        const QString name = QStringLiteral("qz_tables_") + QUuid::createUuid().toString(QUuid::Id128);
        QString failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(params.Server);
            QSqlQuery q(db);
            if (!db.open())
                failure = ErrorText(db.lastError());
            else if (!q.exec(kSQLiteTablesSql))
                failure = ErrorText(q.lastError());
            else
                while (q.next())
                    names << q.value(0).toString().toUpper();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return failure.isEmpty() ? names : fail(failure);
    }
    return names;
}

bool TQZDatabase::CreateDatabase(const TConnectionParams& params, QString* error)
{
    if (params.Backend == TBackend::SQLite) {
        // The file is made when the link first opens it.
        return MakePrivatePath(QFileInfo(params.Server).absolutePath());
    }
    TMaintenanceLink link(params);
    if (!link.ok) {
        if (error)
            *error = link.error;
        return false;
    }
    QSqlQuery q(link.db());
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(PgIdentifier(params.DatabaseName)))) {
        if (error)
            *error = ErrorText(q.lastError());
        return false;
    }
    return true;
}

bool TQZDatabase::DropDatabase(const TConnectionParams& params, QString* error)
{
    if (params.Backend == TBackend::SQLite) {
        bool ok = true;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString f = params.Server + suffix;
            if (QFileInfo::exists(f))
                ok = QFile::remove(f) && ok;
        }
        return ok;
    }
    TMaintenanceLink link(params);
    if (!link.ok) {
        if (error)
            *error = link.error;
        return false;
    }
    QSqlQuery q(link.db());
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(PgIdentifier(params.DatabaseName)))) {
        if (error)
            *error = ErrorText(q.lastError());
        return false;
    }
    return true;
}

QSqlRecord ResultColumns(const QSqlQuery& query)
{
    if (query.isForwardOnly() || !query.driver() || query.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return query.record();
    // The server's driver leaves the table names out of a forward-only
    // result; its position and rows are untouched by the flag. (SQLite's
    // driver keeps its rows by that flag: it is never turned there.)
    auto& q = const_cast<QSqlQuery&>(query);
    q.setForwardOnly(true);
    QSqlRecord record = q.record();
    q.setForwardOnly(false);
    // (the values it was given meanwhile are those of the result's first row)
    record.clearValues();
    return record;
}

namespace {
// Whether the text is ASCII digits, a point and perhaps more digits, with a
// leading minus or none ("-12.50", "3."). A text that ends in anything
// else, a line break included, has no zeros to drop.
bool IsPointedDecimal(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype digits = i;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    while (i < n && digit(text[i]))
        ++i;
    if (i == digits || i >= n || text[i] != u'.')
        return false;
    for (++i; i < n; ++i)
        if (!digit(text[i]))
            return false;
    return true;
}
} // namespace

int RowsAffected(const QSqlQuery& query) { return SqliteRowsAffected(query); }

QString VariantToText(const QVariant& value, bool numericField)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double: {
        QString t = QString::number(value.toDouble(), 'f', 10);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    }
    default:
        break;
    }
    QString text = value.toString();
    if (text.size() == 19 && text.endsWith(QLatin1String(" 00:00:00")) && text.at(4) == QLatin1Char('-')
        && text.at(7) == QLatin1Char('-'))
        return text.left(10);
    if (numericField) {
        // An exact decimal read with high precision: "1234.50" -> "1234.5".
        if (IsPointedDecimal(text)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}
