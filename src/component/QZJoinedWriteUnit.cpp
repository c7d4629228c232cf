#include "QZJoinedWriteUnit.h"

#include "QZBind.h"
#include "QZDialect.h"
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
        if (action != TUpdateAction::Applied)
            return;
        try {
            extra(ds, kind);
        } catch (...) {
            m_failed = true;
            throw;
        }
    };
}

TQZJoinedWrite::~TQZJoinedWrite()
{
    if (m_dataSet)
        m_dataSet->OnUpdateRecord = m_previous;
}

namespace {

void CheckNames(const QString& table, const QString& keyColumn, const QString& blobColumn)
{
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(keyColumn) || !IsSafeIdentifier(blobColumn))
        throw EDataSetError(QStringLiteral("表名或列名不正确"));
}

// Runs one statement; on failure raises, keeping the statement until the
// transaction is over.
std::shared_ptr<QSqlQuery> Run(TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    auto q = std::make_shared<QSqlQuery>(link.Handle());
    q->setForwardOnly(true);
    bool ok = q->prepare(sql);
    if (ok) {
        BindValues(*q, params);
        ok = q->exec();
    }
    if (!ok) {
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
    auto q = Run(link,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(blobColumn, table, keyColumn), {key});
    return q->next() ? q->value(0).toByteArray() : QByteArray();
}

void StoreBlob(TQZDatabase& link, const QString& table, const QString& keyColumn, const QString& key,
               const QString& blobColumn, const QByteArray& bytes)
{
    CheckNames(table, keyColumn, blobColumn);
    // An empty body is stored as an empty value, not as null: the row exists.
    const QVariant body = QVariant(bytes.isNull() ? QByteArray("") : bytes);
    auto update = Run(link, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, blobColumn, keyColumn),
                      {body, key});
    if (update->numRowsAffected() > 0)
        return;
    Run(link, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, keyColumn, blobColumn), {key, body});
}
