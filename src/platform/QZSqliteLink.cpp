#include "QZSqliteLink.h"

#include "QZBind.h"
#include "QZPackedRows.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

sqlite3_stmt* StatementOf(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

bool AllAscii(const unsigned char* text, int n)
{
    for (int i = 0; i < n; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

// One value of the current row, as QtSql's value of it packs: an integer as
// a whole number, a real as a double, a text as its characters, bytes as
// they are (a zero-length value as empty, not null), a null as null.
void PackValue(std::string& out, sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: QZRows::PutInteger(out, sqlite3_column_int64(stmt, column)); return;
    case SQLITE_FLOAT: QZRows::PutReal(out, sqlite3_column_double(stmt, column)); return;
    case SQLITE_NULL: QZRows::PutNull(out); return;
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, column);
        QZRows::PutBytes(out, static_cast<const char*>(data), size_t(sqlite3_column_bytes(stmt, column)));
        return;
    }
    default: break;
    }
    // A text: most are plain ASCII and taken as SQLite holds them; any other
    // is read as UTF-16, as QtSql reads every text.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int n = sqlite3_column_bytes(stmt, column);
    if (text && AllAscii(text, n)) {
        QZRows::PutAscii(out, reinterpret_cast<const char*>(text), size_t(n));
        return;
    }
    const void* wide = sqlite3_column_text16(stmt, column);
    const int bytes = sqlite3_column_bytes16(stmt, column);
    QZRows::PutText(out, static_cast<const char16_t*>(wide), wide ? size_t(bytes) / 2 : 0);
}

// The statement of a forward-only SELECT on SQLite that QtSql has stepped
// once, for the row it gave; null when the query is no such read (or not
// one of `columns` columns).
sqlite3_stmt* StatementInRows(QSqlQuery& query, int columns)
{
    if (!query.isActive() || !query.isSelect() || !query.isForwardOnly())
        return nullptr;
    sqlite3_stmt* stmt = StatementOf(query);
    if (!stmt || !sqlite3_stmt_busy(stmt) || sqlite3_column_count(stmt) != columns)
        return nullptr;
    return stmt;
}

// Steps the statement to its end, `row` taking each row.
template <typename TRow>
TSqliteRead StepRest(sqlite3_stmt* stmt, QSqlError* error, const TRow& row)
{
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return TSqliteRead::Done;
        if (rc != SQLITE_ROW) {
            // As QtSql reports a row it cannot fetch: a generic error is
            // made specific by the reset.
            const bool generic = rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT;
            const int code = generic ? sqlite3_reset(stmt) : rc;
            sqlite3* db = sqlite3_db_handle(stmt);
            const QString text = db ? QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(db))) : QString();
            if (error)
                *error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), text,
                                   QSqlError::ConnectionError, QString::number(code));
            if (!generic)
                sqlite3_reset(stmt);
            return TSqliteRead::Failed;
        }
        row();
    }
}

} // namespace

TSqliteRead SqliteReadRest(QSqlQuery& query, int columns, std::string& scratch, const std::function<void()>& take,
                           QSqlError* error)
{
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::HighPrecision && policy != QSql::LowPrecisionDouble)
        return TSqliteRead::NotHere;
    // QtSql has stepped the statement once, for the row it gave; a statement
    // not in the middle of its rows (or of another width) is not taken over.
    sqlite3_stmt* stmt = StatementInRows(query, columns);
    if (!stmt)
        return TSqliteRead::NotHere;
    return StepRest(stmt, error, [&] {
        scratch.clear();
        for (int c = 0; c < columns; ++c)
            PackValue(scratch, stmt, c);
        take();
    });
}

TSqliteRead SqliteReadTextsRest(QSqlQuery& query, int columns, const std::function<void(const QStringView* texts)>& take,
                                QSqlError* error)
{
    sqlite3_stmt* stmt = StatementInRows(query, columns);
    if (!stmt)
        return TSqliteRead::NotHere;
    std::vector<QStringView> texts(size_t(std::max(0, columns)));
    // Plain ASCII texts are widened here, in buffers kept from row to row;
    // any other is read as UTF-16 from SQLite.
    std::vector<std::u16string> widened(texts.size());
    return StepRest(stmt, error, [&] {
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            const int n = sqlite3_column_bytes(stmt, c);
            if (!text) {
                texts[size_t(c)] = QStringView();
            } else if (AllAscii(text, n)) {
                std::u16string& w = widened[size_t(c)];
                w.resize(size_t(n));
                for (int i = 0; i < n; ++i)
                    w[size_t(i)] = char16_t(text[i]);
                texts[size_t(c)] = QStringView(w.data(), n);
            } else {
                const void* wide = sqlite3_column_text16(stmt, c);
                texts[size_t(c)] = QStringView(static_cast<const char16_t*>(wide), sqlite3_column_bytes16(stmt, c) / 2);
            }
        }
        take(texts.data());
    });
}

// --- writes -----------------------------------------------------------------------------

namespace {

// The write last run straight on its statement (its QtSql query is inactive).
sqlite3_stmt* g_lastWrite = nullptr;

// As QtSql's binding takes a value for null.
bool BindsNull(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    default: return false;
    }
}

bool BoundHere(const QVariant& v)
{
    if (BindsNull(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// One value at its place, as QtSql binds it (the values stay alive until the
// statement has run).
int BindAt(sqlite3_stmt* stmt, int place, const QVariant& v, std::string& ascii)
{
    if (BindsNull(v))
        return sqlite3_bind_null(stmt, place);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        const char16_t* chars = reinterpret_cast<const char16_t*>(s.constData());
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n && chars[i] < 0x80)
            ++i;
        if (i < n)
            return sqlite3_bind_text16(stmt, place, chars, int(n * 2), SQLITE_STATIC);
        ascii.assign(size_t(n), '\0');
        for (qsizetype k = 0; k < n; ++k)
            ascii[size_t(k)] = char(chars[k]);
        return sqlite3_bind_text(stmt, place, ascii.data(), int(n), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(stmt, place, b.constData(), int(b.size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt, place, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, place, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(stmt, place, v.toDouble());
    default: return SQLITE_MISUSE;
    }
}

} // namespace

TSqliteWrite SqliteRunWrite(QSqlQuery& query, const QVariantList& values)
{
    sqlite3_stmt* stmt = StatementOf(query);
    if (!stmt || sqlite3_column_count(stmt) != 0 || sqlite3_stmt_busy(stmt)
        || sqlite3_bind_parameter_count(stmt) != int(values.size()))
        return TSqliteWrite::NotHere;
    QVarLengthArray<QVariant, 64> bound;
    bound.reserve(values.size());
    for (const QVariant& v : values) {
        bound.append(BoundValue(v));
        if (!BoundHere(bound.back()))
            return TSqliteWrite::NotHere;
    }
    sqlite3* db = sqlite3_db_handle(stmt);
    sqlite3_reset(stmt);
    std::string ascii;
    int rc = SQLITE_OK;
    for (int i = 0; i < int(bound.size()) && rc == SQLITE_OK; ++i)
        rc = BindAt(stmt, i + 1, bound[i], ascii);
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(stmt);
        return TSqliteWrite::NotHere; // nothing ran: QtSql binds it and says what is wrong
    }
    const bool inTransaction = !sqlite3_get_autocommit(db);
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // Bound texts and bytes belong to the caller's values: let go of them.
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        g_lastWrite = stmt;
        return TSqliteWrite::Done;
    }
    g_lastWrite = nullptr;
    return inTransaction && sqlite3_get_autocommit(db) ? TSqliteWrite::RefusedEndingTransaction : TSqliteWrite::Refused;
}

bool SqliteBegin(const QSqlQuery& query)
{
    sqlite3_stmt* stmt = StatementOf(query);
    return stmt && sqlite3_exec(sqlite3_db_handle(stmt), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteRollback(const QSqlQuery& query)
{
    if (sqlite3_stmt* stmt = StatementOf(query))
        sqlite3_exec(sqlite3_db_handle(stmt), "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqliteRowsAffected(const QSqlQuery& query)
{
    if (!query.isActive() && g_lastWrite) {
        sqlite3_stmt* stmt = StatementOf(query);
        if (stmt && stmt == g_lastWrite)
            return sqlite3_changes(sqlite3_db_handle(stmt));
    }
    return query.numRowsAffected();
}

// --- a statement of its own ---------------------------------------------------------------

namespace {
sqlite3* ConnectionOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

// The statements kept of each connection (of this thread, as its
// connections are), the oldest first.
constexpr size_t kKeptStatements = 32;
thread_local std::map<sqlite3*, std::vector<std::pair<QString, std::unique_ptr<TSqliteStatement>>>> t_kept;
} // namespace

TSqliteStatement& SqliteKeptStatement(const QSqlDatabase& db, const QString& sql)
{
    auto& kept = t_kept[ConnectionOf(db)];
    // The one found goes last, so that the statements a group takes one
    // after another are not given up for each other.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->first == sql) {
            TSqliteStatement& statement = *it->second;
            std::rotate(it, it + 1, kept.end());
            return statement;
        }
    auto statement = std::make_unique<TSqliteStatement>(db, sql);
    if (!statement->Prepared()) {
        // Not kept: what it names may be there next time.
        thread_local std::unique_ptr<TSqliteStatement> failed;
        failed = std::move(statement);
        return *failed;
    }
    if (kept.size() >= kKeptStatements)
        kept.erase(kept.begin());
    kept.emplace_back(sql, std::move(statement));
    return *kept.back().second;
}

void SqliteForgetStatements(const QSqlDatabase& db)
{
    if (sqlite3* connection = ConnectionOf(db))
        t_kept.erase(connection);
}

TSqliteStatement::TSqliteStatement(const QSqlDatabase& db, const QString& sql)
{
    m_db = ConnectionOf(db);
    if (!m_db) {
        m_error = QSqlError(QStringLiteral("no SQLite connection"), {}, QSqlError::ConnectionError);
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr); rc != SQLITE_OK)
        Fail(rc);
}

TSqliteStatement::~TSqliteStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

bool TSqliteStatement::Binds(const QVariantList& values)
{
    for (const QVariant& v : values)
        if (!BoundHere(BoundValue(v)))
            return false;
    return true;
}

bool TSqliteStatement::Fail(int rc)
{
    m_error = QSqlError(QString::fromUtf8(sqlite3_errmsg(m_db)), QStringLiteral("Unable to execute statement"),
                        QSqlError::StatementError, QString::number(sqlite3_extended_errcode(m_db) ? sqlite3_extended_errcode(m_db) : rc));
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    return false;
}

bool TSqliteStatement::Run(const QVariantList& values, const std::function<void(const QStringList& row)>& take)
{
    if (!m_stmt)
        return false;
    m_error = QSqlError();
    m_changes = 0;
    m_unbound = false;
    sqlite3_reset(m_stmt);
    if (sqlite3_bind_parameter_count(m_stmt) != int(values.size()))
        return Fail(SQLITE_RANGE);
    std::vector<QVariant> bound;
    bound.reserve(size_t(values.size()));
    std::vector<std::string> ascii(size_t(values.size()));
    for (int i = 0; i < int(values.size()); ++i) {
        bound.push_back(BoundValue(values[i]));
        if (!BoundHere(bound.back())) {
            m_unbound = true;
            return Fail(SQLITE_MISUSE);
        }
        if (const int rc = BindAt(m_stmt, i + 1, bound.back(), ascii[size_t(i)]); rc != SQLITE_OK)
            return Fail(rc);
    }
    const int columns = sqlite3_column_count(m_stmt);
    QStringList row;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        row.clear();
        for (int c = 0; c < columns; ++c) {
            const void* text = sqlite3_column_text16(m_stmt, c);
            row << (text ? QString::fromUtf16(static_cast<const char16_t*>(text), sqlite3_column_bytes16(m_stmt, c) / 2)
                         : QString());
        }
        if (take)
            take(row);
    }
    if (rc != SQLITE_DONE)
        return Fail(rc);
    m_changes = sqlite3_changes(m_db);
    sqlite3_reset(m_stmt);
    // Bound texts and bytes belong to the caller's values: let go of them.
    sqlite3_clear_bindings(m_stmt);
    return true;
}
