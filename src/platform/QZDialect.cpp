/*
 * Builds the SQL text that differs between SQLite and PostgreSQL, and prepares the names, patterns
 * and literals that go into it. TSqlDialect::For hands out one of two shared objects without
 * state, and callers paste the returned fragments into their own statements. The base class
 * methods further down (ordering, prefix ranges, pattern searches) hold the logic common to both
 * back-ends and call the overrides for the parts that differ. Fragments carry markers rather than
 * values, except where QuotedStr makes a literal, so bound values must be added in the order of
 * the markers.
 */
#include "QZDialect.h"

#include "QZChineseCollation.h"
#include "QZSqlScan.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace {

// The first of the two keys of the program's advisory locks ("QZ"), so that
// they never meet the locks of another program on the same server.
constexpr int kNumberingLockClass = 0x515A;

// A 32-bit key of a name that is the same in every process and on every
// machine (unlike qHash, which is seeded per process).
qint32 StableKey(const QString& name)
{
    // Upper-casing comes before hashing, so "Orders.No" and "ORDERS.NO" give one key. The key must
    // not change between program versions in use together: workstations with different keys would
    // no longer wait for each other.
    const QByteArray digest = QCryptographicHash::hash(name.toUpper().toUtf8(), QCryptographicHash::Sha1);
    // The first four digest bytes, highest first. The cast to quint8 matters where char is signed:
    // a byte 0xFF would otherwise widen to 0xFFFFFFFF and overwrite the bytes beside it.
    return qint32(quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16
                  | quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3])));
}

// A type name without its parenthesised parts, upper-cased, single blanks.
QString BareType(const QString& declared)
{
    // Parentheses may stand in the middle of a type, so they are removed wherever they are:
    // "timestamp(0) without time zone" becomes "TIMESTAMP WITHOUT TIME ZONE".
    static const QRegularExpression parts(QStringLiteral("\\([^)]*\\)"));
    QString t = declared;
    t.remove(parts);
    return t.simplified().toUpper();
}

// The SQLite spelling. Date-times are handled as texts "yyyy-MM-dd HH:mm:ss", which is why the
// date methods cut them by position, and an empty statement tells the caller that the step is not
// needed here.
class TSQLiteDialect final : public TSqlDialect {
public:
    TBackend Backend() const override { return TBackend::SQLite; }
    QString DriverSetting() const override { return QStringLiteral("SQLITE"); }
    QString QtDriver() const override { return QStringLiteral("QSQLITE"); }
    QString ServerDateTimeSql() const override
    {
        return QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S','now','localtime') AS GDATE");
    }
    QString NowExpr() const override { return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')"); }
    QString Substring(const QString& e, const QString& s, const QString& l) const override
    {
        return QStringLiteral("substr(%1,%2,%3)").arg(e, s, l);
    }
    QString Length(const QString& e) const override { return QStringLiteral("length(%1)").arg(e); }
    QString DateText(const QString& e) const override { return QStringLiteral("substr(%1,1,10)").arg(e); }
    QString AddDays(const QString& e, const QString& d) const override
    {
        // arg() replaces only a "%" followed by a digit, so the strftime codes stay. The
        // parentheses around the days are needed because || binds tighter than +: without them
        // "N+1" would become N+(1||' days'). A negative count goes back in time.
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S',%1,(%2)||' days')").arg(e, d);
    }
    QString DaysBetween(const QString& f, const QString& t) const override
    {
        // Both sides are cut to the date first, so the time of day does not count: from 2024-01-01
        // 23:00 to 2024-01-02 01:00 is 1 day, not 0.
        return QStringLiteral("CAST(julianday(substr(%2,1,10)) - julianday(substr(%1,1,10)) AS INTEGER)").arg(f, t);
    }
    QString YearOf(const QString& e) const override { return QStringLiteral("CAST(substr(%1,1,4) AS INTEGER)").arg(e); }
    // The month stands at positions 6 and 7 of the text: "2024-03-05" gives "03", and the cast
    // makes it 3.
    QString MonthOf(const QString& e) const override { return QStringLiteral("CAST(substr(%1,6,2) AS INTEGER)").arg(e); }
    QString ToNumber(const QString& e) const override { return QStringLiteral("CAST(%1 AS NUMERIC)").arg(e); }
    QString ToText(const QString& e) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(e); }
    QString BeginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString NumberingLocksSql(const QList<std::pair<QString, QString>>&) const override { return {}; }
    QString StillHolds(const QString& column, const QString& value, int scale) const override
    {
        // Both sides are rounded, so a stored 0.30000000000000004 still matches 0.3 at scale 2.
        // ROUND also turns a value bound as text into a number, and it leaves NULL as NULL for IS
        // to compare.
        if (scale >= 0)
            return QStringLiteral("ROUND(%1, %3) IS ROUND(%2, %3)").arg(column, value).arg(scale);
        return QStringLiteral("%1 IS %2").arg(column, value);
    }
    QString LockRowsClause() const override { return {}; }
    QString CommitAndBeginSql() const override { return {}; }
    // The library reports its version as major * 1000000 + minor * 1000 + release, so 3035000 is
    // 3.35.0.
    bool GroupsRows() const override { return sqlite3_libversion_number() >= 3035000; }
    bool GroupsInOneStatement() const override { return false; }
    // 999 before 3.32.
    int MaxBoundValues() const override { return sqlite3_libversion_number() >= 3032000 ? 32766 : 999; }
    QString ValueOfType(const QString& value, TColumnType) const override { return value; }
    // A stored "2024-03-05 08:00:00" and a stored "2024-03-05" both give "2024-03-05". A plain
    // index on the column does not serve this expression.
    QString DateKeyExpr(const QString& column) const override { return QStringLiteral("substr(%1,1,10)").arg(column); }
    // These are extended result codes. The primary code 19 is not accepted, because it also covers
    // NOT NULL, CHECK and foreign key failures, which are no duplicates.
    bool IsUniqueViolation(const QString& code) const override
    {
        // SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE
        return code == QLatin1String("1555") || code == QLatin1String("2067");
    }
    QString TypeName(TColumnType t, int n, int s) const override
    {
        // A new column kind needs its own case here and in the PostgreSQL class; otherwise it
        // reaches the empty return below and the DDL has no type for the column.
        switch (t) {
        case TColumnType::Char:
        case TColumnType::VarChar: return QStringLiteral("VARCHAR(%1)").arg(n);
        case TColumnType::Text: return QStringLiteral("TEXT");
        case TColumnType::Int: return QStringLiteral("INTEGER");
        case TColumnType::SmallInt: return QStringLiteral("SMALLINT");
        case TColumnType::Float: return QStringLiteral("DOUBLE");
        case TColumnType::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(n).arg(s);
        // DATETIME gets NUMERIC affinity in SQLite. A text such as "2024-03-05 08:00:00" is no
        // number and so stays text, which the substr() calls of the date methods rely on.
        case TColumnType::DateTime: return QStringLiteral("DATETIME");
        case TColumnType::Image: return QStringLiteral("BLOB");
        case TColumnType::Bit: return QStringLiteral("SMALLINT");
        }
        return {};
    }
    // The file keeps the declared type as it was written.
    QString TypeKind(const QString& declared) const override { return BareType(declared); }
    QString IndexColumn(const QString& column, bool) const override { return column; }
    QString TableExistsSql() const override
    {
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND upper(name)=upper(?)");
    }
    QString TableColumnsSql() const override
    {
        return QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                              "WHERE m.type = 'table'");
    }
    QString IndexNamesSql() const override
    {
        // The indexes that SQLite makes itself for PRIMARY KEY and UNIQUE constraints have a NULL
        // sql, and this condition leaves them out.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    }
    // Declared widths are not enforced: the file holds what it is given.
    QString WidenColumnSql(const QString&, const QString&, const QString&) const override { return {}; }
    QString LikeOperator() const override { return QStringLiteral("LIKE"); }
    // Texts are stored as UTF-8 and compared byte by byte (the columns keep
    // the BINARY collation): code point order.
    QString CodePointOperator(const QString& op) const override { return op; }
    QString ChineseCollated(const QString& expr) const override
    {
        // The collation must be registered on the connection that runs the statement, or SQLite
        // refuses the statement.
        return expr + QStringLiteral(" COLLATE ") + kSqliteChineseCollation;
    }
    // The sum in whole 10^-scale units, as a 64-bit integer. A whole value is
    // stored as an integer and scaled exactly (an integer product too large
    // becomes a float). A float is rounded to its units only below 2^51,
    // where the rounding is sure to give the decimal the value was written
    // as; anything larger is no exact figure: abs() of the smallest integer
    // raises "integer overflow", as SUM itself does when the total leaves
    // 64 bits. (The argument of abs() is built from the row's value, so that
    // it is evaluated only for that row.)
    static QString Units(const QString& expr, int s)
    {
        // COALESCE also encloses the expression, so that in "A+B" the whole sum is scaled and not
        // B alone.
        const QString value = QStringLiteral("COALESCE(%1,0)").arg(expr);
        // Scale 2 appends "*100". A stored 0.29 gives 28.999999999999996, which the ROUND below
        // makes 29 units; a stored integer 7 gives exactly 700.
        const QString scaled = s == 0 ? value : value + QStringLiteral("*1") + QString(s, QLatin1Char('0'));
        // The float branch must end in a CAST to INTEGER: one float among the rows would turn the
        // whole SUM into a floating-point sum.
        return QStringLiteral("SUM(CASE WHEN typeof(%1)='integer' THEN %1 "
                              "WHEN ABS(%1) < 2251799813685248.0 THEN CAST(ROUND(%1) AS INTEGER) "
                              "ELSE ABS(CAST(%2*0 AS INTEGER) - 9223372036854775807 - 1) END)")
            .arg(scaled, value);
    }
    // The scale is limited to 0 to 9 here and in ExactSum alike. With different limits, groups
    // would be ordered by other units than those shown.
    QString ExactSumOrder(const QString& expr, int scale) const override { return Units(expr, qBound(0, scale, 9)); }
    QString ExactSum(const QString& expr, int scale) const override
    {
        const int s = qBound(0, scale, 9);
        const QString units = Units(expr, s);
        // Without decimals there is no point to write, and the padding below would ask for the
        // last 0 characters.
        if (s == 0)
            return QStringLiteral("CAST(%1 AS TEXT)").arg(units);
        // The integer part, the point and the fraction padded to the scale;
        // the identical aggregates are computed once.
        return QStringLiteral("(CASE WHEN %1 < 0 THEN '-' ELSE '' END || (ABS(%1) / 1%2) || '.' || "
                              "substr('%3' || (ABS(%1) % 1%2), -%4))")
            .arg(units, QString(s, QLatin1Char('0')), QString(s, QLatin1Char('0')))
            .arg(s);
    }
};

// The PostgreSQL spelling. Columns have real date and number types here, so expressions are cast
// where a function or operator needs a certain type, and locks are taken by statements of their
// own.
class TPostgresDialect final : public TSqlDialect {
public:
    TBackend Backend() const override { return TBackend::PostgreSQL; }
    QString DriverSetting() const override { return QStringLiteral("PSQL"); }
    QString QtDriver() const override { return QStringLiteral("QPSQL"); }
    QString ServerDateTimeSql() const override
    {
        return QStringLiteral("SELECT to_char(clock_timestamp(),'YYYY-MM-DD HH24:MI:SS') AS GDATE");
    }
    // clock_timestamp() moves on during a transaction, where now() would stay at its start. The
    // fraction is cut off before the cast, because timestamp(0) rounds: 08:00:00.7 would become
    // 08:00:01, a time still to come.
    QString NowExpr() const override { return QStringLiteral("date_trunc('second',clock_timestamp())::timestamp(0)"); }
    QString Substring(const QString& e, const QString& s, const QString& l) const override
    {
        // substr() takes no number or time stamp, so the cast lets such columns be cut as well.
        return QStringLiteral("substr(CAST(%1 AS TEXT),%2,%3)").arg(e, s, l);
    }
    QString Length(const QString& e) const override { return QStringLiteral("char_length(%1)").arg(e); }
    QString DateText(const QString& e) const override { return QStringLiteral("to_char(%1,'YYYY-MM-DD')").arg(e); }
    QString AddDays(const QString& e, const QString& d) const override
    {
        return QStringLiteral("(CAST(%1 AS timestamp(0)) + (%2) * interval '1 day')").arg(e, d);
    }
    QString DaysBetween(const QString& f, const QString& t) const override
    {
        // The difference of two dates is an integer number of days. The casts drop the time of
        // day, as the SQLite version does by cutting the text.
        return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(f, t);
    }
    QString YearOf(const QString& e) const override { return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(e); }
    QString MonthOf(const QString& e) const override { return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(e); }
    // An empty text cannot be cast to NUMERIC and would fail the statement, so it becomes NULL.
    // SQLite's cast gives 0 for it, a difference that callers summing or comparing must allow for.
    QString ToNumber(const QString& e) const override { return QStringLiteral("CAST(NULLIF(%1,'') AS NUMERIC)").arg(e); }
    QString ToText(const QString& e) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(e); }
    QString BeginTransactionSql() const override { return QStringLiteral("BEGIN"); }
    QString StillHolds(const QString& column, const QString& value, int) const override
    {
        // The scale is not needed: NUMERIC is exact and compares by value, so 2.5 equals 2.50.
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(column, value);
    }
    QString LockRowsClause() const override { return QStringLiteral(" FOR UPDATE"); }
    // In a transaction that has already failed, PostgreSQL answers this with a rollback and still
    // begins the next one. Errors must therefore be noticed at the statement that raised them.
    QString CommitAndBeginSql() const override { return QStringLiteral("COMMIT AND CHAIN"); }
    bool GroupsRows() const override { return true; }
    bool GroupsInOneStatement() const override { return true; }
    // The protocol counts a statement's parameters in 16 bits.
    int MaxBoundValues() const override { return 65535; }
    QString ValueOfType(const QString& value, TColumnType type) const override
    {
        // Whole numbers go as BIGINT whatever the column's width. Storing them in an INTEGER or
        // SMALLINT column narrows them, and a value out of range fails there.
        switch (type) {
        case TColumnType::Char:
        case TColumnType::VarChar:
        case TColumnType::Text: return QStringLiteral("CAST(%1 AS TEXT)").arg(value);
        case TColumnType::Int:
        case TColumnType::SmallInt:
        case TColumnType::Bit: return QStringLiteral("CAST(%1 AS BIGINT)").arg(value);
        case TColumnType::Float: return QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(value);
        case TColumnType::Numeric: return QStringLiteral("CAST(%1 AS NUMERIC)").arg(value);
        case TColumnType::DateTime: return QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(value);
        case TColumnType::Image: return QStringLiteral("CAST(%1 AS BYTEA)").arg(value);
        }
        return value;
    }
    QString NumberingLocksSql(const QList<std::pair<QString, QString>>& names) const override
    {
        // The locks last until the transaction commits or rolls back. Callers must name the same
        // pairs in the same order, or two transactions can each wait for the other's lock. Two
        // names that happen to share a key only wait for each other without need.
        QStringList locks;
        for (const auto& [table, column] : names)
            locks << QStringLiteral("pg_advisory_xact_lock(%1, %2)")
                         .arg(kNumberingLockClass)
                         .arg(StableKey(table + QLatin1Char('.') + column));
        // An empty list gives an empty text, as SQLite gives for any list, so callers can treat
        // both as nothing to run.
        return locks.isEmpty() ? QString() : QStringLiteral("SELECT ") + locks.join(QStringLiteral(", "));
    }
    QString DateKeyExpr(const QString& column) const override { return column; }
    // The SQLSTATE of a unique violation, reported for primary keys and unique indexes alike.
    bool IsUniqueViolation(const QString& code) const override { return code == QLatin1String("23505"); }
    QString TypeName(TColumnType t, int n, int s) const override
    {
        switch (t) {
        case TColumnType::Char:
        // Char is also made a VARCHAR, because PostgreSQL pads CHAR columns with blanks to their
        // full length.
        case TColumnType::VarChar: return QStringLiteral("VARCHAR(%1)").arg(n);
        case TColumnType::Text: return QStringLiteral("TEXT");
        case TColumnType::Int: return QStringLiteral("INTEGER");
        case TColumnType::SmallInt: return QStringLiteral("SMALLINT");
        case TColumnType::Float: return QStringLiteral("DOUBLE PRECISION");
        case TColumnType::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(n).arg(s);
        case TColumnType::DateTime: return QStringLiteral("TIMESTAMP(0)");
        case TColumnType::Image: return QStringLiteral("BYTEA");
        case TColumnType::Bit: return QStringLiteral("SMALLINT");
        }
        return {};
    }
    // The catalogue spells out what the DDL abbreviates.
    QString TypeKind(const QString& declared) const override
    {
        // "character varying(20)" becomes VARCHAR and "timestamp(0) without time zone" TIMESTAMP,
        // the kinds that TypeName's "VARCHAR(20)" and "TIMESTAMP(0)" give. A type added to
        // TypeName that the catalogue spells differently needs its own case here.
        const QString t = BareType(declared);
        if (t == QLatin1String("CHARACTER VARYING"))
            return QStringLiteral("VARCHAR");
        if (t == QLatin1String("TIMESTAMP WITHOUT TIME ZONE"))
            return QStringLiteral("TIMESTAMP");
        return t;
    }
    QString IndexColumn(const QString& column, bool prefixSearch) const override
    {
        // An index with this operator class serves the operators made by CodePointOperator and
        // "=", but not a plain "<" or a sort in the database's collation.
        return prefixSearch ? column + QStringLiteral(" varchar_pattern_ops") : column;
    }
    QString TableExistsSql() const override
    {
        return QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND upper(table_name) = upper(?)");
    }
    QString TableColumnsSql() const override
    {
        // Relation kinds r and p are ordinary and partitioned tables. System columns have numbers
        // below 1, and a dropped column keeps its row in pg_attribute, so both are filtered out.
        return QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                              "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
                              "AND NOT a.attisdropped");
    }
    QString IndexNamesSql() const override
    {
        return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()");
    }
    QString WidenColumnSql(const QString& table, const QString& column, const QString& typeName) const override
    {
        // Callers must have compared the sizes first: with a narrower type the statement fails as
        // soon as a stored text is too long for it.
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, typeName);
    }
    QString LikeOperator() const override { return QStringLiteral("ILIKE"); }
    // The database's collation need not be C: "<" would order by it, and no
    // pattern-class index serves it. The pattern operators compare bytes.
    QString CodePointOperator(const QString& op) const override { return QLatin1Char('~') + op + QLatin1Char('~'); }
    QString ChineseCollated(const QString& expr) const override
    {
        // Naming a collation that the database does not have fails the whole statement, so until
        // it is ready the list is sorted in the column's own order.
        if (!PgChineseCollationReady())
            return expr;
        return expr + QStringLiteral(" COLLATE \"") + kPgChineseCollation + QLatin1Char('"');
    }
    QString ExactSum(const QString& expr, int scale) const override
    {
        // Each value is cast before it is summed, so rounding happens per row as on SQLite, and
        // the sum keeps exactly the given decimals: 0.1 and 0.5 at scale 2 give "0.60".
        return QStringLiteral("SUM(CAST(COALESCE(%1,0) AS NUMERIC(38,%2)))").arg(expr).arg(qBound(0, scale, 9));
    }
    QString ExactSumOrder(const QString& expr, int scale) const override { return ExactSum(expr, scale); }
};

} // namespace

const TSqlDialect& TSqlDialect::For(TBackend backend)
{
    // Both objects are made on the first call and live until the program ends, so callers may keep
    // the reference. They hold no data and can be shared between threads.
    static const TSQLiteDialect sqlite;
    static const TPostgresDialect postgres;
    return backend == TBackend::PostgreSQL ? static_cast<const TSqlDialect&>(postgres) : sqlite;
}

bool IsSafeIdentifier(const QString& name)
{
    // A point does not match, so a qualified name has to be tested part by part; an empty name
    // does not match either.
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9_]+$"));
    return re.match(name).hasMatch();
}

TTypeSize TypeSizeOf(const QString& declaredType)
{
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = size.match(declaredType);
    if (!m.hasMatch())
        return {};
    // A missing second number is captured as an empty text, which toInt() reads as 0:
    // "VARCHAR(20)" gives 20 and 0. "TIMESTAMP(0)" gives the same two zeros as a type without
    // parentheses.
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

namespace {

// The places of a statement's top-level words (outside quotes and
// parentheses), upper-cased, with where each begins.
struct TTopWord {
    QString Word;
    // An index into the original statement, so that text can be cut out of it unchanged although
    // Word is upper-cased.
    qsizetype At = 0;
};

// "ORDER BY T.NAME DESC, ID" gives ORDER, BY, T, DESC, "," and ID. A name after a point is left
// out, so a column T.LIMIT is not mistaken for the keyword, and numbers give no word.
QList<TTopWord> TopLevelWords(const QString& sql)
{
    QList<TTopWord> words;
    const auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QZSqlScan::OutsideQuotes(sql, 0, [&](int i, int depth) {
        const QChar c = sql.at(i);
        if (depth != 0)
            return false;
        // A word begins where no name (or qualifier) runs on into it.
        if ((c.isLetter() || c == QLatin1Char('_'))
            && (i == 0 || !(nameChar(sql.at(i - 1)) || sql.at(i - 1) == QLatin1Char('.')))) {
            qsizetype end = i;
            while (end < sql.size() && nameChar(sql.at(end)))
                ++end;
            words.append({sql.mid(i, end - i).toUpper(), i});
        } else if (c == QLatin1Char(',')) {
            // Commas are kept as words of their own because ChineseOrder finds the ends of its
            // terms by them.
            words.append({QStringLiteral(","), i});
        }
        return false;
    });
    return words;
}

} // namespace

// Finds the top-level ORDER BY, cuts its clause into terms and puts the statement together again
// with the collated ones. With NAME a text column, "ORDER BY NAME DESC, ID" becomes "ORDER BY NAME
// COLLATE ... DESC, ID". Where it cannot be sure of a term, it copies the text as it stands.
QString TSqlDialect::ChineseOrder(const QString& sql, const std::function<bool(const QString&)>& isTextColumn) const
{
    const QList<TTopWord> words = TopLevelWords(sql);
    qsizetype order = -1;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString& w = words[i].Word;
        // A compound result sorts by its own columns, which take no collation.
        if (w == QLatin1String("UNION") || w == QLatin1String("INTERSECT") || w == QLatin1String("EXCEPT"))
            return sql;
        // Points at the first word after BY. The ORDER BY of a subquery or a window stands in
        // parentheses and is not among the words.
        if (w == QLatin1String("ORDER") && words[i + 1].Word == QLatin1String("BY"))
            order = i + 2;
    }
    // Also reached by "ORDER BY 1" at the end of a statement, as the number leaves no word after
    // BY.
    if (order < 0 || order >= words.size())
        return sql;
    // DISTINCT sorts by what it selects, the collated column is another.
    if (words.size() > 1 && words[0].Word == QLatin1String("SELECT") && words[1].Word == QLatin1String("DISTINCT"))
        return sql;
    qsizetype clauseEnd = sql.size();
    for (qsizetype i = order; i < words.size(); ++i) {
        const QString& w = words[i].Word;
        // These words begin what may follow the sort terms, among them the FOR UPDATE of
        // LockRowsClause.
        if (w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET") || w == QLatin1String("FOR")
            || w == QLatin1String("FETCH")) {
            clauseEnd = words[i].At;
            break;
        }
    }
    // The terms between top-level commas; only a plain (qualified) name of
    // a text column, with or without its direction, is collated.
    static const QRegularExpression plainTerm(
        QStringLiteral("^(\\s*)((?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*))(\\s+(?:ASC|DESC))?(\\s*)$"),
        QRegularExpression::CaseInsensitiveOption);
    // What stands before the first word is copied unseen. In "ORDER BY 1, NAME" that word is the
    // comma: the 1 is already in the output, the first term is empty, and NAME is handled next.
    QString out = sql.left(words[order].At);
    qsizetype start = words[order].At;
    auto term = [&](qsizetype end) {
        const QString text = sql.mid(start, end - start);
        const QRegularExpressionMatch m = plainTerm.match(text);
        // The name consists of letters, digits and underscores only, so it can go into the alias
        // pattern below without escaping.
        const QString column = m.hasMatch() ? m.captured(3).toUpper() : QString();
        // A name that the statement gives a result column is no table's column.
        const bool alias = m.hasMatch()
                           && sql.contains(QRegularExpression(QStringLiteral("\\bAS\\s+") + column + QStringLiteral("\\b"),
                                                              QRegularExpression::CaseInsensitiveOption));
        // The collation has to stand between the name and ASC or DESC; after the direction it
        // would be a syntax error. A term with NULLS FIRST does not match the pattern and stays as
        // it is.
        if (m.hasMatch() && !alias && isTextColumn(column))
            out += m.captured(1) + ChineseCollated(m.captured(2)) + m.captured(4) + m.captured(5);
        else
            out += text;
    };
    // Commas from clauseEnd on are not looked at: the one in "LIMIT 5, 10" separates no sort
    // terms.
    for (qsizetype i = order; i < words.size() && words[i].At < clauseEnd; ++i)
        if (words[i].Word == QLatin1String(",")) {
            term(words[i].At);
            out += QLatin1Char(',');
            start = words[i].At + 1;
        }
    // The last term has no comma after it, so it is written here, before the rest of the
    // statement.
    term(clauseEnd);
    out += sql.mid(clauseEnd);
    return out;
}

QString TSqlDialect::LikeCondition(const QString& expr) const
{
    return expr + QLatin1Char(' ') + LikeOperator() + QStringLiteral(" ?") + kLikeEscapeClause;
}

QString TSqlDialect::NumberingLockSql(const QString& table, const QString& column) const
{
    return NumberingLocksSql({{table, column}});
}

QString TSqlDialect::PrefixRange(const QString& expr, const QString& low, const QString& high) const
{
    // The expression is written twice when there is an upper bound, so it must not contain a "?"
    // of its own: its value would be needed twice.
    const QString from = expr + QLatin1Char(' ') + CodePointOperator(QStringLiteral(">=")) + QLatin1Char(' ') + low;
    if (high.isEmpty())
        return QLatin1Char('(') + from + QLatin1Char(')');
    return QLatin1Char('(') + from + QStringLiteral(" AND ") + expr + QLatin1Char(' ')
           + CodePointOperator(QStringLiteral("<")) + QLatin1Char(' ') + high + QLatin1Char(')');
}

QString TSqlDialect::BoundPrefixRange(const QString& expr, const QString& prefix, QVariantList* values) const
{
    // For the prefix "AB" the values are "AB" and "AC". The second is added only when the range
    // has a second marker, as the counts must agree. Values already in the list must belong to
    // markers that stand earlier in the statement.
    const QString upper = PrefixUpperBound(prefix);
    *values << prefix;
    if (upper.isEmpty())
        return PrefixRange(expr, QStringLiteral("?"), {});
    *values << upper;
    return PrefixRange(expr, QStringLiteral("?"), QStringLiteral("?"));
}

QString PrefixUpperBound(const QString& prefix)
{
    // Raising works on whole code points, because a character outside the first 65536 takes two
    // UTF-16 units, and raising only the last unit could break the pair. "AB" gives "AC"; "A"
    // followed by U+10FFFF gives "B".
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        uint last = points.takeLast();
        if (last >= 0x10FFFF)
            continue; // cannot be raised: the character before it is
        ++last;
        // U+D7FF raised by one would be a surrogate, which is no character and cannot be stored as
        // UTF-8, so the next real one, U+E000, is taken.
        if (last >= 0xD800 && last <= 0xDFFF)
            last = 0xE000;
        points << last;
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
    }
    return {};
}

QString LikeEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        // The escape character is escaped too, or a typed "!" would take the character after it as
        // literal. One pass over the source never meets the "!" it has added: "50%!" becomes
        // "50!%!!".
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

QString LikeContains(const QString& text) { return QLatin1Char('%') + LikeEscaped(text) + QLatin1Char('%'); }

QString WithoutLoneSurrogates(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // A high surrogate without its partner is replaced alone; the character after it is kept
        // and examined on its own turn. One unit replaces one unit, so the length stays the same.
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i; // a pair: one character
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

QString StorableText(const QString& text)
{
    QString out = WithoutLoneSurrogates(text);
    out.replace(QChar(u'\0'), QChar::ReplacementCharacter);
    return out;
}

QString QuotedStr(const QString& text)
{
    // The result is for pasting into a statement only. Bound as a value, the outer quotes and the
    // doubled ones would be stored as part of the text.
    QString doubled = StorableText(text);
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}
