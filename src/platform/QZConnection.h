#pragma once
// The database link: one named connection (the program's is
// "QZMintwoldSQLDataBase") over QtSql, on SQLite or PostgreSQL.
#include "QZDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TQZStatementCache;

// The program's database alias and database names.
inline const QString kDataBaseAlias = QStringLiteral("QZMintwoldSQLDataBase");
inline const QString kProgramDataBase = QStringLiteral("QZMintwoldDataBase");
// PostgreSQL folds unquoted names; the program's database there.
inline const QString kPgProgramDataBase = QStringLiteral("qzmintwolddatabase");
inline const QString kPgMaintenanceDataBase = QStringLiteral("postgres");

struct TConnectionParams {
    TBackend Backend = TBackend::SQLite;
    // SQLite: the database file. PostgreSQL: "host[:port]".
    QString Server;
    QString UserName;
    QString Password;
    // PostgreSQL database name (default the program's); unused for SQLite.
    QString DatabaseName = kPgProgramDataBase;

    QString Host() const;   // PostgreSQL host part of Server
    int Port() const;       // PostgreSQL port, 5432 when not given
};

class TQZDatabase {
public:
    explicit TQZDatabase(const QString& aliasName = kDataBaseAlias);
    ~TQZDatabase();
    TQZDatabase(const TQZDatabase&) = delete;
    TQZDatabase& operator=(const TQZDatabase&) = delete;

    // Opens the program's database. SQLite: the file must exist unless
    // createFile is true. False with LastError() set when it cannot be opened.
    bool Open(const TConnectionParams& params, bool createFile = false);
    // Opens the server's maintenance database (PostgreSQL "postgres"); on
    // SQLite there is none, and this checks that the file's folder exists.
    bool OpenMaintenance(const TConnectionParams& params);
    void Close();

    // Whether the program opened the link and has not closed it since. A
    // session the server has ended meanwhile (a restart, a shutdown) still
    // counts: the link's next statement opens it again (Revive).
    bool Connected() const;
    // A PostgreSQL session the server has ended is opened again, with the
    // settings every session gets; the statements it kept are made anew as
    // they are used. Never inside a transaction (its work went with the
    // session: the transaction fails whole), and at most once per command of
    // the user (QZCommand.h): a server that stays away is asked again at the
    // next command. True when the session can take statements; false with
    // the server's (or the network's) reason in `error`, under the native
    // code kConnectionLostNativeCode. Exec calls it before each statement.
    bool Revive(QSqlError* error = nullptr);
    bool OnMaintenance() const { return m_onMaintenance; }
    QSqlDatabase Handle() const;
    // The name the link's connection is registered under with QtSql.
    const QString& ConnectionName() const { return m_connectionName; }
    QString AliasName() const { return m_alias; }
    TBackend Backend() const { return m_params.Backend; }
    const TSqlDialect& Dialect() const { return TSqlDialect::For(m_params.Backend); }
    const TConnectionParams& Params() const { return m_params; }
    QString LastError() const { return m_lastError; }

    // Runs a statement on `query` (a query of this link) the way every layer
    // of the program does. Without values it goes as it stands (a colon
    // inside a literal is text). Values go to its "?" markers: on SQLite
    // prepared and bound; on a PostgreSQL server as the session's prepared
    // statement of that text (QZStatementCache.h), so that it is one round
    // trip, the first time included (its PREPARE travels with it). The tables
    // it writes are noted (QZTableChanges.h). False, with query.lastError()
    // set, when it fails.
    bool Exec(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
    // Statements run one after another as Exec runs each, on a server all in
    // one round trip: the server runs nothing after one that fails, and each
    // sees what the ones before it did (and what others committed before it
    // began). The query is left on the last one's answer. False, with
    // query.lastError() set, when one fails.
    struct TBoundStatement {
        QString Sql;
        QVariantList Params;
    };
    bool Exec(QSqlQuery& query, const QList<TBoundStatement>& statements);
    // The prepared statements this session keeps on its server (0 on SQLite).
    int PreparedStatements() const;
    // Statements of a running transaction that answer nothing (a savepoint,
    // its release), one statement each. On a server they wait for the link's next statement and
    // travel ahead of it, in its round trip; on SQLite they run at once.
    // Defer is false, with `error` set, when one run at once fails.
    bool Defer(const QString& sql, QSqlError* error = nullptr);
    // Takes back the last waiting `sql` and all that waits after it; false
    // when it is not waiting (it has been sent).
    bool Undefer(const QString& sql);
    // Forgets what waits (what a COMMIT or ROLLBACK makes moot).
    void DropDeferred() { m_deferred.clear(); }
    // The tables of this link's database, upper-cased, read in one statement
    // and kept until a statement of the program changes the schema; an empty
    // list with `error` set when they cannot be read.
    QStringList Tables(QString* error = nullptr);

    // Catalogue look-ups (never a create-and-drop probe).
    static bool DatabaseExists(const TConnectionParams& params, QString* error = nullptr);
    static bool CreateDatabase(const TConnectionParams& params, QString* error = nullptr);
    static bool DropDatabase(const TConnectionParams& params, QString* error = nullptr);
    // The tables of the program's database, upper-cased; `exists` tells
    // whether there is a database (or file) at all.
    static QStringList TableNames(const TConnectionParams& params, bool* exists, QString* error = nullptr);

    // The link registered under an alias, or null.
    static TQZDatabase* Find(const QString& aliasName);
    // The link a query was made on, or null when it is none of the links.
    static TQZDatabase* Of(const QSqlQuery& query);

private:
    bool Run(QSqlQuery& query, const QString& sql, const QVariantList& params);
    // The statements of Exec together, on a server.
    bool RunTogether(QSqlQuery& query, const QList<TBoundStatement>& statements);
    // Runs `run` on a session that takes statements (Revive), and says a
    // session that ended under it as such.
    bool Reached(QSqlQuery& query, const QString& sql, const std::function<bool()>& run);
    bool OpenWith(const TConnectionParams& params, const QString& database, bool createFile);
    // Runs `texts` on `query` as one text (one round trip), what waits
    // ahead of them; the query is left on the last one's answer. False when
    // one of them fails: the query holds its error, *failedAt its place
    // among `texts` (-1 when what waited failed).
    bool RunAfterDeferred(QSqlQuery& query, const QStringList& texts, int* failedAt);

    QString m_alias;
    QString m_connectionName;
    TConnectionParams m_params;
    QString m_lastError;
    bool m_onMaintenance = false;
    bool m_opened = false;
    // Why the last attempt to open an ended session again failed, and in
    // which command it was made.
    QSqlError m_lost;
    quint64 m_lostCommand = 0;
    std::unique_ptr<TQZStatementCache> m_statements;
    QStringList m_deferred;
    QStringList m_tables;
    quint64 m_tablesStamp = 0;
    // SQLite: statements whose "?" markers are numbered (:QZP1, :QZP2 ...)
    // and their names, by the statement as written. QtSql binds a value by
    // a name made once faster than by a position, for which it makes a name
    // at every value.
    struct TNumbered {
        QString Text; // empty: bound by position
        QStringList Names;
    };
    QHash<QString, TNumbered> m_numbered;
};

// The columns of a query's result (names, types; no values), without the
// names of the tables they come from: a server's driver reads those with a
// statement of its own the first time it meets each table.
QSqlRecord ResultColumns(const QSqlQuery& query);

// The program's link (the alias "QZMintwoldSQLDataBase"), null before the
// data module has made it.
TQZDatabase* MainDataBase();
// The dialect of the program's link; SQLite's before the link is made.
const TSqlDialect& MainDialect();

// The text of a field value as the program shows it: dates as "yyyy-MM-dd"
// (with " HH:mm:ss" when the time is not midnight), numbers without a
// trailing fraction of zeros when numericField is set, null as empty text.
QString VariantToText(const QVariant& value, bool numericField = false);

// The rows the last write run on `query` changed. Read it here, not from
// QSqlQuery::numRowsAffected: a write TQZDatabase::Exec runs straight on
// SQLite leaves the query inactive.
int RowsAffected(const QSqlQuery& query);
