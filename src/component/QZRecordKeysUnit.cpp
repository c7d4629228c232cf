/*
 * Draws record keys built from a prefix and a second of the server's clock, in two ways.
 * NextStampKey makes a single key and reads the stored keys of each second it tries, while
 * TBulkRecordKeys holds on to one stamp, counts suffixes under it and reads stored stamps an hour
 * at a time. Neither reserves a key in the database, so a caller of NextStampKey needs the lock
 * named by StampKeyLockName to keep the key free until its insert.
 */
#include "QZRecordKeysUnit.h"

#include "QZClock.h"
#include "QZDataSet.h"
#include "QZDialect.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"

#include <QSet>

#include <stdexcept>

namespace {

const QString kStampFormat = QStringLiteral("yyMMddHHmmss");

QDateTime ServerSecond(TQZDatabase& db)
{
    QDateTime t = ServerClockNow(db);
    // Without a valid server time the local clock stands in.
    if (!t.isValid())
        t = LocalNow();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

} // namespace

QString NextStampKey(TQZDatabase& db, const QString& table, const QString& field, const QString& prefix,
                     const QString& taken)
{
    const QString base = prefix + SessionComputerID;
    QDateTime stamp;
    // With base "T12" and taken "T12240305101530A" the twelve characters after the base are read,
    // "20" is put in front to fix the century, and the search resumes at 2024-03-05 10:15:30. The
    // suffix plays no part; a remainder that is no date falls through to the clock.
    if (taken.startsWith(base))
        stamp = QDateTime::fromString(QStringLiteral("20") + taken.mid(base.size(), kStampFormat.size()),
                                      QStringLiteral("yyyyMMddHHmmss"));
    if (!stamp.isValid())
        stamp = ServerSecond(db);
    const bool checked = IsSafeIdentifier(table) && IsSafeIdentifier(field);
    const TColumnDef* column = CatalogueColumn(table, field);
    // Zero means the length is not known, and suffixes are then not limited by width.
    const int width = column ? column->Length : 0;
    static const QString suffixes = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The clock is not waited for: a second whose keys are all taken gives
    // way to the next one.
    for (int second = 0; second < 86400; ++second, stamp = stamp.addSecs(1)) {
        const QString head = base + stamp.toString(kStampFormat);
        QSet<QString> stored;
        // Counted as stored even if the query below does not return it, so the same key is not
        // drawn twice.
        if (!taken.isEmpty())
            stored.insert(taken.toUpper());
        if (checked) {
            QVariantList bounds;
            const QString range = db.Dialect().BoundPrefixRange(field, head, &bounds);
            auto q = OpenADOQuery(db, QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(field, table) + range, bounds);
            for (bool more = q->isValid(); more; more = q->next())
                stored.insert(q->value(0).toString().trimmed().toUpper());
        }
        if (!stored.contains(head))
            return head;
        // A suffix needs one spare character: a head of 15 in a column of 15 skips this loop and
        // moves on a second.
        for (int i = 0; i < int(suffixes.size()) && (width <= 0 || head.size() < width); ++i)
            if (!stored.contains(head + suffixes.at(i)))
                return head + suffixes.at(i);
    }
    throw std::runtime_error("no free record key");
}

std::pair<QString, QString> StampKeyLockName(const QString& table, const QString& field, const QString& prefix)
{
    return {table, field + QLatin1Char('/') + prefix + SessionComputerID};
}

TBulkRecordKeys::TBulkRecordKeys(TQZDataSet& target, const QString& table, const QString& field, const QString& prefix,
                                 int firstSuffix)
    : m_target(target), m_table(table), m_field(field), m_prefix(prefix)
{
    // Both names are joined into the SQL text of Taken; only the values are bound.
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(field))
        throw std::invalid_argument("record keys of a table or column that is no plain name");
    const TColumnDef* column = CatalogueColumn(table, field);
    if (column && column->Length > 0) {
        const int digits = column->Length - int(prefix.size()) - int(kStampFormat.size());
        if (digits < 1)
            throw std::invalid_argument("record keys that do not fit their column");
        // Five spare characters still give 1000 suffixes, as three digits are the limit.
        m_perStamp = digits >= 3 ? 1000 : digits == 2 ? 100 : 10;
    }
    m_first = firstSuffix % m_perStamp;
    m_stamp = ServerSecond(target.Database());
}

QString TBulkRecordKeys::Next()
{
    // The first call tests the starting stamp itself; a used-up stamp is left before testing.
    if (m_used < 0 || m_used >= m_perStamp) {
        if (m_used >= m_perStamp)
            m_stamp = m_stamp.addSecs(1);
        while (Taken(Head()))
            m_stamp = m_stamp.addSecs(1);
        m_used = 0;
        m_head = Head();
    }
    // Starting at 998 of 1000 the suffixes run 998, 999, 0, 1, so none repeats within the stamp.
    return m_head + QString::number((m_first + m_used++) % m_perStamp);
}

QString TBulkRecordKeys::Head() const { return m_prefix + m_stamp.toString(kStampFormat); }

bool TBulkRecordKeys::Taken(const QString& head) const
{
    // One read for the hour of the stamp, not one for each stamp tried.
    const QString hour = head.left(m_prefix.size() + 8);
    if (hour != m_hourRead) {
        m_storedHeads.clear();
        QVariantList bounds;
        const QString sql = QStringLiteral("SELECT ") + m_field + QStringLiteral(" FROM ") + m_table
                            + QStringLiteral(" WHERE ") + m_target.Database().Dialect().BoundPrefixRange(m_field, hour, &bounds);
        auto q = OpenADOQuery(m_target.Database(), sql, bounds);
        for (bool more = q->isValid(); more; more = q->next())
            m_storedHeads.insert(q->value(0).toString().left(head.size()));
        m_hourRead = hour;
    }
    return m_storedHeads.contains(head);
}
