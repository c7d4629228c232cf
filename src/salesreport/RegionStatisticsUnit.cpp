/*
 * Computes one count and a set of sums per region with a single grouped statement, then matches
 * the groups in memory with an ordered list of regions. RunRegionStatistics opens the empty result
 * first, because the scales of the sums come from its columns, and then reads the groups into a
 * hash, lists the regions and appends a row for each region whose count is not zero. The list
 * decides the order and the names of the rows, and a group whose key is not listed gets no row.
 * StatisticsRowRegion goes the other way and turns a finished row into the condition of the
 * records it counted.
 */
#include "RegionStatisticsUnit.h"

#include "QZBind.h"
#include "QZDialect.h"
#include "QZThreadUnit.h"
#include "QZTreeConditionUnit.h"
#include "SalesReportFrameUnit.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kRegionList = QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE WHERE PRIOR_ID = ");
const QString kRegionOrder = QStringLiteral(" ORDER BY ORDER_ID");

struct TListedRegion {
    QString Id;
    QString Name;
};

// The count and the sums of each group, as texts, by key.
QHash<QString, QStringList> ReadGroups(TQZDatabase& link, const TBoundSQL& statement)
{
    QSqlQuery q(link.Handle());
    q.setForwardOnly(true);
    // High precision makes the driver deliver decimals as text, so an exact sum does not lose
    // digits by passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!link.Exec(q, statement.Sql, statement.Params))
        throw EDatabaseError(q.lastError(), link.Backend(), statement.Sql);
    QHash<QString, QStringList> groups;
    const int columns = q.record().count();
    while (q.next()) {
        QStringList values;
        // Column 0 is the key and becomes the hash key, so value 0 is the count and value i + 1
        // the sum of measure i; RunRegionStatistics relies on these positions.
        values.reserve(columns - 1);
        for (int c = 1; c < columns; ++c)
            values << VariantToText(q.value(c));
        groups.insert(q.value(0).toString(), values);
    }
    // A group whose sum fails ends the rows early: no group may go missing unseen.
    if (q.lastError().isValid())
        throw EDatabaseError(q.lastError(), link.Backend(), statement.Sql);
    return groups;
}

} // namespace

TBoundSQL RegionStatisticsStatement(const TRegionStatistics& what, const TStatisticsRun& run, const TSqlDialect& dialect)
{
    // A child's id is its parent's followed by three characters, so cutting
    // the room's region id to a child's length names the child a room lies
    // under, and leaves the node's own id for the rooms attached to the node.
    const int level = run.NodeID == kTreeRootID ? 0 : RegionLevel(run.NodeID);
    // The length grows by 3 per level: level 0 at the root cuts to 3 characters, a node of level 2
    // to 3 * (2 + 1) = 9.
    const QString key = dialect.Substring(what.RoomAlias + QStringLiteral(".REGION_RECORD_ID"), QStringLiteral("1"),
                                          QString::number(3 * (level + 1)));
    QStringList columns{key + QStringLiteral(" AS ") + kStatisticsKey,
                        QStringLiteral("COUNT(") + what.CountExpr + QStringLiteral(") AS ") + what.CountColumn};
    for (const TStatisticsMeasure& m : what.Measures)
        columns << dialect.ExactSum(m.Expr, m.Scale < 0 ? 2 : m.Scale) + QStringLiteral(" AS ") + m.Column;
    TSqlCondition where(what.Join);
    where &= ReportRegionFilter(run.NodeID, run.CurrencyRight, what.RoomAlias);
    where &= run.Find;
    TBoundSQL statement = WithCondition(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                            + what.From,
                                        QStringLiteral(" WHERE "), where);
    // The whole expression is repeated because standard SQL does not let GROUP BY use a column
    // alias of the SELECT list.
    statement.Sql += QStringLiteral(" GROUP BY ") + key;
    return statement;
}

TBoundSQL StatisticsRegionList(const TStatisticsRun& run)
{
    if (run.NodeID != kTreeRootID)
        return {kRegionList + QStringLiteral("?") + kRegionOrder, {run.NodeID}};
    const QString projects = kRegionList + QStringLiteral("'G001'");
    if (!ProjectRightsInForce(run.CurrencyRight))
        return {projects + kRegionOrder, {}};
    // With project rights in force the root's list is narrowed to the user's projects, and only
    // this condition brings parameters along.
    const TSqlCondition own = UserProjectsCondition(QStringLiteral("REGION_RECORD_ID"));
    return {projects + QStringLiteral(" AND ") + own.Sql + kRegionOrder, own.Params};
}

void RunRegionStatistics(TQZQuery& result, const TRegionStatistics& what, const TStatisticsRun& run, TQZThread* progress)
{
    result.CloseData();
    result.SetSQL(what.ResultSql);
    result.SetParams({});
    result.OpenData();
    if (progress) {
        progress->SetCaption(QStringLiteral("正在统计......"));
        progress->SetKind(crFind);
        progress->SetProgressBar1(false);
        progress->SetProgressBar2(false);
        progress->Start();
    }
    // Stops the progress window on a normal return and on an exception alike.
    const auto stop = qScopeGuard([progress] {
        if (progress)
            progress->Stop();
    });
    try {
        // The sums are exact to the result's columns.
        TRegionStatistics scaled = what;
        // The scales are filled in on a copy, as the description passed in is constant and may be
        // shared by later runs.
        for (TStatisticsMeasure& m : scaled.Measures)
            if (m.Scale < 0) {
                const TQZField* f = result.FindField(m.Column);
                m.Scale = f && f->Scale() >= 0 ? f->Scale() : 2;
            }
        TQZDatabase& link = result.Database();
        const QHash<QString, QStringList> groups = ReadGroups(link, RegionStatisticsStatement(scaled, run, link.Dialect()));

        QList<TListedRegion> regions;
        // The node itself is listed before its children, which puts its own row first; at the root
        // there is no such row.
        if (run.NodeID != kTreeRootID)
            regions << TListedRegion{run.NodeID, run.NodeName};
        const TBoundSQL list = StatisticsRegionList(run);
        auto listed = OpenQuery(result.DatabaseName(), list.Sql, list.Params);
        // The query already stands on its first row here, so the loop reads before it moves on;
        // calling next() first would skip a region.
        if (listed->isValid())
            do {
                regions << TListedRegion{FieldText(*listed, 0), FieldText(*listed, 1)};
            } while (listed->next());
        listed.reset();

        if (progress) {
            progress->SetMax1(int(regions.size()));
            progress->SetProgressBar1(true);
        }
        result.DisableControls();
        // Declared inside the try block, so the controls are enabled again before the catch block
        // closes the result.
        const auto resume = qScopeGuard([&result] { result.EnableControls(); });
        int position = 0;
        for (const TListedRegion& region : regions) {
            if (progress)
                progress->SetPosition1(++position);
            const auto group = groups.constFind(region.Id);
            // A region without a group, or with a count of 0, gets no row, though the progress bar
            // has already moved on for it.
            if (group == groups.cend() || group->value(0).toLongLong() == 0)
                continue;
            result.AppendRecord();
            result.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(region.Id);
            result.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(region.Name);
            result.FieldByName(what.CountColumn).SetAsString(group->value(0));
            for (int i = 0; i < int(what.Measures.size()); ++i)
                result.FieldByName(what.Measures[size_t(i)].Column).SetAsString(group->value(i + 1));
            result.LocalPost = true;
            result.SaveRecord();
        }
        result.First();
    } catch (...) {
        // A partial result would print as a complete one: the run leaves none.
        if (result.IsEditing())
            result.Cancel();
        result.CloseData();
        // An error while reopening is swallowed, so that the caller receives the error that ended
        // the run and not this later one.
        try {
            result.OpenData();
        } catch (...) {
        }
        throw;
    }
}

// If the statistics ran for node N, the row of N matches rooms whose region id equals N, while the
// row of a child matches the child's whole sub-tree. The root is excluded from the first case
// because it never has a row for itself.
TSqlCondition StatisticsRowRegion(const QString& rowRegion, const QString& statisticsNode, const QString& alias)
{
    if (rowRegion == statisticsNode && rowRegion != kTreeRootID)
        return {alias + QStringLiteral(".REGION_RECORD_ID = ?"), {rowRegion}};
    return RegionSubTreeCondition(rowRegion, alias);
}
