/*
 * Keeps the rows of repeated queries in memory and hands them out as shared, read-only TQZRows.
 * SessionRows looks up the connection, statement and parameters, and runs the query only if
 * nothing is kept or the stamp of the tables has changed. The store is one static table without a
 * lock, so calls must not overlap between threads.
 */
#include "QZSessionRows.h"

#include "QZDbError.h"
#include "QZTableChanges.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QSqlField>

namespace {

struct TKept {
    quint64 Stamp = 0;
    std::shared_ptr<const TQZRows> Rows;
};

// Enough for every window's layouts and rights; a session that reads more
// starts again.
constexpr int kMaxKept = 512;

QHash<QByteArray, TKept>& Kept()
{
    static QHash<QByteArray, TKept> kept;
    return kept;
}

QByteArray KeyOf(const TQZDatabase& link, const QString& sql, const QVariantList& params)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << link.Handle().connectionName() << sql << params;
    return key;
}

bool IsNumeric(const QSqlField& f)
{
    const int type = f.metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float;
}

} // namespace

// Names were put in upper case when the rows were read; of duplicates the first is found.
int TQZRows::Column(const QString& name) const { return int(m_names.indexOf(name.toUpper())); }

// A column of -1, as Column returns for an unknown name, gives an invalid QVariant here, but the
// row must exist.
QString TQZRows::Text(int row, int column) const
{
    return VariantToText(Value(row, column), column >= 0 && column < m_numeric.size() && m_numeric.at(column));
}

std::shared_ptr<const TQZRows> SessionRows(TQZDatabase& link, const QString& sql, const QVariantList& params,
                                           const QStringList& tables)
{
    const QByteArray key = KeyOf(link, sql, params);
    // Taken before the query runs: a write during the read then leaves an older stamp on the rows,
    // and the next call reads again.
    const quint64 stamp = QZTableChanges::Stamp(tables);
    auto& kept = Kept();
    const auto found = kept.constFind(key);
    if (found != kept.constEnd() && found->Stamp == stamp)
        return found->Rows;

    QSqlQuery q(link.Handle());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!link.Exec(q, sql, params))
        throw EDatabaseError(q.lastError(), link.Backend(), sql);
    auto rows = std::make_shared<TQZRows>();
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c) {
        rows->m_names << record.fieldName(c).toUpper();
        rows->m_numeric << IsNumeric(record.field(c));
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        rows->m_rows << row;
    }
    // next() returns false at the end and on an error alike; checking before the insert keeps a
    // partial result out of the store.
    if (q.lastError().isValid())
        throw EDatabaseError(q.lastError(), link.Backend(), sql);
    // The whole table goes at once. Callers still holding rows keep them through their shared_ptr.
    if (kept.size() >= kMaxKept)
        kept.clear();
    kept.insert(key, {stamp, rows});
    return rows;
}

void ForgetSessionRows() { Kept().clear(); }
