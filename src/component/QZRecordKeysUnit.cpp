#include "QZRecordKeysUnit.h"

#include "QZClock.h"
#include "QZDataSet.h"
#include "QZDialect.h"
#include "QZSQLUnit.h"

#include <stdexcept>

TBulkRecordKeys::TBulkRecordKeys(TQZDataSet& target, const QString& table, const QString& field, const QString& prefix,
                                 int firstSuffix)
    : m_target(target), m_table(table), m_field(field), m_prefix(prefix), m_first(firstSuffix % 1000)
{
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(field))
        throw std::invalid_argument("record keys of a table or column that is no plain name");
    const QString now = GetSQLString(target.DatabaseName(), target.Database().Dialect().ServerDateTimeSql());
    m_stamp = QDateTime::fromString(now.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m_stamp.isValid())
        m_stamp = LocalNow();
    m_stamp.setTime(QTime(m_stamp.time().hour(), m_stamp.time().minute(), m_stamp.time().second()));
}

QString TBulkRecordKeys::Next()
{
    if (m_used < 0 || m_used >= 1000) {
        if (m_used >= 1000)
            m_stamp = m_stamp.addSecs(1);
        while (Taken(Head()))
            m_stamp = m_stamp.addSecs(1);
        m_used = 0;
    }
    return Head() + QString::number((m_first + m_used++) % 1000);
}

QString TBulkRecordKeys::Head() const { return m_prefix + m_stamp.toString(QStringLiteral("yyMMddHHmmss")); }

bool TBulkRecordKeys::Taken(const QString& head) const
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_table + QStringLiteral(" WHERE ")
                        + m_target.Database().Dialect().LikeCondition(m_field);
    return GetSQLFloat(m_target.DatabaseName(), sql, {LikeEscaped(head) + QLatin1Char('%')}) > 0;
}
