#pragma once
// What the program needs of a PostgreSQL connection beyond what QtSql
// offers, through libpq on the very connection QtSql opened (so inside its
// transaction): statements whose byte values travel as binary parameters and
// come back as binary results, and COPY ... FROM STDIN. QtSql writes a byte
// value into the statement as escaped text and reads it back the same way,
// several copies of its size each time; here a stored file is held once by
// the caller and, while it is written, once by libpq, and one read back is
// held once, with a few pieces of it on their way.
#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

struct pg_conn;

// Whether the connection is an open PostgreSQL one.
bool IsPgConnection(const QSqlDatabase& db);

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
