#include "QZPgLink.h"

#include "QZDialect.h"
#include "QZPackedRows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QtEndian>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

constexpr Oid kByteaOid = 17;
// The size of the pieces a byte value is read in.
constexpr int kPiece = 4 << 20;

PGconn* ConnectionOf(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The driver hands the connection over as "PGconn*", which Qt names by
    // the struct behind the typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

PGconn* Connection(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    return ConnectionOf(db.driver());
}

struct TResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using TResult = std::unique_ptr<PGresult, TResultFree>;

// --- rows ---------------------------------------------------------------------------

// How QtSql reads a column, by the column's type.
enum class TPgKind {
    Bool,     // 't' is true
    Int,      // int2, int4 and the small system numbers
    Int64,    // int8
    Numeric,  // its text when read with high precision, a double otherwise
    Real,     // float4, float8
    Date,     // date
    Time,     // time
    DateTime, // timestamp
    Bytes,    // bytea, in its escaped text form
    Text,     // every other type, as its UTF-8 text
    Zoned,    // timestamptz, timetz and the old abstime, reltime: converted as QtSql does, value by value
};

TPgKind KindOf(Oid type)
{
    switch (type) {
    case 16: return TPgKind::Bool;
    case 20: return TPgKind::Int64;
    case 21:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29: return TPgKind::Int;
    case 1700: return TPgKind::Numeric;
    case 700:
    case 701: return TPgKind::Real;
    case 1082: return TPgKind::Date;
    case 1083: return TPgKind::Time;
    case 1114: return TPgKind::DateTime;
    case kByteaOid: return TPgKind::Bytes;
    case 702:
    case 703:
    case 1184:
    case 1266: return TPgKind::Zoned;
    default: return TPgKind::Text;
    }
}

bool ReadDigits(const char* p, int n, int* value)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    *value = v;
    return true;
}

// "yyyy-MM-dd", the server's form of a date of our era.
bool ReadDate(const char* p, int n, qint64* julianDay)
{
    int y = 0, m = 0, d = 0;
    if (n != 10 || p[4] != '-' || p[7] != '-' || !ReadDigits(p, 4, &y) || !ReadDigits(p + 5, 2, &m)
        || !ReadDigits(p + 8, 2, &d) || y <= 0)
        return false;
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    *julianDay = date.toJulianDay();
    return true;
}

// "HH:mm:ss" with a fraction of at most three digits or none: exact
// milliseconds. (A longer fraction is rounded the way QtSql's reading
// rounds it, by Qt's own parse.)
bool ReadTime(const char* p, int n, int* msecs)
{
    int h = 0, mi = 0, sec = 0;
    if (n < 8 || n == 9 || n > 12 || p[2] != ':' || p[5] != ':' || !ReadDigits(p, 2, &h) || !ReadDigits(p + 3, 2, &mi)
        || !ReadDigits(p + 6, 2, &sec) || h > 23 || mi > 59 || sec > 59)
        return false;
    int ms = 0;
    if (n > 8) {
        if (p[8] != '.' || !ReadDigits(p + 9, n - 9, &ms))
            return false;
        for (int i = n - 9; i < 3; ++i)
            ms *= 10;
    }
    *msecs = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

// A value as QtSql reads it, for what the forms above do not take (dates
// before our era or after 9999, the infinities, times of 24:00, longer
// fractions, values with a zone). A time without a zone is read as the
// wall-clock time it is, so without the local zone: Qt's parse of it as
// UTC gives the same date and time of day (and rounds a fraction as the
// local parse does).
QVariant QtSqlValue(Oid type, const char* text)
{
    switch (type) {
    case 702:
    case 703:
    case 1082: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case 1083:
    case 1266: return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case 1114: return QDateTime::fromString(QString::fromLatin1(text) + QLatin1Char('Z'), Qt::ISODate);
    default: return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime();
    }
}

bool AllAscii(const char* text, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

// A double as QtSql reads one; null when it is none.
void PackReal(std::string& out, const char* text, int n)
{
    bool ok = false;
    double d = QByteArray::fromRawData(text, n).toDouble(&ok);
    if (!ok) {
        if (qstricmp(text, "NaN") == 0)
            d = qQNaN();
        else if (qstricmp(text, "Infinity") == 0)
            d = qInf();
        else if (qstricmp(text, "-Infinity") == 0)
            d = -qInf();
        else
            return QZRows::PutNull(out);
    }
    QZRows::PutReal(out, d);
}

// One value of the row as QtSql's value of it packs.
void PackValue(std::string& out, const PGresult* row, int column, TPgKind kind, bool numericAsText)
{
    if (PQgetisnull(row, 0, column))
        return QZRows::PutNull(out);
    const char* text = PQgetvalue(row, 0, column);
    const int n = PQgetlength(row, 0, column);
    switch (kind) {
    case TPgKind::Bool: return QZRows::PutBool(out, text[0] == 't');
    case TPgKind::Int: return QZRows::PutInteger(out, atoi(text));
    case TPgKind::Int64: {
        const QByteArray digits = QByteArray::fromRawData(text, n);
        return QZRows::PutInteger(out, text[0] == '-' ? digits.toLongLong() : qint64(digits.toULongLong()));
    }
    case TPgKind::Numeric:
        if (numericAsText)
            return QZRows::PutAscii(out, text, size_t(n));
        return PackReal(out, text, n);
    case TPgKind::Real: return PackReal(out, text, n);
    case TPgKind::Date: {
        qint64 day = 0;
        if (ReadDate(text, n, &day))
            return QZRows::PutDate(out, day);
        break;
    }
    case TPgKind::Time: {
        int ms = 0;
        if (ReadTime(text, n, &ms))
            return QZRows::PutTime(out, ms);
        break;
    }
    case TPgKind::DateTime: {
        qint64 day = 0;
        int ms = 0;
        if (n >= 19 && text[10] == ' ' && ReadDate(text, 10, &day) && ReadTime(text + 11, n - 11, &ms))
            return QZRows::PutDateTime(out, day, ms);
        break;
    }
    case TPgKind::Bytes: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QZRows::PutBytes(out, reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return;
    }
    case TPgKind::Text:
        if (AllAscii(text, n))
            return QZRows::PutAscii(out, text, size_t(n));
        {
            const QString s = QString::fromUtf8(text, n);
            return QZRows::PutText(out, reinterpret_cast<const char16_t*>(s.constData()), size_t(s.size()));
        }
    case TPgKind::Zoned: break;
    }
    QZRows::PutValue(out, QtSqlValue(PQftype(row, column), text));
}

// The result QtSql holds for the row it gave.
PGresult* ResultOf(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
        return nullptr;
    return *static_cast<PGresult* const*>(handle.constData());
}

QSqlError ErrorOf(PGconn* conn, const PGresult* result, const QString& what)
{
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(what, QString::fromUtf8(message).trimmed(), QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

// The values as libpq takes them: bytes as binary bytea, the rest as text.
// The text forms are held here; the bytes are the caller's own, not copied
// (a QByteArray's data stays where it is when the array itself moves).
struct TParams {
    explicit TParams(const QVariantList& values)
    {
        for (const QVariant& v : values) {
            if (!v.isValid() || v.isNull()) {
                Add(nullptr, 0, 0, 0);
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
                Add(bytes.constData(), int(bytes.size()), 1, kByteaOid);
            } else {
                texts.push_back(StorableText(v.toString()).toUtf8());
                Add(texts.back().constData(), 0, 0, 0);
            }
        }
    }
    void Add(const char* value, int length, int format, Oid type)
    {
        pointers.push_back(value);
        lengths.push_back(length);
        formats.push_back(format);
        types.push_back(type);
    }
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

TResult Run(PGconn* conn, const QString& sql, const QVariantList& values, int resultFormat)
{
    const TParams p(values);
    const QByteArray statement = PgPlaceholders(sql).toUtf8();
    return TResult(PQexecParams(conn, statement.constData(), int(values.size()), p.types.data(), p.pointers.data(),
                                p.lengths.data(), p.formats.data(), resultFormat));
}

} // namespace

bool IsPgConnection(const QSqlDatabase& db) { return Connection(db) != nullptr; }

TPgRead PgReadRest(QSqlQuery& query, int columns, std::string& scratch, const std::function<void()>& take,
                   QSqlError* error)
{
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::HighPrecision && policy != QSql::LowPrecisionDouble)
        return TPgRead::NotHere;
    if (!query.isActive() || !query.isSelect() || !query.isForwardOnly() || !query.driver()
        || query.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return TPgRead::NotHere;
    // QtSql reads a forward-only query a row at a time: it holds the row it
    // gave, and the rest wait on the connection.
    PGconn* conn = ConnectionOf(query.driver());
    const PGresult* given = ResultOf(query);
    if (query.at() != 0 || !conn || !given || PQresultStatus(given) != PGRES_SINGLE_TUPLE
        || PQnfields(given) != columns)
        return TPgRead::NotHere;
    std::vector<TPgKind> kinds(size_t(qMax(0, columns)));
    for (int c = 0; c < columns; ++c)
        kinds[size_t(c)] = KindOf(PQftype(given, c));
    const bool numericAsText = policy == QSql::HighPrecision;
    for (;;) {
        const TResult row(PQgetResult(conn));
        const ExecStatusType status = row ? PQresultStatus(row.get()) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            scratch.clear();
            for (int c = 0; c < columns; ++c)
                PackValue(scratch, row.get(), c, kinds[size_t(c)], numericAsText);
            take();
            continue;
        }
        // The rows' end; what follows it is the finish's to take.
        if (status == PGRES_TUPLES_OK)
            return TPgRead::Done;
        if (error)
            *error = ErrorOf(conn, row.get(), QCoreApplication::translate("QPSQLResult", "Unable to get result"));
        return TPgRead::Failed;
    }
}

QString PgPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

qint64 PgExecute(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QSqlError* error)
{
    PGconn* conn = Connection(db);
    if (!conn) {
        *error = QSqlError(QStringLiteral("not a PostgreSQL connection"), {}, QSqlError::ConnectionError);
        return -1;
    }
    const TResult r = Run(conn, sql, values, 0);
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        *error = ErrorOf(conn, r.get(), QStringLiteral("Unable to execute statement"));
        return -1;
    }
    const char* affected = PQcmdTuples(r.get());
    return affected && *affected ? QByteArray(affected).toLongLong() : 0;
}

bool PgReadBytes(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QByteArray* bytes,
                 bool* found, QSqlError* error)
{
    *found = false;
    bytes->clear();
    PGconn* conn = Connection(db);
    if (!conn) {
        *error = QSqlError(QStringLiteral("not a PostgreSQL connection"), {}, QSqlError::ConnectionError);
        return false;
    }
    // The value comes in pieces, row by row (one statement, so one snapshot
    // of it), each copied into its place in the one array the caller gets:
    // libpq never holds more than a piece or two of it.
    const QString pieces = QStringLiteral(
        "SELECT octet_length(q.b), substring(q.b FROM s FOR %1) FROM (SELECT * FROM (%2) AS r LIMIT 1) AS q(b) "
        "CROSS JOIN LATERAL generate_series(1, greatest(octet_length(q.b), 1), %1) AS s ORDER BY s");
    const TParams p(values);
    const QByteArray statement = PgPlaceholders(pieces.arg(kPiece).arg(sql)).toUtf8();
    if (!PQsendQueryParams(conn, statement.constData(), int(values.size()), p.types.data(), p.pointers.data(),
                           p.lengths.data(), p.formats.data(), 1)
        || !PQsetSingleRowMode(conn)) {
        *error = ErrorOf(conn, nullptr, QStringLiteral("Unable to execute statement"));
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
        return false;
    }
    bool ok = true;
    qint64 at = 0;
    while (PGresult* raw = PQgetResult(conn)) {
        const TResult r(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE && ok) {
            // A null value still comes as one row, its length and piece null
            // (libpq hands a null over as an empty text, so there is no
            // length to read): nothing is stored.
            if (PQgetisnull(raw, 0, 0) || PQgetisnull(raw, 0, 1) || PQgetlength(raw, 0, 0) != 4)
                continue;
            if (!*found) {
                // the whole length, from the first piece's row
                *found = true;
                *bytes = QByteArray(qFromBigEndian<qint32>(PQgetvalue(raw, 0, 0)), Qt::Uninitialized);
            }
            const int length = PQgetlength(raw, 0, 1);
            if (at + length > bytes->size()) {
                *error = QSqlError(QStringLiteral("the value changed while it was read"), {}, QSqlError::UnknownError);
                ok = false;
                continue;
            }
            memcpy(bytes->data() + at, PQgetvalue(raw, 0, 1), size_t(length));
            at += length;
        } else if (status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE) {
            *error = ErrorOf(conn, raw, QStringLiteral("Unable to execute statement"));
            ok = false;
        }
    }
    if (ok && *found && at != bytes->size()) {
        *error = QSqlError(QStringLiteral("the value changed while it was read"), {}, QSqlError::UnknownError);
        ok = false;
    }
    if (!ok) {
        bytes->clear();
        *found = false;
    }
    return ok;
}

TPgCopyIn::TPgCopyIn(const QSqlDatabase& db) : m_conn(Connection(db)) {}

TPgCopyIn::~TPgCopyIn()
{
    if (m_running)
        Finish("copy abandoned");
}

bool TPgCopyIn::Begin(const QString& copySql)
{
    if (!m_conn) {
        m_error = QStringLiteral("not a PostgreSQL connection");
        return false;
    }
    const TResult r(PQexec(m_conn, copySql.toUtf8().constData()));
    if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN) {
        m_error = ErrorOf(m_conn, r.get(), {}).databaseText();
        return false;
    }
    m_running = true;
    return true;
}

bool TPgCopyIn::Put(const char* data, qsizetype size)
{
    constexpr qsizetype kPiece = 1 << 20;
    for (qsizetype done = 0; done < size; done += kPiece) {
        const int piece = int(qMin(kPiece, size - done));
        if (PQputCopyData(m_conn, data + done, piece) != 1) {
            m_error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            Finish("copy failed");
            return false;
        }
    }
    return true;
}

bool TPgCopyIn::End() { return Finish(nullptr); }

bool TPgCopyIn::Finish(const char* failure)
{
    m_running = false;
    bool ok = PQputCopyEnd(m_conn, failure) == 1;
    if (!ok)
        m_error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    // Every result of the copy is taken, so that the connection is free again.
    while (PGresult* raw = PQgetResult(m_conn)) {
        const TResult r(raw);
        if (PQresultStatus(raw) != PGRES_COMMAND_OK) {
            if (ok && !failure)
                m_error = QString::fromUtf8(PQresultErrorMessage(raw)).trimmed();
            ok = false;
        }
    }
    return ok && !failure;
}

bool PgSessionEnded(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return true;
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return false; // a statement of its own is running
    // The server's last words and the end of the stream can come in two reads.
    for (int i = 0; i < 2; ++i)
        if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK)
            return true;
    return false;
}

int PgServerVersion(const QSqlDatabase& db)
{
    PGconn* conn = Connection(db);
    return conn ? PQserverVersion(conn) : 0;
}
