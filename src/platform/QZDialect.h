#pragma once
// Every difference between the two database back-ends lives here. Windows
// write their SQL once and ask the dialect for the few expressions that the
// back-ends spell differently.
#include <QList>
#include <QString>
#include <QVariantList>

#include <utility>

#include <functional>

enum class TBackend { SQLite, PostgreSQL };

// Column kinds of the schema catalogue.
enum class TColumnType { Char, VarChar, Text, Int, SmallInt, Float, Numeric, DateTime, Image, Bit };

class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;
    static const TSqlDialect& For(TBackend backend);

    virtual TBackend Backend() const = 0;
    // The name of the back-end as stored in "QZMintwoldDriver".
    virtual QString DriverSetting() const = 0;
    // The QtSql driver name.
    virtual QString QtDriver() const = 0;

    // One statement answering the server's date and time as the text
    // "yyyy-MM-dd HH:mm:ss" in its first column.
    virtual QString ServerDateTimeSql() const = 0;
    // An expression for the current time stamp of the server, "yyyy-MM-dd HH:mm:ss".
    virtual QString NowExpr() const = 0;
    // SUBSTRING(expr FROM start FOR len); start counts from 1.
    virtual QString Substring(const QString& expr, const QString& start, const QString& len) const = 0;
    // Text length in characters.
    virtual QString Length(const QString& expr) const = 0;
    // The date part of a date-time column as text "yyyy-MM-dd".
    virtual QString DateText(const QString& expr) const = 0;
    // expr + days (days an integer expression), as a date-time.
    virtual QString AddDays(const QString& expr, const QString& days) const = 0;
    // Whole days from `from` to `to` (to - from).
    virtual QString DaysBetween(const QString& from, const QString& to) const = 0;
    virtual QString YearOf(const QString& expr) const = 0;
    virtual QString MonthOf(const QString& expr) const = 0;
    // A text expression converted to a number / a number to text.
    virtual QString ToNumber(const QString& expr) const = 0;
    virtual QString ToText(const QString& expr) const = 0;
    // Begins a transaction that is going to write. SQLite takes the write lock
    // at once, so what the transaction reads (a running number) stays true
    // until it commits.
    virtual QString BeginTransactionSql() const = 0;
    // A statement that makes every other writer wait, until this transaction
    // ends, before it draws a running number of the table's column; empty
    // where beginning the transaction already does (SQLite). The key depends
    // only on the upper-cased names, so every workstation takes the same lock.
    QString NumberingLockSql(const QString& table, const QString& column) const;
    // The locks of NumberingLockSql of several (table, column) pairs taken in
    // one statement, in the order given.
    virtual QString NumberingLocksSql(const QList<std::pair<QString, QString>>& names) const = 0;
    // The condition that `column` still holds the value of the bound
    // parameter `value` (a marker such as ":OLD_NOTE" or "?"), a NULL
    // holding NULL: the check a modify makes of each column it writes. A
    // NUMERIC column with `scale` decimals (-1: none) is compared at its
    // scale (SQLite keeps such values as binary floats).
    virtual QString StillHolds(const QString& column, const QString& value, int scale = -1) const = 0;
    // The statement that commits the running transaction and begins the next
    // at once, in one round trip (a batch's groups one after another); empty
    // where beginning costs no round trip (SQLite, whose BEGIN IMMEDIATE
    // would also hold the write lock from one group to the next).
    virtual QString CommitAndBeginSql() const = 0;
    // Rows sent a group at a time in one statement: "UPDATE ... FROM (VALUES
    // ...)" and "INSERT ... SELECT ... FROM (VALUES ...)", with RETURNING.
    // False on a SQLite older than 3.35, which has no RETURNING.
    virtual bool GroupsRows() const = 0;
    // Whether a group's rows go in one statement of many rows (the server,
    // where every statement is a round trip), or one by one through one kept
    // statement of a row (SQLite: a file of the workstation's own has no
    // round trips to save, and there a row's statement run a hundred times
    // takes less than half the time of one statement of a hundred rows,
    // whose rows pass through temporary tables).
    virtual bool GroupsInOneStatement() const = 0;
    // The most values one statement may bind.
    virtual int MaxBoundValues() const = 0;
    // A bound value (a marker) in a row of VALUES, which gives it no column
    // to take its type from: PostgreSQL casts it to the kind of a column of
    // `type` (else a text would not go into a number or a time), SQLite
    // needs nothing.
    virtual QString ValueOfType(const QString& value, TColumnType type) const = 0;
    // What follows a SELECT of rows the transaction is going to write, so
    // that no other writer changes them before it ends: " FOR UPDATE" on
    // PostgreSQL; nothing on SQLite, whose write transaction (BEGIN
    // IMMEDIATE) holds the whole database already.
    virtual QString LockRowsClause() const = 0;
    // Whether a native error code reports a duplicate of a unique key.
    virtual bool IsUniqueViolation(const QString& nativeCode) const = 0;
    // A column holding a date (with or without a time) as an expression that
    // equals a bound "yyyy-MM-dd" text.
    virtual QString DateKeyExpr(const QString& column) const = 0;
    // Type name of a column in DDL.
    virtual QString TypeName(TColumnType type, int length = 0, int scale = 0) const = 0;
    // The kind of a column type as the back-end's catalogue (or its dump)
    // spells it, without length, precision or scale: TypeName of a column
    // and the type the back-end reports for it give the same kind.
    virtual QString TypeKind(const QString& declaredType) const = 0;
    // A column of CREATE INDEX; `prefixSearch`: the index also serves
    // PrefixRange (and "column LIKE 'prefix%'") on the column, besides "=":
    // PostgreSQL needs the pattern operator class for that.
    virtual QString IndexColumn(const QString& column, bool prefixSearch) const = 0;
    // Whether a table exists (one row when it does); the name goes as the one bound value.
    virtual QString TableExistsSql() const = 0;
    // The columns of every table of the database: rows of table name, column
    // name and declared type (as TypeKind reads it, with its length or
    // precision and scale in parentheses).
    virtual QString TableColumnsSql() const = 0;
    // The names of the indexes made by CREATE INDEX, one per row.
    virtual QString IndexNamesSql() const = 0;
    // The statement that widens a stored column to `typeName`; empty where
    // the back-end keeps whatever it is given whatever the declared width
    // (SQLite), so that a narrower column needs nothing.
    virtual QString WidenColumnSql(const QString& table, const QString& column, const QString& typeName) const = 0;
    // The exact sum of a NUMERIC column (or expression) with `scale` decimals,
    // a missing value counting as 0: an aggregate whose value reads back as
    // the decimal text of the sum ("0.60"), NULL when no row is summed.
    // PostgreSQL sums NUMERIC; SQLite keeps such columns as binary floats, so
    // each value is rounded to a whole number of 10^-scale units and those
    // are summed as 64-bit integers. A value or a sum beyond what they hold
    // exactly makes the statement fail ("integer overflow"), never a wrong
    // figure.
    virtual QString ExactSum(const QString& expr, int scale) const = 0;
    // An aggregate that orders groups by the value of ExactSum(expr, scale)
    // (ORDER BY it, not by ExactSum's column: on SQLite that is a text, and
    // texts sort "9.00" after "10.00").
    virtual QString ExactSumOrder(const QString& expr, int scale) const = 0;
    // The pattern operator that ignores the case of Latin letters, as the
    // searches of the lists always have: LIKE on SQLite, ILIKE on PostgreSQL.
    virtual QString LikeOperator() const = 0;
    // A text expression that sorts Chinese by pinyin (陈 李 刘 王 张), as an
    // ORDER BY term; the expression itself where the server cannot.
    virtual QString ChineseCollated(const QString& expr) const = 0;
    // A statement whose own ORDER BY sorts its text columns in that order:
    // each term that is a plain (qualified) column name for which
    // `isTextColumn` answers true (given the upper-cased bare name) is
    // collated; other terms, statements without an ORDER BY and compound or
    // DISTINCT selections are left as they are.
    QString ChineseOrder(const QString& sql, const std::function<bool(const QString&)>& isTextColumn) const;
    // The pattern search of a column (or expression) with one bound pattern
    // made by LikeEscaped: expr LIKE ? ESCAPE '!'.
    QString LikeCondition(const QString& expr) const;
    // The rows whose text column `expr` begins with a prefix, as a range an
    // index of the column serves: "(expr >= low AND expr < high)", `low` and
    // `high` being value texts ("?" or a quoted literal) of the prefix and of
    // PrefixUpperBound(prefix); without `high` (a prefix with no upper bound)
    // the first half alone. Texts are compared by code point, alike on both
    // back-ends and whatever the database's collation: PostgreSQL compares
    // with the pattern operators (~>=~, ~<~), which the catalogue's prefix
    // indexes (IndexColumn with prefixSearch) serve; SQLite compares bytes.
    QString PrefixRange(const QString& expr, const QString& low, const QString& high) const;
    // PrefixRange of `prefix` with bound values ("?"), appended to `values`.
    QString BoundPrefixRange(const QString& expr, const QString& prefix, QVariantList* values) const;

protected:
    // The comparison operator ("<", ">=") that orders texts by code point.
    virtual QString CodePointOperator(const QString& op) const = 0;
};

// The least text greater than every text that begins with `prefix`, in code
// point order: the prefix with its last character raised by one (a last
// character that cannot be raised is dropped and the one before it raised,
// surrogate code points passed over). Empty when there is none (an empty
// prefix, or one of U+10FFFF only).
QString PrefixUpperBound(const QString& prefix);

// The length (or precision) and scale in the parentheses of a declared type
// ("VARCHAR(20)" 20 and 0, "numeric(12,2)" 12 and 2); both 0 without them.
struct TTypeSize {
    int Length = 0;
    int Scale = 0;
};
TTypeSize TypeSizeOf(const QString& declaredType);

// Patterns made from typed text. The text's own "%", "_" and "!" are escaped
// with "!", and every condition names "!" as its escape character, so that
// the typed text matches only itself and a backslash is text, alike on SQLite
// (no escape character by default) and PostgreSQL (the backslash by default).
inline const QString kLikeEscapeClause = QStringLiteral(" ESCAPE '!'");
QString LikeEscaped(const QString& text);
// "%" + LikeEscaped(text) + "%": the rows that contain the text anywhere.
QString LikeContains(const QString& text);

// The text with every unpaired UTF-16 surrogate replaced by U+FFFD. A lone
// high surrogate would otherwise take the next character (a closing quote,
// say) with it when the statement is converted for the back-end.
QString WithoutLoneSurrogates(const QString& text);
// The text as every value and quoted literal goes to a back-end: unpaired
// surrogates and NUL characters replaced by U+FFFD. PostgreSQL text cannot
// hold a NUL (and a statement's text ends at one), so both back-ends store
// and compare the same replacement, visible where the text is shown again.
QString StorableText(const QString& text);

// Checks a table or column name that comes from a definition: ^[A-Z0-9_]+$
// (case-insensitive input is upper-cased first by callers that allow it).
bool IsSafeIdentifier(const QString& name);

// Doubles the single quotes of a text that must travel inside a condition
// text, and wraps it in quotes: O'Neil -> 'O''Neil'. Unpaired surrogates and
// NUL characters are replaced first (StorableText); a backslash stays text, as every
// PostgreSQL session of the program sets standard_conforming_strings on.
QString QuotedStr(const QString& text);
