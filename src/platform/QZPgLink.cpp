#include "QZPgLink.h"

#include "QZDialect.h"

#include <QSqlDriver>
#include <QtEndian>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

constexpr Oid kByteaOid = 17;
// The size of the pieces a byte value is read in.
constexpr int kPiece = 4 << 20;

PGconn* Connection(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands the connection over as "PGconn*", which Qt names by
    // the struct behind the typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

struct TResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using TResult = std::unique_ptr<PGresult, TResultFree>;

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
