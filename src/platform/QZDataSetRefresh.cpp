// The data set: taking stored values of some columns back into the current
// record, after a targeted write of those columns elsewhere.
#include "QZDataSet.h"

#include "QZBind.h"
#include "QZDialect.h"
#include "QZTransaction.h"

#include <QSqlQuery>

#include <memory>

void TQZDataSet::RefreshFields(const QStringList& names, const QString& table, const QStringList& keyFields)
{
    CheckActive();
    if (names.isEmpty())
        return;
    if (!IsSafeIdentifier(table))
        throw EDataSetError(QStringLiteral("表名“%1”不正确").arg(table));
    QList<TQZField*> fields;
    for (const QString& name : names) {
        TQZField& f = FieldByName(name);
        if (f.FieldKind() != TFieldKind::Data || !IsSafeIdentifier(name))
            throw EDataSetError(QStringLiteral("字段“%1”不是数据字段，不能刷新").arg(name));
        fields << &f;
    }
    QStringList conditions;
    QVariantList keys;
    for (const QString& key : keyFields) {
        const TQZField& f = FieldByName(key);
        if (f.FieldKind() != TFieldKind::Data || !IsSafeIdentifier(key))
            throw EDataSetError(QStringLiteral("字段“%1”不是数据字段，不能作为关键字").arg(key));
        conditions << key + QStringLiteral(" = ?");
        // The key the record is stored under, also while an edit changes it.
        keys << f.OldValue();
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(names.join(QStringLiteral(", ")), table, conditions.join(QStringLiteral(" AND ")));
    TQZDatabase& db = Database();
    const bool stored = m_state != TDataSetState::Insert && m_cursor >= 0 && m_cursor < RecordCount();
    auto q = std::make_shared<QSqlQuery>(db.Handle());
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.Exec(*q, sql, keys)) {
        const QSqlError error = q->lastError();
        TQZTransaction::KeepUntilEnd(db, q);
        throw EDatabaseError(error, db.Backend(), sql);
    }
    if (!stored || !q->next())
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, sql);
    QVector<QVariant> values;
    for (int i = 0; i < fields.size(); ++i)
        values << q->value(i);
    q->finish();
    TakeStoredValues(fields, values);
}

void TQZDataSet::TakeStoredValues(const QList<TQZField*>& fields, const QVector<QVariant>& stored)
{
    if (fields.isEmpty() || m_state == TDataSetState::Insert || m_cursor < 0 || m_cursor >= RecordCount())
        return;
    QVector<QVariant> values;
    for (int i = 0; i < fields.size(); ++i)
        values << fields[i]->Normalized(stored.value(i));
    // The row as stored, and the stored row a cached change keeps.
    auto replace = [&](const char* data) {
        QVector<QVariant> row = DecodeRow(data);
        for (int i = 0; i < fields.size(); ++i)
            row[fields[i]->m_column] = values[i];
        return Encode(row);
    };
    TRow& row = m_rows[size_t(m_cursor)];
    row.Data = replace(row.Data);
    if (const auto change = m_changes.find(row.Id); change != m_changes.end() && change->second.Old)
        change->second.Old = replace(change->second.Old);
    if (m_state == TDataSetState::Edit) {
        // The values before the edit are the refreshed row's; the fields not
        // written stay read from it.
        m_editBase = replace(m_editBase);
        m_baseReader.Reset(m_editBase, m_storedColumns);
        for (int i = 0; i < fields.size(); ++i)
            SetBufferValue(fields[i]->m_column, values[i]);
    }
    ++m_version;
    for (TQZField* f : fields)
        EmitData(f);
    EmitRowChanged(CurrentRow());
}
