#include "QZTreeConditionUnit.h"

#include "QZConnection.h"
#include "QZMoneyUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

const TSqlDialect& CurrentDialect()
{
    if (TQZDatabase* link = MainDataBase())
        return link->Dialect();
    return TSqlDialect::For(TBackend::SQLite);
}

// The rows of a walk up a tree table from one node, read in one statement
// (a recursive query following PRIOR_ID, at most kTreeWalkLimit rows): each
// row's id, its parent and the columns asked for, the starting node first.
struct TTreeRow {
    QString Id;
    QString Prior;
    QStringList Values;
};

QList<TTreeRow> ReadPath(const QString& table, const QString& idColumn, const QStringList& columns, const QString& id)
{
    QStringList chain, rest;
    for (const QString& c : columns) {
        chain << QStringLiteral("T.") + c;
        rest << QStringLiteral("P.") + c;
    }
    const QString sql =
        QStringLiteral("WITH RECURSIVE P (ID, PRIOR_KEY, STEP, %4) AS ("
                       "SELECT T.%2, T.PRIOR_ID, 1, %5 FROM %1 T WHERE T.%2 = ? "
                       "UNION ALL SELECT T.%2, T.PRIOR_ID, P.STEP + 1, %5 FROM %1 T, P "
                       "WHERE T.%2 = P.PRIOR_KEY AND P.STEP < %3) "
                       "SELECT ID, PRIOR_KEY, %6 FROM P ORDER BY STEP")
            .arg(table, idColumn, QString::number(kTreeWalkLimit), columns.join(QLatin1Char(',')),
                 chain.join(QLatin1Char(',')), rest.join(QLatin1Char(',')));
    QList<TTreeRow> rows;
    auto q = OpenQuery(kDataBaseAlias, sql, {id});
    for (bool more = q->isValid(); more; more = q->next()) {
        TTreeRow row{FieldText(*q, 0), FieldText(*q, 1), {}};
        for (int c = 0; c < columns.size(); ++c)
            row.Values << FieldText(*q, 2 + c);
        rows << row;
    }
    return rows;
}

// Walks up from `id` over the rows read and returns the values of the nodes
// met, top first. `stopAtFirstLevel`: a node whose parent is "G001" ends the
// walk (it is included); otherwise only a missing row ends it. A node met
// twice (a loop) ends it too.
QList<QStringList> WalkUp(const QList<TTreeRow>& rows, const QString& id, bool stopAtFirstLevel)
{
    QList<QStringList> parts;
    QSet<QString> seen;
    QString current = id;
    for (const TTreeRow& row : rows) {
        if (parts.size() >= kTreeWalkLimit || seen.contains(current) || row.Id != current)
            break;
        seen.insert(current);
        parts.prepend(row.Values);
        if (stopAtFirstLevel && row.Prior == kTreeRootID)
            break;
        current = row.Prior;
    }
    return parts;
}

// The values of one column along the walk, top first.
QStringList Column(const QList<QStringList>& parts, int column)
{
    QStringList values;
    for (const QStringList& p : parts)
        values << p.value(column);
    return values;
}

QList<QStringList> RegionWalk(const QString& regionId, bool stopAtFirstLevel)
{
    const QList<TTreeRow> rows = ReadPath(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID"),
                                          {QStringLiteral("ORDER_ID"), QStringLiteral("REGION_NAME")}, regionId);
    return WalkUp(rows, regionId, stopAtFirstLevel);
}

QString OrderPath(const QList<QStringList>& walk)
{
    QStringList parts = Column(walk, 0);
    for (QString& p : parts)
        p = ZeroPad(p, 3);
    return parts.join(QString());
}

// The column under its table prefix, checked.
QString ColumnExpr(const QString& column, const QString& tablePrefix)
{
    if (!IsSafeIdentifier(column) || (!tablePrefix.isEmpty() && !IsSafeIdentifier(tablePrefix.toUpper())))
        throw std::invalid_argument("unsafe column or table prefix in a tree condition");
    return tablePrefix.isEmpty() ? column : tablePrefix + QLatin1Char('.') + column;
}

// The node `id` at `level` and everything below it: a range of the column
// its prefix index serves, the bounds made by `value` (a "?" for a bound
// value, or a quoted literal) and collected in `bounds`. An id whose length
// is not that of its level (no node's id) keeps the comparison of the first
// 3*level characters, which then matches at most a shorter stored id.
QString SubTreeSql(const QString& column, const QString& id, int level, const QString& tablePrefix,
                   const std::function<QString(const QString&)>& value)
{
    const QString expr = ColumnExpr(column, tablePrefix);
    if (id.size() != 3 * level)
        return QLatin1Char(' ') + CurrentDialect().Substring(expr, QStringLiteral("1"), QString::number(3 * level))
               + QStringLiteral(" = ") + value(id);
    const QString upper = PrefixUpperBound(id);
    const QString low = value(id);
    return QLatin1Char(' ') + CurrentDialect().PrefixRange(expr, low, upper.isEmpty() ? QString() : value(upper));
}

} // namespace

int RegionLevel(const QString& id)
{
    // length / 3 never ends in a half, so plain rounding is the nearest whole number
    return int(std::lround(double(id.size()) / 3.0));
}

QString PrefixWhere(const QString& column, const QString& id, int level, const QString& tablePrefix)
{
    if (level == 0)
        return {};
    return SubTreeSql(column, id, level, tablePrefix, [](const QString& v) { return QuotedStr(v); });
}

TSqlCondition PrefixCondition(const QString& column, const QString& id, int level, const QString& tablePrefix)
{
    if (level == 0)
        return {};
    QVariantList bounds;
    const QString sql = SubTreeSql(column, id, level, tablePrefix, [&](const QString& v) {
        bounds << v;
        return QStringLiteral("?");
    });
    return {sql, bounds};
}

TSqlCondition KeyPrefixCondition(const QString& column, const QString& prefix, const QString& tablePrefix)
{
    if (prefix.isEmpty())
        return {};
    QVariantList values;
    const QString sql = CurrentDialect().BoundPrefixRange(ColumnExpr(column, tablePrefix), prefix, &values);
    return {QLatin1Char(' ') + sql, values};
}

TSqlCondition RegionSubTreeCondition(const QString& id, const QString& tablePrefix)
{
    return PrefixCondition(QStringLiteral("REGION_RECORD_ID"), id, RegionLevel(id), tablePrefix);
}

TSqlCondition RegionPrefixCondition(const QString& id, const QString& tablePrefix)
{
    return KeyPrefixCondition(QStringLiteral("REGION_RECORD_ID"), id, tablePrefix);
}

bool ProjectRightsInForce(bool currencyRight) { return SessionProjectRights && !SessionIsAdmin && !currencyRight; }

TSqlCondition UserProjectsCondition(const QString& projectIdExpr)
{
    return {projectIdExpr + QStringLiteral(" IN (SELECT REGION_RECORD_ID FROM SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = ?)"),
            {SessionUserID}};
}

TSqlCondition UserProjectRowsCondition(const QString& tablePrefix)
{
    const QString project = CurrentDialect().Substring(ColumnExpr(QStringLiteral("REGION_RECORD_ID"), tablePrefix),
                                                       QStringLiteral("1"), QStringLiteral("3"));
    return UserProjectsCondition(QLatin1Char('(') + project + QLatin1Char(')'));
}

QString SubTreeWhere(const QString& id, int level, const QString& tablePrefix)
{
    return PrefixWhere(QStringLiteral("REGION_RECORD_ID"), id, level, tablePrefix);
}

QString RegionSubTreeWhere(const QString& id, const QString& tablePrefix)
{
    return SubTreeWhere(id, RegionLevel(id), tablePrefix);
}

QString CompanySubTreeWhere(const QString& id, int level, const QString& tablePrefix)
{
    return PrefixWhere(QStringLiteral("COMPANY_ID"), id, level, tablePrefix);
}

QString GetRegionPriorAndOrder(const QString& regionId)
{
    if (regionId == kTreeRootID)
        return {};
    return OrderPath(RegionWalk(regionId, true));
}

QString GetRegionPriorAndName(const QString& regionId)
{
    if (regionId == kTreeRootID)
        return SessionCompanyName;
    return Column(RegionWalk(regionId, true), 1).join(QString());
}

TRegionPath GetRegionPath(const QString& regionId)
{
    if (regionId == kTreeRootID)
        return {SessionCompanyName, QString()};
    const QList<QStringList> walk = RegionWalk(regionId, true);
    return {Column(walk, 1).join(QString()), OrderPath(walk)};
}

QString GetRegionFullName(const QString& regionId)
{
    return Column(RegionWalk(regionId, false), 1).join(QString());
}

QString GetRoomAddressAndID(const QString& roomRecordId)
{
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT HOUSE_ADD, ROOM_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"),
                       {roomRecordId});
    if (!q || !q->isValid())
        return {};
    return FieldText(*q, 0) + FieldText(*q, 1);
}

QString GetTopRegionID(const QString& regionId)
{
    if (regionId == kTreeRootID)
        return {};
    QSet<QString> seen;
    QString current = regionId;
    for (int step = 0; step < kTreeWalkLimit && !seen.contains(current); ++step) {
        seen.insert(current);
        const QString prior = GetSQLString(
            kDataBaseAlias, QStringLiteral("SELECT PRIOR_ID FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
            {current});
        if (prior == kTreeRootID)
            return current;
        if (prior.isEmpty() || prior == current || prior == kCompanyPriorID)
            return {};
        current = prior;
    }
    return {};
}

QString GetCompanyFullName(const QString& companyId)
{
    const QList<TTreeRow> rows = ReadPath(QStringLiteral("SYS_COMPANY_TABLE"), QStringLiteral("COMPANY_ID"),
                                          {QStringLiteral("COMPANY_NAME")}, companyId);
    return Column(WalkUp(rows, companyId, true), 0).join(QString());
}

QString FieldTypeCode(const QString& typeName)
{
    if (typeName == QLatin1String("Integer") || typeName == QLatin1String("Float"))
        return QStringLiteral("N");
    if (typeName == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}
