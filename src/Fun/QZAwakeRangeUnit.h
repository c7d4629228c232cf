#pragma once
// The date ranges of the reminders: the eleven nodes of the reminder window's
// tree (到期事务 … 全部事务) and the four of the start-up range chooser, which
// are nodes 0, 1, 4 and 7 of the same list. Every range counts from "today",
// the workstation's date as the caller reads it from the clock (LocalNow);
// weeks run from Monday to Sunday and every bound is inclusive.
#include "QZSQLUnit.h"

#include <QDate>
#include <QStringList>

class TSqlDialect;

inline constexpr int kAwakeRangeCount = 11;
// The nodes the start-up chooser offers, in its order.
inline constexpr int kAwakeStartupRanges[] = {0, 1, 4, 7};

// The captions of the nodes, in the tree's order.
const QStringList& AwakeRangeCaptions();

// The dates a node takes in: First and Last inclusive; an invalid First has
// no lower bound (到期事务), both invalid no date condition at all (全部事务).
struct TAwakeRange {
    QDate First;
    QDate Last;
};
// The range of node `index` (0 … 10) on `today`; an index outside the list
// gives the range of 全部事务.
TAwakeRange AwakeRange(int index, const QDate& today);

// The condition on a date column for the range, comparing by day, with the
// dates as bound "yyyy-MM-dd" values; empty for 全部事务.
TBoundSQL AwakeRangeCondition(const TAwakeRange& range, const QString& column, const TSqlDialect& dialect);
