/*
 * Turns a position in the reminder list and a given day into an inclusive date range, and that
 * range into an SQL condition with bound dates. An invalid date stands for an open bound, and the
 * condition builder picks its operator from which bounds are valid.
 */
#include "QZAwakeRangeUnit.h"

#include "QZDialect.h"

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so Wednesday 2024-05-15 moves by 1 - 3 = -2
// days to the 13th.
QDate MondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }
QDate FirstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }
TAwakeRange Week(const QDate& day) { return {MondayOf(day), MondayOf(day).addDays(6)}; }
// Needs the first of a month: 2024-02-01 goes to 03-01 and back one day to 02-29.
TAwakeRange Month(const QDate& first) { return {first, first.addMonths(1).addDays(-1)}; }
} // namespace

const QStringList& AwakeRangeCaptions()
{
    static const QStringList captions{
        QStringLiteral("到期事务"), QStringLiteral("今日事务"), QStringLiteral("明日事务"), QStringLiteral("前日事务"),
        QStringLiteral("本周事务"), QStringLiteral("下周事务"), QStringLiteral("上周事务"), QStringLiteral("本月事务"),
        QStringLiteral("下月事务"), QStringLiteral("上月事务"), QStringLiteral("全部事务")};
    return captions;
}

TAwakeRange AwakeRange(int index, const QDate& today)
{
    // The case numbers must follow the order of the captions above.
    switch (index) {
    case 0: return {QDate(), today};
    case 1: return {today, today};
    case 2: return {today.addDays(1), today.addDays(1)};
    case 3: return {today.addDays(-1), today.addDays(-1)};
    case 4: return Week(today);
    case 5: return Week(today.addDays(7));
    case 6: return Week(today.addDays(-7));
    case 7: return Month(FirstOfMonth(today));
    // From the first of the month, so that the 31st does not skip a short month.
    case 8: return Month(FirstOfMonth(today).addMonths(1));
    case 9: return Month(FirstOfMonth(today).addMonths(-1));
    default: return {};
    }
}

TBoundSQL AwakeRangeCondition(const TAwakeRange& range, const QString& column, const TSqlDialect& dialect)
{
    const QString day = dialect.DateText(column);
    // Last is tested first, since a range without it has no condition at all.
    if (!range.Last.isValid())
        return {};
    if (!range.First.isValid())
        return {day + QStringLiteral(" <= ?"), {range.Last.toString(kDay)}};
    if (range.First == range.Last)
        return {day + QStringLiteral(" = ?"), {range.First.toString(kDay)}};
    return {day + QStringLiteral(" BETWEEN ? AND ?"), {range.First.toString(kDay), range.Last.toString(kDay)}};
}
