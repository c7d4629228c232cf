/*
 * Joins extra writes to a data set's record write, and reads and stores single blob values by key.
 * TQZJoinedWrite replaces the data set's OnUpdateRecord with a handler that has the record written
 * first and then calls extra; its destructor puts the earlier handler back. The blob functions
 * build their SQL from checked names and send it through the Pg calls on PostgreSQL and through
 * Run elsewhere.
 */
#include "QZJoinedWriteUnit.h"

#include "QZBind.h"
#include "QZDialect.h"
#include "QZPgLink.h"
#include "QZQueryUnit.h"
#include "QZTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <stdexcept>

TQZJoinedWrite::TQZJoinedWrite(TQZDataSet* dataSet, TExtraWrite extra)
    : m_dataSet(dataSet), m_previous(dataSet ? dataSet->OnUpdateRecord : TQZDataSet::TUpdateRecordEvent{})
{
    if (!dataSet)
        return;
    // Refused before the handler is replaced, so the throw leaves the data set as it was.
    if (auto* query = qobject_cast<TQZQuery*>(dataSet); query && (query->ApplyBySQL || query->SqlType == urStandard))
        throw std::logic_error("a joined write needs the query's own writers");
    dataSet->OnUpdateRecord = [this, extra = std::move(extra), previous = m_previous](
                                  TQZDataSet& ds, TUpdateKind kind, TUpdateAction& action) {
        if (previous) {
            previous(ds, kind, action);
        } else {
            ds.ApplyThroughWriters(kind);
            action = TUpdateAction::Applied;
        }
        // A previous handler may end with another action; extra then does not run, as the record
        // was not applied.
        if (action != TUpdateAction::Applied)
            return;
        try {
            extra(ds, kind);
        } catch (...) {
            // Noted before the exception goes on to the caller, so Failed can tell an error in
            // extra from one in the record's own write.
            m_failed = true;
            throw;
        }
    };
}

TQZJoinedWrite::~TQZJoinedWrite()
{
    // Each object puts back the handler it found, so several on one data set must be destroyed in
    // reverse order of creation. The pointer is null when the data set went first.
    if (m_dataSet)
        m_dataSet->OnUpdateRecord = m_previous;
}

namespace {

void CheckNames(const QString& table, const QString& keyColumn, const QString& blobColumn)
{
    // Names cannot be bound as parameters and go into the SQL text itself, hence the check; values
    // are bound.
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(keyColumn) || !IsSafeIdentifier(blobColumn))
        throw EDataSetError(QStringLiteral("表名或列名不正确"));
}

// Runs one statement; on failure raises, keeping the statement until the
// transaction is over.
std::shared_ptr<QSqlQuery> Run(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    auto q = std::make_shared<QSqlQuery>(link.Handle());
    q->setForwardOnly(true);
    if (!link.Exec(*q, sql, params)) {
        const QSqlError error = q->lastError();
        TQZTransaction::KeepUntilEnd(link, q);
        throw EDatabaseError(error, link.Backend(), sql);
    }
    return q;
}

} // namespace

QByteArray ReadBlob(TQZDatabase& link, const QString& table, const QString& keyColumn, const QString& key,
                    const QString& blobColumn)
{
    CheckNames(table, keyColumn, blobColumn);
    return ReadBytes(link, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(blobColumn, table, keyColumn), {key});
}

QByteArray ReadBytes(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    if (link.Backend() == TBackend::PostgreSQL) {
        QByteArray bytes;
        bool found = false;
        QSqlError error;
        if (!PgReadBytes(link.Handle(), sql, params, &bytes, &found, &error))
            throw EDatabaseError(error, link.Backend(), sql);
        return bytes;
    }
    auto q = Run(link, sql, params);
    return q->next() ? q->value(0).toByteArray() : QByteArray();
}

void StoreBlob(TQZDatabase& link, const QString& table, const QString& keyColumn, const QString& key,
               const QString& blobColumn, const QByteArray& bytes)
{
    CheckNames(table, keyColumn, blobColumn);
    // An empty body is stored as an empty value, not as null: the row exists.
    const QVariant body = QVariant(bytes.isNull() ? QByteArray("") : bytes);
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, blobColumn, keyColumn);
    // The placeholders are in a different order here: the update binds body then key, the insert
    // key then body.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, keyColumn, blobColumn);
    if (link.Backend() == TBackend::PostgreSQL) {
        // The body goes as a binary value: QtSql would write it into the
        // statement as escaped text.
        QSqlError error;
        QString statement = update;
        qint64 rows = PgExecute(link.Handle(), update, {body, key}, &error);
        // Zero rows means the key is not there yet. A negative count is a failure: it skips the
        // insert, and the error names the statement that ran last.
        if (rows == 0) {
            statement = insert;
            rows = PgExecute(link.Handle(), insert, {key, body}, &error);
        }
        if (rows < 0)
            throw EDatabaseError(error, link.Backend(), statement);
        return;
    }
    auto updated = Run(link, update, {body, key});
    // Run raises on failure, so reaching this test without an affected row leads to the insert.
    if (RowsAffected(*updated) > 0)
        return;
    Run(link, insert, {key, body});
}
