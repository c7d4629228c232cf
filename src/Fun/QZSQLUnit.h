#pragma once
// One-off statements and reads. Three channels: the database alias (the
// program's link by name), a link given by the caller (TQZDatabase, the
// "connection" channel) and a query the caller owns (the "data set"
// channel). The text-only forms send the statement as it is: a colon inside
// a literal is text. Values typed by users go through the forms that take
// bound values (positional "?" markers in the text).
//
// Results of the Get... value routines are QVariant: an invalid QVariant is
// "empty", QZNull() is null, a QVariantList is an array (a list of lists for
// two dimensions).
#include "QZConnection.h"
#include "QZDbError.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <utility>

// A statement with the values bound to its "?" markers.
struct TBoundSQL {
    QString Sql;
    QVariantList Params;
};

// A condition that travels with its values: a text with "?" markers and the
// values bound to them, in marker order. An empty text is no condition. Two
// conditions join with " AND ", an empty one dropping out, so a statement is
// built by joining its parts and appending the whole once:
//
//     TSqlCondition where = RegionSubTreeCondition(node, "B"); // " substr(...) = ?"
//     where &= find;                                           // "(A.X = ?)"
//     TBoundSQL statement = WithCondition(select, " AND ", where);
//
// A value typed by a user never becomes part of Sql; a text that names no
// value (" A.PAY_RECORD_ID = 'MONEY_TYPE'") is a condition without values.
struct TSqlCondition {
    QString Sql;
    QVariantList Params;

    TSqlCondition() = default;
    TSqlCondition(QString sql, QVariantList params = {}) : Sql(std::move(sql)), Params(std::move(params)) {}
    bool IsEmpty() const { return Sql.trimmed().isEmpty(); }
    // Joins `other` with " AND " (nothing changes when it is empty; an empty
    // condition becomes `other`).
    TSqlCondition& operator&=(const TSqlCondition& other);
    bool operator==(const TSqlCondition& other) const = default;
};
TSqlCondition operator&(TSqlCondition left, const TSqlCondition& right);
// `head` followed by `joiner` and the condition, or `head` alone when the
// condition is empty.
TBoundSQL WithCondition(const QString& head, const QString& joiner, const TSqlCondition& condition);

// The statement of a template with %s, %d, %f, %.Nf and %% (the format
// routines' placeholders), filled in order from args. Numbers (%d, %f) are
// written into the text; no text value is: each %s becomes a bound value,
// and a quoted literal of the template that holds a %s ('%s', '%%%s%%')
// becomes one bound value with the literal's text, so that no value can
// change the statement.
TBoundSQL FormatSQL(const QString& fmt, const QVariantList& args);

QVariant QZNull();
bool IsNullValue(const QVariant& v);
bool IsEmptyValue(const QVariant& v);

// The link behind an alias; throws EDatabaseError when none is open.
TQZDatabase& AliasDataBase(const QString& alias);

// --- alias channel -------------------------------------------------------
// Never throw: false on any failure (the error text goes to stderr).
bool ExecSQL(const QString& alias, const QString& sql);
bool ExecSQL(const QString& alias, const QString& sql, const QVariantList& params);
bool ExecSQLFmt(const QString& alias, const QString& fmt, const QVariantList& args);
// Open query positioned on its first row (not valid when there is none);
// failures throw EDatabaseError. The caller owns the query.
std::unique_ptr<QSqlQuery> OpenQuery(const QString& alias, const QString& sql);
std::unique_ptr<QSqlQuery> OpenQuery(const QString& alias, const QString& sql, const QVariantList& params);
std::unique_ptr<QSqlQuery> CreateOpenQuery(const QString& alias, const QString& sql);
// First field of the first row as text; empty text when there is no row.
QString GetSQLString(const QString& alias, const QString& sql);
QString GetSQLString(const QString& alias, const QString& sql, const QVariantList& params);
QString GetSQLStringFmt(const QString& alias, const QString& fmt, const QVariantList& args);
// First field of the first row read as an amount (MoneyStrToFloat); 0 when none.
double GetSQLFloat(const QString& alias, const QString& sql);
double GetSQLFloat(const QString& alias, const QString& sql, const QVariantList& params);
// First row: the value when one column, else a QVariantList; null when no row.
QVariant GetSQLValues(const QString& alias, const QString& sql);
QVariant GetSQLValues(const QString& alias, const QString& sql, const QVariantList& params);
QVariant GetSQLValuesFmt(const QString& alias, const QString& fmt, const QVariantList& args);

// --- connection channel (failures throw EDatabaseError) -------------------
bool ExecADOSQL(TQZDatabase& link, const QString& sql);
bool ExecADOSQL(TQZDatabase& link, const QString& sql, const QVariantList& params);
bool ExecADOSQLFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args);
std::unique_ptr<QSqlQuery> OpenADOQuery(TQZDatabase& link, const QString& sql);
std::unique_ptr<QSqlQuery> OpenADOQuery(TQZDatabase& link, const QString& sql, const QVariantList& params);
// Runs the statement; the number of rows it changed.
int ExecADORows(TQZDatabase& link, const QString& sql, const QVariantList& params);
// No row: the number 0.
QVariant GetADOSQLString(TQZDatabase& link, const QString& sql);
// No row: empty text.
QString GetADOSQLValues(TQZDatabase& link, const QString& sql);
QString GetADOSQLValuesFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args);
// One row of one column: the value; else a list of rows (each a QVariantList); empty when no row.
QVariant GetADOValues(TQZDatabase& link, const QString& sql);
QVariant GetADOValuesFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args);

// --- data-set channel: a query the caller owns and keeps -------------------
bool ExecQuerySQL(QSqlQuery& dataSet, const QString& sql);  // never throws
bool ExecQuerySQLFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args);
QSqlQuery& OpenQuerySQL(QSqlQuery& dataSet, const QString& sql); // throws
// No row, or a failure: the number 0.
QVariant GetQuerySQLString(QSqlQuery& dataSet, const QString& sql);
QString GetQuerySQLValues(QSqlQuery& dataSet, const QString& sql);
QString GetQuerySQLValuesFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args);
QVariant GetQueryValues(QSqlQuery& dataSet, const QString& sql);
QVariant GetQueryValuesFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args);

// Text of a column of the query's current row, as the program shows it.
QString FieldText(const QSqlQuery& query, int column);
QString FieldText(const QSqlQuery& query, const QString& name);

// Fills the combo box with the named field of every row, from the first.
void DataSetFieldToStrings(QComboBox* comboBox, QSqlQuery& dataSet, const QString& fieldName);
