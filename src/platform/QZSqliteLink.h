#pragma once
// What the program needs of an SQLite connection beyond what QtSql offers,
// through sqlite3 on the very statements QtSql prepared (so inside its
// transactions):
// - the rows of a read packed straight from the statement. QtSql makes a
//   QVariant of every value of every row (a text twice: SQLite's UTF-16 copy
//   and the QString), which the data set then packs again; here each value
//   goes into the packed row as SQLite holds it, in the forms QtSql's values
//   would have packed to;
// - a write with values run straight on its statement: QtSql looks each
//   value's placeholder up by name and hands every text over as UTF-16 for
//   SQLite to turn into UTF-8; here each value is bound at its place, plain
//   ASCII texts as they are, as QtSql would bind them otherwise.
#include <QSqlError>
#include <QStringView>
#include <QVariantList>

#include <functional>
#include <string>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

enum class TSqliteRead {
    NotHere, // not a read of an SQLite statement this can take over
    Done,    // every row taken
    Failed,  // a row could not be read (*error says why)
};

// Takes the rows a forward-only SELECT on SQLite has left after QtSql gave
// the first one (query.next() returned true once): each is packed into
// `scratch` (emptied first) and handed to `take`. NotHere, with nothing
// read, when the query is not such a read or its numbers are not read as
// doubles (a precision policy other than HighPrecision or LowPrecisionDouble):
// its rows are then read through QtSql.
TSqliteRead SqliteReadRest(QSqlQuery& query, int columns, std::string& scratch, const std::function<void()>& take,
                           QSqlError* error);

// The same for a read of texts: each row's values are handed to `take` as
// UTF-16 texts (a null value as a null view, a number as its text), valid
// for the call only. NotHere, with nothing read, as above.
TSqliteRead SqliteReadTextsRest(QSqlQuery& query, int columns, const std::function<void(const QStringView* texts)>& take,
                                QSqlError* error);

enum class TSqliteWrite {
    NotHere,                 // not run: not such a write, or a value bound here otherwise than by QtSql
    Done,                    // run
    Refused,                 // SQLite refused it and changed nothing
    RefusedEndingTransaction // refused, and the refusal ended the transaction it ran in
};

// Runs a prepared statement that writes (it answers no columns) with
// `values` for its placeholders in order (bound as BoundValue makes them), straight on
// SQLite. Dates and times go through QtSql (NotHere), which writes them its
// own way. A refused statement is for the caller to run again through QtSql
// for QtSql's error (inside SqliteBegin / SqliteRollback when the refusal
// has ended the transaction, so that the second run leaves nothing behind).
TSqliteWrite SqliteRunWrite(QSqlQuery& query, const QVariantList& values);
bool SqliteBegin(const QSqlQuery& query);
void SqliteRollback(const QSqlQuery& query);

// The rows a write changed: QtSql's count, or for a write run straight on
// SQLite (which leaves QtSql's query inactive) SQLite's count of the last
// write, which is what QtSql answers too.
int SqliteRowsAffected(const QSqlQuery& query);

// A statement run straight on the SQLite connection of a link (so inside
// its transaction), prepared by sqlite3 itself with its "?" markers: QtSql
// names every marker, and SQLite finds a name by walking the statement's
// list of names, so that a statement of a group's hundreds of values would
// cost the square of their number. The values are bound at their places as
// SqliteRunWrite binds them; the rows' columns are handed on as texts.
class TSqliteStatement {
public:
    TSqliteStatement(const QSqlDatabase& db, const QString& sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // Whether every value can be bound here (texts, bytes, numbers, NULL).
    static bool Binds(const QVariantList& values);
    // False, with Error() set, when it cannot be prepared or run.
    bool Run(const QVariantList& values, const std::function<void(const QStringList& row)>& take);
    bool Prepared() const { return m_stmt != nullptr; }
    // The rows the last write that Run ran changed.
    int Changes() const { return m_changes; }
    // Whether the last Run ran nothing for a value that cannot be bound
    // here (Binds), which QtSql binds.
    bool Unbound() const { return m_unbound; }
    QSqlError Error() const { return m_error; }

private:
    bool Fail(int rc);
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QSqlError m_error;
    int m_changes = 0;
    bool m_unbound = false;
};

// The statement of `sql` on the connection, prepared once and kept for the
// statements sent again and again (a batch's groups: preparing a group's
// statement costs about as much as running it), at most a few dozen of them
// (the one used longest ago given up first), until SqliteForgetStatements, which the link calls before it closes the
// connection. One that cannot be prepared is not kept.
TSqliteStatement& SqliteKeptStatement(const QSqlDatabase& db, const QString& sql);
void SqliteForgetStatements(const QSqlDatabase& db);
