/*
 * Turns a statement text with "?" markers and its values into PREPARE and EXECUTE texts for a
 * PostgreSQL session, and tracks which statements that session holds. Nothing is sent from here:
 * the caller sends what Plan returns, then reports a PREPARE's outcome to Prepared and an
 * EXECUTE's error to Failed. A new text enters the cache only when Prepared hears of success, so
 * that report must come before the text is planned again. m_names and m_uses hold the same texts
 * and must change together, as each entry keeps an iterator to its place in the use list.
 */
#include "QZStatementCache.h"

#include "QZDialect.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QUuid>

namespace {

// A bound value that the driver writes as NULL (Qt's own rule: a null
// variant, or a null text, byte array, date, time or id).
bool IsNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    // In Qt 6 a variant holding a null QString is not itself null, so the held value has to be
    // asked.
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return v.toTime().isNull();
    case QMetaType::QUuid: return v.toUuid().isNull();
    default: return false;
    }
}

} // namespace

// Copies quoted stretches whole and numbers the markers between them: "a = ? AND b = '?' AND c =
// ?" becomes "a = $1 AND b = '?' AND c = $2", with a count of 2.
QString TQZStatementCache::ServerMarkers(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    const int size = int(sql.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // a literal or a quoted name, its doubled quotes inside it
            int j = i + 1;
            while (j < size) {
                if (sql.at(j) == c) {
                    if (j + 1 < size && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j ends at size, so the copy is cut at the last character and
            // the loop then stops.
            out += QStringView(sql).mid(i, std::min(j, size - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('$') && i + 1 < size && sql.at(i + 1) == QLatin1Char('$')) {
            const int end = int(sql.indexOf(QLatin1String("$$"), i + 2));
            const int last = end < 0 ? size - 1 : end + 1;
            out += QStringView(sql).mid(i, last - i + 1);
            i = last;
            continue;
        }
        if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    if (count)
        *count = n;
    return out;
}

QString TQZStatementCache::ValueList(const QSqlDatabase& db, const QVariantList& params)
{
    const QSqlDriver* driver = db.driver();
    QString list = QStringLiteral("(");
    for (int i = 0; i < params.size(); ++i) {
        QVariant v = params.at(i);
        // A lone surrogate would take the closing quote with it on the way
        // to the server's encoding.
        if (v.typeId() == QMetaType::QString && !v.toString().isNull())
            v = WithoutLoneSurrogates(v.toString());
        // The field carries the value's type even when cleared, since the driver formats by type.
        QSqlField field(QString(), v.metaType());
        if (IsNullValue(v))
            field.clear();
        else
            field.setValue(v);
        if (i > 0)
            list += QStringLiteral(", ");
        list += driver->formatValue(field);
    }
    return list + QLatin1Char(')');
}

TQZStatementCache::TPlan TQZStatementCache::Plan(const QSqlDatabase& db, const QString& sql,
                                                 const QVariantList& params, bool inTransaction)
{
    TPlan plan;
    plan.Sql = sql;
    const auto found = m_names.find(sql);
    if (found != m_names.end()) {
        // splice moves the node without invalidating iterators, so the entry's Use stays good.
        m_uses.splice(m_uses.begin(), m_uses, found->Use);
        plan.Name = found->Name;
    } else {
        plan.Name = QStringLiteral("qz_s%1").arg(++m_next);
        plan.Prepare = QStringLiteral("PREPARE ") + plan.Name + QStringLiteral(" AS ") + ServerMarkers(sql);
        if (!inTransaction) {
            // Leaves room for one more: at 500 texts one goes. Transactions skip this, so the
            // cache can outgrow kCapacity, and 520 texts then lose 21 at once.
            while (m_names.size() >= kCapacity && !m_uses.empty()) {
                const QString oldest = m_uses.back();
                m_giveUp << m_names.value(oldest).Name;
                m_names.remove(oldest);
                m_uses.pop_back();
            }
            // The driver answers with the PREPARE's result, the first.
            m_sentGiveUp = m_giveUp;
            plan.GivesUp = !m_giveUp.isEmpty();
            // The names also stay in m_giveUp, so that a failed PREPARE does not lose them.
            for (const QString& name : std::as_const(m_giveUp))
                plan.Prepare += QStringLiteral("; DEALLOCATE ") + name;
        }
    }
    plan.Execute = QStringLiteral("EXECUTE ") + plan.Name + QLatin1Char(' ') + ValueList(db, params);
    return plan;
}

void TQZStatementCache::Prepared(const TPlan& plan, bool ok)
{
    if (!ok)
        return; // nothing after the failed PREPARE ran
    for (const QString& name : std::as_const(m_sentGiveUp))
        m_giveUp.removeAll(name);
    m_sentGiveUp.clear();
    // The text goes to the front first, because the entry stores the iterator to it.
    m_uses.push_front(plan.Sql);
    m_names.insert(plan.Sql, {plan.Name, m_uses.begin()});
}

void TQZStatementCache::Failed(const TPlan& plan, const QString& errorCode)
{
    // After 26000 the server has nothing to deallocate; after 0A000 the old statement still exists
    // and its name is queued. Other errors leave the entry in place.
    if (IsStale(errorCode))
        Forget(plan.Sql, plan.Name, errorCode != QLatin1String("26000"));
}

void TQZStatementCache::Forget(const QString& sql, const QString& name, bool deallocate)
{
    // The text may since have been prepared under a newer name, which a late failure of the old
    // one must not remove.
    const auto found = m_names.find(sql);
    if (found == m_names.end() || found->Name != name)
        return;
    if (deallocate)
        m_giveUp << found->Name;
    m_uses.erase(found->Use);
    m_names.erase(found);
}

bool TQZStatementCache::IsStale(const QString& errorCode)
{
    // 26000: no such prepared statement; 0A000: cached plan must not change result type
    return errorCode == QLatin1String("26000") || errorCode == QLatin1String("0A000");
}

void TQZStatementCache::Clear()
{
    // m_next keeps counting, so names given out before are not used again.
    m_names.clear();
    m_uses.clear();
    m_giveUp.clear();
    m_sentGiveUp.clear();
}
