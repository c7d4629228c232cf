/*
 * Gives each test a database of its own on the back-end named by the environment, and removes it
 * with the object. Connection parameters with a unique name come first; the constructor then
 * creates the database where the back-end needs that and opens the main link, over which the
 * statement helpers run. A failure in this set-up or in a statement ends the program through
 * qFatal, so callers get no error to check. Refused writes are made with triggers inside the test
 * database, and backup files come from a second, short-lived database.
 */
#include "QZTestDb.h"

#include "QZMessageService.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QUuid>

namespace {
QHash<QString, QString> ParsePgEnv()
{
    QHash<QString, QString> kv;
    const QString env = qEnvironmentVariable("QZ_TEST_PG");
    for (const QString& part : env.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            kv.insert(part.left(eq), part.mid(eq + 1));
    }
    return kv;
}
} // namespace

// The comparison ignores case; an unset variable or any other word means SQLite.
TBackend TQZTestDb::Backend()
{
    return qEnvironmentVariable("QZ_TEST_BACKEND").compare(QLatin1String("PSQL"), Qt::CaseInsensitive) == 0
               ? TBackend::PostgreSQL
               : TBackend::SQLite;
}

// Looks at the variable alone and makes no connection, so a server that is down shows up later, in
// the constructor.
bool TQZTestDb::Available(QString* reason)
{
    if (Backend() == TBackend::SQLite)
        return true;
    if (qEnvironmentVariable("QZ_TEST_PG").isEmpty()) {
        if (reason)
            *reason = QStringLiteral("QZ_TEST_PG not set: PostgreSQL tests skipped");
        return false;
    }
    return true;
}

QTemporaryDir& TQZTestDb::TempDir()
{
    // Made at the first call and shared by the databases of this program; the folder goes when the
    // program ends normally.
    static QTemporaryDir dir;
    return dir;
}

bool TQZTestDb::ServerAvailable() { return !qEnvironmentVariable("QZ_TEST_PG").isEmpty(); }

TConnectionParams TQZTestDb::FreshParams() { return FreshParams(Backend()); }

TConnectionParams TQZTestDb::FreshParams(TBackend backend)
{
    TConnectionParams p;
    p.Backend = backend;
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (p.Backend == TBackend::SQLite) {
        p.Server = TempDir().filePath(QStringLiteral("qz_") + unique + QStringLiteral(".sqlite"));
    } else {
        const auto kv = ParsePgEnv();
        p.Server = kv.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")) + QLatin1Char(':')
                   + kv.value(QStringLiteral("port"), QStringLiteral("5432"));
        p.UserName = kv.value(QStringLiteral("user"), QStringLiteral("qz"));
        p.Password = kv.value(QStringLiteral("password"));
        p.DatabaseName = QStringLiteral("qz_test_") + unique;
    }
    return p;
}

bool TQZTestDb::MakeBackupFile(const QString& file, const std::function<bool(TQZDatabase&)>& shape)
{
    return MakeBackupFile(file, shape, Backend());
}

bool TQZTestDb::MakeBackupFile(const QString& file, const std::function<bool(TQZDatabase&)>& shape, TBackend backend)
{
    TConnectionParams p = FreshParams(backend);
    if (p.Backend == TBackend::SQLite)
        p.Server = file;
    else if (!TQZDatabase::CreateDatabase(p))
        return false;
    // Set after the creation, so a database that could not be created is not dropped. It runs at
    // each later return, thus after pg_dump has finished.
    auto drop = qScopeGuard([&] {
        if (p.Backend == TBackend::PostgreSQL)
            TQZDatabase::DropDatabase(p);
    });
    {
        // The block ends this link before the file is used or the database dumped and dropped. The
        // recorder takes the messages raised while opening and shaping.
        TQZDatabase other(QStringLiteral("QZOtherDatabase"));
        TScopedMessageRecorder quiet;
        if (!other.Open(p, true) || !shape(other))
            return false;
    }
    // With SQLite the database file, made directly under the name asked for, is already the
    // backup.
    if (p.Backend == TBackend::SQLite)
        return true;
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // pg_dump has no option that carries the password itself; it reads this variable.
    env.insert(QStringLiteral("PGPASSWORD"), p.Password);
    dump.setProcessEnvironment(env);
    dump.start(QStringLiteral("pg_dump"),
               {QStringLiteral("-Fc"), QStringLiteral("-h"), p.Host(), QStringLiteral("-p"), QString::number(p.Port()),
                QStringLiteral("-U"), p.UserName, QStringLiteral("-f"), file, p.DatabaseName});
    // False when the dump did not start, ran longer than 60 seconds or ended with an error code.
    return dump.waitForFinished(60000) && dump.exitCode() == 0;
}

TQZTestDb::TQZTestDb(const QString& alias)
    : m_params(FreshParams()), m_link(std::make_unique<TQZDatabase>(alias))
{
    QString error;
    if (m_params.Backend == TBackend::PostgreSQL && !TQZDatabase::CreateDatabase(m_params, &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    if (!m_link->Open(m_params, true))
        qFatal("cannot open the test database: %s", qPrintable(m_link->LastError()));
}

TQZTestDb::~TQZTestDb()
{
    // The link goes first, because a plain DROP DATABASE in PostgreSQL fails while a session is
    // connected. Second links should be gone by then too.
    m_link->Close();
    m_link.reset();
    TQZDatabase::DropDatabase(m_params);
}

std::unique_ptr<TQZDatabase> TQZTestDb::OpenSecondLink(const QString& alias) const
{
    auto link = std::make_unique<TQZDatabase>(alias);
    if (!link->Open(m_params))
        qFatal("cannot open a second link: %s", qPrintable(link->LastError()));
    return link;
}

void TQZTestDb::Exec(const QString& sql)
{
    QSqlQuery q(m_link->Handle());
    if (!m_link->Exec(q, sql))
        qFatal("statement failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
}

void TQZTestDb::Exec(const QStringList& statements)
{
    for (const QString& s : statements)
        Exec(s);
}

void TQZTestDb::RefuseInserts(const QString& table, const QString& column, const QString& value)
{
    RefuseWrites(QStringLiteral("INSERT"), table, column, value);
}

void TQZTestDb::RefuseUpdates(const QString& table, const QString& column, const QString& value)
{
    RefuseWrites(QStringLiteral("UPDATE"), table, column, value);
}

void TQZTestDb::AcceptUpdates(const QString& table) { AcceptWrites(QStringLiteral("UPDATE"), table); }

void TQZTestDb::RefuseDeletes(const QString& table, const QString& column, const QString& value)
{
    RefuseWrites(QStringLiteral("DELETE"), table, column, value);
}

void TQZTestDb::AcceptDeletes(const QString& table) { AcceptWrites(QStringLiteral("DELETE"), table); }

// The trigger's name depends on the event alone, so keep one refusal per event at a time. The
// value is pasted between quotes and must contain none itself. RefuseInserts("T", "C", "7") makes
// qz_refuse_insert, which on SQLite fires BEFORE INSERT ON T WHEN NEW.C = '7'. A NULL in the
// column does not match and the write goes through.
void TQZTestDb::RefuseWrites(const QString& event, const QString& table, const QString& column, const QString& value)
{
    const QString name = QStringLiteral("qz_refuse_") + event.toLower();
    // A delete tests the row as it was, the others the row as written.
    const QString row = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    // PostgreSQL needs the function before the trigger that calls it. The function returns the row
    // it tested, since a BEFORE trigger returning NULL would silently skip the write; for a delete
    // that row has to be OLD.
    if (Backend() == TBackend::PostgreSQL)
        Exec({QStringLiteral("CREATE OR REPLACE FUNCTION %3() RETURNS trigger AS $$ BEGIN "
                             "IF %5.%1 = '%2' THEN RAISE EXCEPTION '%4 refused'; END IF; RETURN %5; END $$ "
                             "LANGUAGE plpgsql")
                  .arg(column, value, name, event.toLower(), row),
              QStringLiteral("CREATE TRIGGER %2 BEFORE %3 ON %1 FOR EACH ROW EXECUTE FUNCTION %2()")
                  .arg(table, name, event)});
    else
        Exec(QStringLiteral("CREATE TRIGGER %4 BEFORE %5 ON %1 WHEN %7.%2 = '%3' "
                            "BEGIN SELECT RAISE(ABORT, '%6 refused'); END")
                 .arg(table, column, value, name, event, event.toLower(), row));
}

// Needs an earlier refusal of the same event, as dropping a missing trigger is a failed statement.
// PostgreSQL wants the table named; its function stays behind and the next refusal replaces it.
void TQZTestDb::AcceptWrites(const QString& event, const QString& table)
{
    Exec(QStringLiteral("DROP TRIGGER qz_refuse_") + event.toLower()
         + (Backend() == TBackend::PostgreSQL ? QStringLiteral(" ON ") + table : QString()));
}

void TQZTestDb::AcceptInserts(const QString& table) { AcceptWrites(QStringLiteral("INSERT"), table); }
