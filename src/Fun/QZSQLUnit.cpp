/*
 * Runs SQL and hands back rows or values over three channels: a link found by its alias, a link
 * passed in, and a query object owned by the caller. Statements go through one of the Run
 * overloads, and the Fmt variants first let FormatSQL split a format into text and bound values.
 * Opening leaves the query on its first row, so readers test isValid() instead of stepping.
 * Executing by alias or on a caller's query reports a failure to stderr and returns false;
 * executing on a link and opening throw EDatabaseError, which GetQuerySQLString alone turns into
 * 0.
 */
#include "QZSQLUnit.h"

#include "QZBind.h"
#include "QZDialect.h"
#include "QZMoneyUnit.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QTextStream>
#include <cstdio>

namespace {

void ReportToStderr(const QSqlError& error, const QString& sql)
{
    // The statement text is the program's own; values typed by users travel
    // as bound values and are never printed here.
    QTextStream err(stderr);
    err << "database statement failed: " << error.text() << "\n  " << sql.left(500) << "\n";
}

// Both settings must be made before the statement runs. Scrolling is needed because AllValues
// calls first() on a query already standing on its first row, which a forward-only query refuses.
// High precision lets a driver deliver decimals as text, so that no digits are lost in a double.
void Prepare(QSqlQuery& q)
{
    q.setForwardOnly(false);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// Runs sql on q through its link: as text when there are no bound values
// (colons stay text), else with the values bound to its positional markers.
bool Run(TQZDatabase& link, QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    return link.Exec(q, sql, params);
}

// A query that the caller made on a link of the program runs through that
// link; one on another connection the plain way.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    if (TQZDatabase* link = TQZDatabase::Of(q))
        return link->Exec(q, sql, params);
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    BindValues(q, params);
    return q.exec();
}

[[noreturn]] void Throw(const QSqlQuery& q, const TQZDatabase& link, const QString& sql)
{
    throw EDatabaseError(q.lastError(), link.Backend(), sql);
}

// Asks the column's type and not the value's, since under the high-precision policy a number may
// arrive as text.
bool IsNumericField(const QSqlQuery& q, int column)
{
    const int type = ResultColumns(q).field(column).metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Whether a value's text is a decimal whose trailing zeros a number column
// drops ("1234.50"). Only then is the column's type asked for: the server's
// driver reads the names of a result's tables for that, a round trip the
// first time for each.
bool MayTrimZeros(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString t = v.toString();
    // "1234.50" and "12." pass; "1234.5" and "100" do not, and so cost no type lookup.
    return t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')));
}

QVariant Value(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    // Drivers may return nulls that carry a column type; callers get the one form QZNull makes.
    if (v.isNull())
        return QZNull();
    return v;
}

// Returned as a QVariant and not as a list on purpose: appending it to a QVariantList adds one
// element, while a bare list would be joined on and the row boundaries lost.
QVariant RowList(const QSqlQuery& q)
{
    QVariantList row;
    const int n = ResultColumns(q).count();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << Value(q, i);
    return row;
}

std::unique_ptr<QSqlQuery> OpenOn(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    auto q = std::make_unique<QSqlQuery>(link.Handle());
    Prepare(*q);
    if (!Run(link, *q, sql, params)) {
        // The error belongs to the query, so it is copied before the query is released.
        const QSqlError e = q->lastError();
        q.reset();
        throw EDatabaseError(e, link.Backend(), sql);
    }
    // A result without rows is no failure: first() returns false and the caller gets a query whose
    // isValid() is false.
    q->first();
    return q;
}

// The shape depends on the result: no row gives an invalid QVariant, a single cell gives the bare
// value, anything else a list of row lists. One row of three columns is thus a list holding one
// list of three, and three rows of one column are three lists of one.
QVariant AllValues(QSqlQuery& q)
{
    if (!q.first())
        return QVariant();
    const int columns = ResultColumns(q).count();
    QVariantList rows;
    do {
        rows << RowList(q);
    } while (q.next());
    if (rows.size() == 1 && columns == 1)
        return rows.first().toList().first();
    return rows;
}

// The number 0 stands for "no row"; a row gives text, whatever its first field holds.
QVariant FirstTextOrZero(QSqlQuery& q)
{
    if (q.first())
        return FieldText(q, 0);
    return QVariant(0);
}

} // namespace

// A variant that has a type but no value: valid and null. A default QVariant is not valid, so
// IsNullValue and IsEmptyValue never hold for the same value.
QVariant QZNull() { return QVariant(QMetaType::fromType<std::nullptr_t>()); }
bool IsNullValue(const QVariant& v) { return v.isValid() && v.isNull(); }
bool IsEmptyValue(const QVariant& v) { return !v.isValid(); }

TSqlCondition& TSqlCondition::operator&=(const TSqlCondition& other)
{
    if (other.IsEmpty())
        return *this;
    if (IsEmpty()) {
        *this = other;
        return *this;
    }
    // The values are appended in the same order as the text, which keeps the markers and values
    // paired. No brackets are added, so a condition with an OR at its top level must bring its
    // own: "a OR b" joined with "c" would read as a OR (b AND c).
    Sql += QStringLiteral(" AND ") + other.Sql;
    Params += other.Params;
    return *this;
}

TSqlCondition operator&(TSqlCondition left, const TSqlCondition& right) { return left &= right; }

// An empty condition drops the joiner too, so no dangling WHERE or AND remains. Only the
// condition's values are returned, so head must not hold markers of its own.
TBoundSQL WithCondition(const QString& head, const QString& joiner, const TSqlCondition& condition)
{
    if (condition.IsEmpty())
        return {head, {}};
    return {head + joiner + condition.Sql, condition.Params};
}

// Walks the format once, tracking whether it is inside a quoted literal. A literal with a %s
// becomes one marker, and its whole filled text one value: "NAME LIKE '%s%%' AND ID = %d" with
// "ab" and 7 gives "NAME LIKE ? AND ID = 7" and the value "ab%". Quotes in an argument therefore
// need no doubling.
TBoundSQL FormatSQL(const QString& fmt, const QVariantList& args)
{
    TBoundSQL out;
    int next = 0;
    bool inLiteral = false;
    bool literalBound = false; // the literal holds a %s
    QString literal;           // its text, placeholders filled
    // Text goes to the open literal or to the statement, so the placeholder code below serves both
    // cases.
    auto put = [&](const QString& text) { (inLiteral ? literal : out.Sql) += text; };
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('\'')) {
            if (!inLiteral) {
                inLiteral = true;
                literalBound = false;
                literal.clear();
            } else if (i + 1 < fmt.size() && fmt.at(i + 1) == QLatin1Char('\'')) {
                literal += c; // a doubled quote inside the literal
                ++i;
            } else {
                inLiteral = false;
                // Only %s makes a literal bound; one with just numbers filled in, or with no
                // placeholder, returns to the text through QuotedStr.
                if (literalBound) {
                    out.Sql += QLatin1Char('?');
                    out.Params << literal;
                } else {
                    out.Sql += QuotedStr(literal);
                }
            }
            continue;
        }
        // A percent sign at the very end of the format has no letter after it and is kept as text.
        if (c != QLatin1Char('%') || i + 1 >= fmt.size()) {
            put(QString(c));
            continue;
        }
        int j = i + 1;
        if (fmt.at(j) == QLatin1Char('%')) {
            put(QStringLiteral("%"));
            i = j;
            continue;
        }
        int precision = -1;
        if (fmt.at(j) == QLatin1Char('.')) {
            int k = j + 1;
            QString digits;
            while (k < fmt.size() && fmt.at(k).isDigit())
                digits += fmt.at(k++);
            // "%.3f" gives 3; "%.f" has no digits and gives 0, not the default of two places.
            precision = digits.toInt();
            j = k;
        }
        // The format ended inside a placeholder, as in "%.2": the rest is copied unchanged.
        if (j >= fmt.size()) {
            put(fmt.mid(i));
            break;
        }
        const QChar spec = fmt.at(j).toLower();
        // With too few arguments an invalid QVariant steps in: %s gives empty text, %d gives 0 and
        // %f gives 0.00. Surplus arguments are ignored.
        const QVariant arg = next < args.size() ? args.at(next) : QVariant();
        if (spec == QLatin1Char('s')) {
            if (inLiteral) {
                literal += arg.toString();
                literalBound = true;
            } else {
                out.Sql += QLatin1Char('?');
                out.Params << arg.toString();
            }
        } else if (spec == QLatin1Char('d')) {
            // Numbers are written into the text and not bound; the conversion leaves only digits
            // and a sign, and text that is no number becomes 0.
            put(QString::number(arg.toLongLong()));
        } else if (spec == QLatin1Char('f') || spec == QLatin1Char('n')) {
            // The decimal mark is a point whatever the locale, and %n adds no thousands
            // separators: 1234.5 becomes 1234.50.
            put(QString::number(arg.toDouble(), 'f', precision < 0 ? 2 : precision));
        } else {
            // An unknown letter is copied with its percent sign and uses up no argument. The
            // character after % is consumed here even when it is a quote, so a percent sign that
            // ends a literal must be written as %%.
            put(fmt.mid(i, j - i + 1));
            i = j;
            continue;
        }
        ++next;
        i = j;
    }
    if (inLiteral) // an unterminated literal stays as it was written
        out.Sql += QLatin1Char('\'') + literal;
    return out;
}

// Callers get a connected link or an exception, so they need no check of their own. Without any
// link there is no back-end to ask, and the error is labelled SQLite.
TQZDatabase& AliasDataBase(const QString& alias)
{
    TQZDatabase* link = TQZDatabase::Find(alias);
    if (!link || !link->Connected())
        // (the alias is the program's own name for the link: never shown)
        throw EDatabaseError(QSqlError(QStringLiteral("database not open"), QString(), QSqlError::ConnectionError),
                             link ? link->Backend() : TBackend::SQLite);
    return *link;
}

// --- alias channel ---------------------------------------------------------

bool ExecSQL(const QString& alias, const QString& sql) { return ExecSQL(alias, sql, {}); }

bool ExecSQL(const QString& alias, const QString& sql, const QVariantList& params)
{
    TQZDatabase* link = TQZDatabase::Find(alias);
    // A missing or closed link gives false without a report; only a failed statement reaches
    // stderr.
    if (!link || !link->Connected())
        return false;
    QSqlQuery q(link->Handle());
    if (!Run(*link, q, sql, params)) {
        ReportToStderr(q.lastError(), sql);
        return false;
    }
    return true;
}

bool ExecSQLFmt(const QString& alias, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return ExecSQL(alias, b.Sql, b.Params);
}

std::unique_ptr<QSqlQuery> OpenQuery(const QString& alias, const QString& sql) { return OpenQuery(alias, sql, {}); }

std::unique_ptr<QSqlQuery> OpenQuery(const QString& alias, const QString& sql, const QVariantList& params)
{
    return OpenOn(AliasDataBase(alias), sql, params);
}

std::unique_ptr<QSqlQuery> CreateOpenQuery(const QString& alias, const QString& sql) { return OpenQuery(alias, sql); }

QString GetSQLString(const QString& alias, const QString& sql) { return GetSQLString(alias, sql, {}); }

QString GetSQLString(const QString& alias, const QString& sql, const QVariantList& params)
{
    auto q = OpenQuery(alias, sql, params);
    return q->isValid() ? FieldText(*q, 0) : QString();
}

QString GetSQLStringFmt(const QString& alias, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return GetSQLString(alias, b.Sql, b.Params);
}

double GetSQLFloat(const QString& alias, const QString& sql) { return GetSQLFloat(alias, sql, {}); }

double GetSQLFloat(const QString& alias, const QString& sql, const QVariantList& params)
{
    auto q = OpenQuery(alias, sql, params);
    // The number is parsed from the field's text. No row gives 0.0, which a caller cannot tell
    // from a stored zero.
    return q->isValid() ? MoneyStrToFloat(FieldText(*q, 0)) : 0.0;
}

QVariant GetSQLValues(const QString& alias, const QString& sql) { return GetSQLValues(alias, sql, {}); }

// Reads the first row only. No row gives a null, where AllValues gives an invalid QVariant, and
// several columns give a flat list, not a list inside a list.
QVariant GetSQLValues(const QString& alias, const QString& sql, const QVariantList& params)
{
    auto q = OpenQuery(alias, sql, params);
    if (!q->isValid())
        return QZNull();
    if (ResultColumns(*q).count() == 1)
        return Value(*q, 0);
    return RowList(*q);
}

QVariant GetSQLValuesFmt(const QString& alias, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return GetSQLValues(alias, b.Sql, b.Params);
}

// --- connection channel ------------------------------------------------------

bool ExecADOSQL(TQZDatabase& link, const QString& sql) { return ExecADOSQL(link, sql, {}); }

// The result is true or there is none: a failure throws, unlike ExecSQL, so testing for false
// catches nothing.
bool ExecADOSQL(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(link.Handle());
    if (!Run(link, q, sql, params))
        Throw(q, link, sql);
    return true;
}

bool ExecADOSQLFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return ExecADOSQL(link, b.Sql, b.Params);
}

std::unique_ptr<QSqlQuery> OpenADOQuery(TQZDatabase& link, const QString& sql) { return OpenOn(link, sql, {}); }

std::unique_ptr<QSqlQuery> OpenADOQuery(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    return OpenOn(link, sql, params);
}

int ExecADORows(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(link.Handle());
    if (!Run(link, q, sql, params))
        Throw(q, link, sql);
    return RowsAffected(q);
}

QVariant GetADOSQLString(TQZDatabase& link, const QString& sql)
{
    auto q = OpenOn(link, sql, {});
    return FirstTextOrZero(*q);
}

// Gives the first field of the first row only, and empty text without a row, where GetADOSQLString
// gives 0.
QString GetADOSQLValues(TQZDatabase& link, const QString& sql)
{
    auto q = OpenOn(link, sql, {});
    return q->isValid() ? FieldText(*q, 0) : QString();
}

QString GetADOSQLValuesFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    auto q = OpenOn(link, b.Sql, b.Params);
    return q->isValid() ? FieldText(*q, 0) : QString();
}

QVariant GetADOValues(TQZDatabase& link, const QString& sql)
{
    auto q = OpenOn(link, sql, {});
    return AllValues(*q);
}

QVariant GetADOValuesFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    auto q = OpenOn(link, b.Sql, b.Params);
    return AllValues(*q);
}

// --- data-set channel --------------------------------------------------------

namespace {
bool ExecOnDataSet(QSqlQuery& dataSet, const QString& sql, const QVariantList& params)
{
    // Lets go of the caller's previous result first; on SQLite a read left open can hold a lock
    // that blocks a write.
    dataSet.finish();
    if (!Run(dataSet, sql, params)) {
        ReportToStderr(dataSet.lastError(), sql);
        return false;
    }
    return true;
}

QSqlQuery& OpenOnDataSet(QSqlQuery& dataSet, const QString& sql, const QVariantList& params)
{
    dataSet.finish();
    Prepare(dataSet);
    if (!Run(dataSet, sql, params)) {
        // The query may be on a connection that is no link of the program, so the back-end is read
        // from its driver; whatever is not PostgreSQL counts as SQLite.
        const TBackend backend = dataSet.driver() && dataSet.driver()->dbmsType() == QSqlDriver::PostgreSQL
                                     ? TBackend::PostgreSQL
                                     : TBackend::SQLite;
        throw EDatabaseError(dataSet.lastError(), backend, sql);
    }
    dataSet.first();
    return dataSet;
}
} // namespace

bool ExecQuerySQL(QSqlQuery& dataSet, const QString& sql) { return ExecOnDataSet(dataSet, sql, {}); }

bool ExecQuerySQLFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return ExecOnDataSet(dataSet, b.Sql, b.Params);
}

QSqlQuery& OpenQuerySQL(QSqlQuery& dataSet, const QString& sql) { return OpenOnDataSet(dataSet, sql, {}); }

// A failed statement gives 0 just as an empty result does, and nothing is reported; callers that
// must tell them apart need a variant that throws.
QVariant GetQuerySQLString(QSqlQuery& dataSet, const QString& sql)
{
    try {
        OpenQuerySQL(dataSet, sql);
    } catch (const EDatabaseError&) {
        return QVariant(0);
    }
    const QVariant result = FirstTextOrZero(dataSet);
    dataSet.finish();
    return result;
}

namespace {
QString FirstTextOf(QSqlQuery& dataSet, const QString& sql, const QVariantList& params)
{
    OpenOnDataSet(dataSet, sql, params);
    const QString result = dataSet.isValid() ? FieldText(dataSet, 0) : QString();
    // The text is taken before finish(), after which the query has no current row. The caller's
    // query comes back closed and ready for another statement.
    dataSet.finish();
    return result;
}

QVariant AllValuesOf(QSqlQuery& dataSet, const QString& sql, const QVariantList& params)
{
    OpenOnDataSet(dataSet, sql, params);
    const QVariant result = AllValues(dataSet);
    dataSet.finish();
    return result;
}
} // namespace

QString GetQuerySQLValues(QSqlQuery& dataSet, const QString& sql) { return FirstTextOf(dataSet, sql, {}); }

QString GetQuerySQLValuesFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return FirstTextOf(dataSet, b.Sql, b.Params);
}

QVariant GetQueryValues(QSqlQuery& dataSet, const QString& sql) { return AllValuesOf(dataSet, sql, {}); }

QVariant GetQueryValuesFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args)
{
    const TBoundSQL b = FormatSQL(fmt, args);
    return AllValuesOf(dataSet, b.Sql, b.Params);
}

QString FieldText(const QSqlQuery& query, int column)
{
    const QVariant v = query.value(column);
    // The order of the two tests matters, as the first spares most values the type lookup. "1.10"
    // sets the flag in a number column but not in a text column, where its zero is part of the
    // text.
    return VariantToText(v, MayTrimZeros(v) && IsNumericField(query, column));
}

QString FieldText(const QSqlQuery& query, const QString& name)
{
    const int column = ResultColumns(query).indexOf(name);
    // An unknown column name gives empty text, not an error.
    return column < 0 ? QString() : FieldText(query, column);
}

void DataSetFieldToStrings(QComboBox* comboBox, QSqlQuery& dataSet, const QString& fieldName)
{
    QStringList items;
    // Starts from the first row wherever the query stood and leaves it past the last. Without rows
    // the box ends up empty; a wrong field name fills it with one blank item per row.
    if (dataSet.first()) {
        do {
            items << FieldText(dataSet, fieldName);
        } while (dataSet.next());
    }
    comboBox->clear();
    comboBox->addItems(items);
}
