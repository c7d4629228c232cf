#pragma once
// What the data sets need of an SQLite connection beyond what QtSql offers,
// through sqlite3 on the very statement QtSql prepared and ran: the rows of a
// read packed straight from the statement. QtSql makes a QVariant of every
// value of every row (a text twice: SQLite's UTF-16 copy and the QString),
// which the data set then packs again; here each value goes into the packed
// row as SQLite holds it, in the forms QtSql's values would have packed to.
#include <QSqlError>
#include <QStringView>

#include <functional>
#include <string>

class QSqlQuery;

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
