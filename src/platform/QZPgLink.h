#pragma once
// What the program needs of a PostgreSQL connection beyond what QtSql
// offers, through libpq on the very connection QtSql opened (so inside its
// transaction): the rows of a read packed straight from the server's texts,
// statements whose byte values travel as binary parameters and come back as
// binary results, and COPY ... FROM STDIN.
//
// QtSql turns every date and time it reads into a local-time QDateTime (a
// look-up of the local time zone each, with a stat() of its file) and every
// value into a QVariant, which the data set then packs again; here each
// column's kind is settled once and its texts go into the packed row in
// the forms QtSql's values would have packed to (a wall-clock time that the
// local zone skips, at a change to summer time, is kept as it is stored,
// where QtSql reads no time at all). QtSql writes a byte
// value into the statement as escaped text and reads it back the same way,
// several copies of its size each time; here a stored file is held once by
// the caller and, while it is written, once by libpq, and one read back is
// held once, with a few pieces of it on their way.
#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <functional>
#include <string>

class QSqlQuery;
struct pg_conn;

// Whether the connection is an open PostgreSQL one.
bool IsPgConnection(const QSqlDatabase& db);

enum class TPgRead {
    NotHere, // not a read of PostgreSQL's rows this can take over
    Done,    // every row taken
    Failed,  // the server failed a row (*error says why)
};

// Takes the rows a forward-only SELECT on PostgreSQL has left after QtSql
// gave the first one (query.next() returned true once; QtSql reads such a
// query a row at a time): each is packed into `scratch` (emptied first) and
// handed to `take`. The query is then only to be finished, not read on.
// NotHere, with nothing read, when the query is not such a read or its
// numbers are not read as HighPrecision or LowPrecisionDouble: its rows are
// then read through QtSql.
TPgRead PgReadRest(QSqlQuery& query, int columns, std::string& scratch, const std::function<void()>& take,
                   QSqlError* error);

// Runs a statement with "?" placeholders: a QByteArray value goes as binary
// bytea, a null value as NULL, every other value as its text. The number of
// rows affected, or -1 with *error set.
qint64 PgExecute(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QSqlError* error);

// Runs a query with "?" placeholders that answers one bytea column, and takes
// its first row's value as bytes (read in binary, in pieces straight into
// the one array returned). *found is false when there is no row or the value
// is null. False with *error set when it fails.
bool PgReadBytes(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QByteArray* bytes,
                 bool* found, QSqlError* error);

// COPY ... FROM STDIN on the connection: Begin with the statement, Put the
// data as it comes (COPY's text format), End for the server's verdict. A copy
// left unfinished is cancelled (and the running transaction with it).
class TPgCopyIn {
public:
    explicit TPgCopyIn(const QSqlDatabase& db);
    ~TPgCopyIn();
    TPgCopyIn(const TPgCopyIn&) = delete;
    TPgCopyIn& operator=(const TPgCopyIn&) = delete;

    bool Begin(const QString& copySql);
    bool Put(const char* data, qsizetype size);
    bool End();
    bool Running() const { return m_running; }
    QString Error() const { return m_error; }

private:
    bool Finish(const char* failure);

    pg_conn* m_conn = nullptr;
    bool m_running = false;
    QString m_error;
};

// Turns the "?" placeholders of a statement into PostgreSQL's $1, $2, ...
// (a "?" inside a quoted text or name stays).
QString PgPlaceholders(const QString& sql);

// Whether the server has ended the connection's session (a restart, a
// shutdown): what it has sent meanwhile is read without waiting for more,
// so that a session ended while the workstation sat idle is known before
// the next statement is sent into it. False for a live session or one that
// is not a PostgreSQL connection.
bool PgSessionEnded(const QSqlDatabase& db);

// The server's version as a number (150004 for 15.4); 0 when the connection
// is not an open PostgreSQL one.
int PgServerVersion(const QSqlDatabase& db);
