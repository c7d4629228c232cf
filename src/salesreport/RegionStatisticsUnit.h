#pragma once
// The regional statistics of the report family: for the node chosen in the
// region tree, one row for the records of the rooms attached to the node
// itself and one row for each child region with everything below it (at the
// root "G001": one row per project the user may see), each with a count and
// exact sums. Regions without records get no row; the node's own row comes
// first, then the children in their ORDER_ID order.
//
// The routine is written once; each statistics window describes what it
// counts (TRegionStatistics) and calls it with its node and find condition:
//
//     TRegionStatistics money;
//     money.ResultSql = "SELECT  *  FROM  QZ_SUM_PAY_MONEY_TABLE WHERE REGION_RECORD_ID = 'REGION_RECORD_ID'";
//     money.From = "QZ_ROOM_PAY_MONEY_TABLE A,QZ_ROOM_TABLE B";
//     money.Join = "A.ROOM_RECORD_ID = B.ROOM_RECORD_ID";
//     money.CountColumn = "MONEY_NUMBER";  money.CountExpr = "A.ROOM_RECORD_ID";
//     money.Measures = {{"PAY_ROOM_MONEY", "A.PAY_ROOM_MONEY"}};
//     RunRegionStatistics(*Query, money, {NodeID, NodeName, FindCondition, Rights.Currency}, QZThread);
//
// One grouped statement per run computes every row: the rows are grouped by
// the room's region id cut to the length of a child's id, which is the
// node's own id for the rooms attached to the node and the child's id for
// everything below a child; the groups are then matched with the list of
// children. Sums are exact on both back-ends (TSqlDialect::ExactSum, at the
// scale of the result's column).
//
// The result is the window's query opened on a layout table with a
// condition no row meets; the rows are posted into it only (LocalPost) and
// never reach the database, so no workstation's rows mix with another's. A
// failed run leaves the result empty and passes the error on: a partial
// result would print as a complete one.
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"

#include <vector>

class TQZThread;
class TSqlDialect;

// One summed column: the result's column (its scale is the sum's; Scale
// overrides it) and the value summed, a missing value counting as 0.
struct TStatisticsMeasure {
    QString Column;
    QString Expr;
    int Scale = -1;
};

// What a statistics window counts.
struct TRegionStatistics {
    // Opens the empty result on the layout table.
    QString ResultSql;
    // The tables, the room table among them under RoomAlias, and their join
    // condition (empty: none).
    QString From;
    QString Join;
    QString RoomAlias = QStringLiteral("B");
    // The count column of the result and what it counts.
    QString CountColumn;
    QString CountExpr;
    std::vector<TStatisticsMeasure> Measures;
};

// The node and the condition of one run.
struct TStatisticsRun {
    QString NodeID;
    QString NodeName;
    TSqlCondition Find;
    // The window's management right, which exempts from project rights.
    bool CurrencyRight = false;
};

// The key column of the grouped statement.
inline const QString kStatisticsKey = QStringLiteral("QZ_REGION_KEY");

// The grouped statement of a run: the key, the count and the sums of every
// region of the node, restricted to the node's sub-tree (at the root to the
// user's projects while project rights are in force for him) and the find
// condition. Measures without a scale are summed with 2 decimals.
TBoundSQL RegionStatisticsStatement(const TRegionStatistics& what, const TStatisticsRun& run, const TSqlDialect& dialect);
// The regions listed for a node: its children by ORDER_ID; at the root the
// projects (the user's own while project rights are in force for him).
TBoundSQL StatisticsRegionList(const TStatisticsRun& run);

// Runs the statistics into `result` (closed and reopened on what.ResultSql).
// The progress window, when given, shows "正在统计......" meanwhile.
void RunRegionStatistics(TQZQuery& result, const TRegionStatistics& what, const TStatisticsRun& run,
                         TQZThread* progress = nullptr);

// The rooms a result row's drill-down lists: the row of the node itself
// counts the rooms attached to the node only (alias.REGION_RECORD_ID = the
// node), a child's row everything below the child.
TSqlCondition StatisticsRowRegion(const QString& rowRegion, const QString& statisticsNode,
                                  const QString& alias = QStringLiteral("B"));
