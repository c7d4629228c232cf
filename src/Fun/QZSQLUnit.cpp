#include "QZSQLUnit.h"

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

void Prepare(QSqlQuery& q)
{
    q.setForwardOnly(false);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// Runs sql on q: as text when there are no bound values (colons stay text),
// else prepared with positional markers.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    return q.exec();
}

[[noreturn]] void Throw(const QSqlQuery& q, const TQZDatabase& link, const QString& sql)
{
    throw EDatabaseError(q.lastError(), link.Backend(), sql);
}

bool IsNumericField(const QSqlQuery& q, int column)
{
    const int type = q.record().field(column).metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float;
}

QVariant Value(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return QZNull();
    return v;
}

QVariant RowList(const QSqlQuery& q)
{
    QVariantList row;
    const int n = q.record().count();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << Value(q, i);
    return row;
}

std::unique_ptr<QSqlQuery> OpenOn(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    auto q = std::make_unique<QSqlQuery>(link.Handle());
    Prepare(*q);
    if (!Run(*q, sql, params)) {
        const QSqlError e = q->lastError();
        q.reset();
        throw EDatabaseError(e, link.Backend(), sql);
    }
    q->first();
    return q;
}

QVariant AllValues(QSqlQuery& q)
{
    if (!q.first())
        return QVariant();
    const int columns = q.record().count();
    QVariantList rows;
    do {
        rows << RowList(q);
    } while (q.next());
    if (rows.size() == 1 && columns == 1)
        return rows.first().toList().first();
    return rows;
}

QVariant FirstTextOrZero(QSqlQuery& q)
{
    if (q.first())
        return FieldText(q, 0);
    return QVariant(0);
}

} // namespace

QVariant QZNull() { return QVariant(QMetaType::fromType<std::nullptr_t>()); }
bool IsNullValue(const QVariant& v) { return v.isValid() && v.isNull(); }
bool IsEmptyValue(const QVariant& v) { return !v.isValid(); }

QString FormatSQL(const QString& fmt, const QVariantList& args)
{
    QString out;
    out.reserve(fmt.size() + 32);
    int next = 0;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        int j = i + 1;
        if (fmt.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        int precision = -1;
        if (fmt.at(j) == QLatin1Char('.')) {
            int k = j + 1;
            QString digits;
            while (k < fmt.size() && fmt.at(k).isDigit())
                digits += fmt.at(k++);
            precision = digits.toInt();
            j = k;
        }
        if (j >= fmt.size()) {
            out += fmt.mid(i);
            break;
        }
        const QChar spec = fmt.at(j).toLower();
        const QVariant arg = next < args.size() ? args.at(next) : QVariant();
        if (spec == QLatin1Char('s')) {
            out += arg.toString();
        } else if (spec == QLatin1Char('d')) {
            out += QString::number(arg.toLongLong());
        } else if (spec == QLatin1Char('f') || spec == QLatin1Char('n')) {
            out += QString::number(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
        } else {
            out += fmt.mid(i, j - i + 1);
            i = j;
            continue;
        }
        ++next;
        i = j;
    }
    return out;
}

TQZDatabase& AliasDataBase(const QString& alias)
{
    TQZDatabase* link = TQZDatabase::Find(alias);
    if (!link || !link->Connected())
        throw EDatabaseError(QSqlError(QStringLiteral("database not open"), alias, QSqlError::ConnectionError),
                             link ? link->Backend() : TBackend::SQLite);
    return *link;
}

// --- alias channel ---------------------------------------------------------

bool ExecSQL(const QString& alias, const QString& sql) { return ExecSQL(alias, sql, {}); }

bool ExecSQL(const QString& alias, const QString& sql, const QVariantList& params)
{
    TQZDatabase* link = TQZDatabase::Find(alias);
    if (!link || !link->Connected())
        return false;
    QSqlQuery q(link->Handle());
    if (!Run(q, sql, params)) {
        ReportToStderr(q.lastError(), sql);
        return false;
    }
    return true;
}

bool ExecSQLFmt(const QString& alias, const QString& fmt, const QVariantList& args)
{
    return ExecSQL(alias, FormatSQL(fmt, args));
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
    return GetSQLString(alias, FormatSQL(fmt, args));
}

double GetSQLFloat(const QString& alias, const QString& sql) { return GetSQLFloat(alias, sql, {}); }

double GetSQLFloat(const QString& alias, const QString& sql, const QVariantList& params)
{
    auto q = OpenQuery(alias, sql, params);
    return q->isValid() ? MoneyStrToFloat(FieldText(*q, 0)) : 0.0;
}

QVariant GetSQLValues(const QString& alias, const QString& sql) { return GetSQLValues(alias, sql, {}); }

QVariant GetSQLValues(const QString& alias, const QString& sql, const QVariantList& params)
{
    auto q = OpenQuery(alias, sql, params);
    if (!q->isValid())
        return QZNull();
    if (q->record().count() == 1)
        return Value(*q, 0);
    return RowList(*q);
}

QVariant GetSQLValuesFmt(const QString& alias, const QString& fmt, const QVariantList& args)
{
    return GetSQLValues(alias, FormatSQL(fmt, args));
}

// --- connection channel ------------------------------------------------------

bool ExecADOSQL(TQZDatabase& link, const QString& sql) { return ExecADOSQL(link, sql, {}); }

bool ExecADOSQL(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(link.Handle());
    if (!Run(q, sql, params))
        Throw(q, link, sql);
    return true;
}

bool ExecADOSQLFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args)
{
    return ExecADOSQL(link, FormatSQL(fmt, args));
}

std::unique_ptr<QSqlQuery> OpenADOQuery(TQZDatabase& link, const QString& sql) { return OpenOn(link, sql, {}); }

QVariant GetADOSQLString(TQZDatabase& link, const QString& sql)
{
    auto q = OpenOn(link, sql, {});
    return FirstTextOrZero(*q);
}

QString GetADOSQLValues(TQZDatabase& link, const QString& sql)
{
    auto q = OpenOn(link, sql, {});
    return q->isValid() ? FieldText(*q, 0) : QString();
}

QString GetADOSQLValuesFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args)
{
    return GetADOSQLValues(link, FormatSQL(fmt, args));
}

QVariant GetADOValues(TQZDatabase& link, const QString& sql)
{
    auto q = OpenOn(link, sql, {});
    return AllValues(*q);
}

QVariant GetADOValuesFmt(TQZDatabase& link, const QString& fmt, const QVariantList& args)
{
    return GetADOValues(link, FormatSQL(fmt, args));
}

// --- data-set channel --------------------------------------------------------

bool ExecQuerySQL(QSqlQuery& dataSet, const QString& sql)
{
    dataSet.finish();
    if (!dataSet.exec(sql)) {
        ReportToStderr(dataSet.lastError(), sql);
        return false;
    }
    return true;
}

bool ExecQuerySQLFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args)
{
    return ExecQuerySQL(dataSet, FormatSQL(fmt, args));
}

QSqlQuery& OpenQuerySQL(QSqlQuery& dataSet, const QString& sql)
{
    dataSet.finish();
    Prepare(dataSet);
    if (!dataSet.exec(sql)) {
        const TBackend backend = dataSet.driver() && dataSet.driver()->dbmsType() == QSqlDriver::PostgreSQL
                                     ? TBackend::PostgreSQL
                                     : TBackend::SQLite;
        throw EDatabaseError(dataSet.lastError(), backend, sql);
    }
    dataSet.first();
    return dataSet;
}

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

QString GetQuerySQLValues(QSqlQuery& dataSet, const QString& sql)
{
    OpenQuerySQL(dataSet, sql);
    const QString result = dataSet.isValid() ? FieldText(dataSet, 0) : QString();
    dataSet.finish();
    return result;
}

QString GetQuerySQLValuesFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args)
{
    return GetQuerySQLValues(dataSet, FormatSQL(fmt, args));
}

QVariant GetQueryValues(QSqlQuery& dataSet, const QString& sql)
{
    OpenQuerySQL(dataSet, sql);
    const QVariant result = AllValues(dataSet);
    dataSet.finish();
    return result;
}

QVariant GetQueryValuesFmt(QSqlQuery& dataSet, const QString& fmt, const QVariantList& args)
{
    return GetQueryValues(dataSet, FormatSQL(fmt, args));
}

QString FieldText(const QSqlQuery& query, int column)
{
    return VariantToText(query.value(column), IsNumericField(query, column));
}

QString FieldText(const QSqlQuery& query, const QString& name)
{
    const int column = query.record().indexOf(name);
    return column < 0 ? QString() : FieldText(query, column);
}

void DataSetFieldToStrings(QComboBox* comboBox, QSqlQuery& dataSet, const QString& fieldName)
{
    QStringList items;
    if (dataSet.first()) {
        do {
            items << FieldText(dataSet, fieldName);
        } while (dataSet.next());
    }
    comboBox->clear();
    comboBox->addItems(items);
}
