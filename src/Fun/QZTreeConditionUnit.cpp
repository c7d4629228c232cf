#include "QZTreeConditionUnit.h"

#include "QZConnection.h"
#include "QZMoneyUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace {

const TSqlDialect& CurrentDialect()
{
    if (TQZDatabase* link = MainDataBase())
        return link->Dialect();
    return TSqlDialect::For(TBackend::SQLite);
}

// One row of a tree table: its parent and one more column.
struct TTreeRow {
    bool Found = false;
    QString Prior;
    QString Value;
};

TTreeRow ReadRow(const QString& sql, const QString& id)
{
    TTreeRow row;
    auto q = OpenQuery(kDataBaseAlias, sql, {id});
    if (q && q->isValid()) {
        row.Found = true;
        row.Prior = FieldText(*q, 0);
        row.Value = FieldText(*q, 1);
    }
    return row;
}

// Walks up from `id` and returns the values of the nodes met, top first.
// `stopAtFirstLevel`: a node whose parent is "G001" ends the walk (it is
// included); otherwise only a missing row ends it.
QStringList WalkUp(const QString& sql, const QString& id, bool stopAtFirstLevel)
{
    QStringList parts;
    QSet<QString> seen;
    QString current = id;
    while (parts.size() < kTreeWalkLimit && !seen.contains(current)) {
        seen.insert(current);
        const TTreeRow row = ReadRow(sql, current);
        if (!row.Found)
            break;
        parts.prepend(row.Value);
        if (stopAtFirstLevel && row.Prior == kTreeRootID)
            break;
        current = row.Prior;
    }
    return parts;
}

const QString kRegionOrderSql =
    QStringLiteral("SELECT PRIOR_ID, ORDER_ID FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?");
const QString kRegionNameSql =
    QStringLiteral("SELECT PRIOR_ID, REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?");
const QString kCompanyNameSql =
    QStringLiteral("SELECT PRIOR_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = ?");

// The column under its table prefix, checked.
QString ColumnExpr(const QString& column, const QString& tablePrefix)
{
    if (!IsSafeIdentifier(column) || (!tablePrefix.isEmpty() && !IsSafeIdentifier(tablePrefix.toUpper())))
        throw std::invalid_argument("unsafe column or table prefix in a tree condition");
    return tablePrefix.isEmpty() ? column : tablePrefix + QLatin1Char('.') + column;
}

// " substr(column,1,3*level) = " in the back-end's spelling; empty for level 0.
QString PrefixHead(const QString& column, int level, const QString& tablePrefix)
{
    if (level == 0)
        return {};
    return QLatin1Char(' ')
           + CurrentDialect().Substring(ColumnExpr(column, tablePrefix), QStringLiteral("1"), QString::number(3 * level))
           + QStringLiteral(" = ");
}

} // namespace

int RegionLevel(const QString& id)
{
    // length / 3 never ends in a half, so plain rounding is the nearest whole number
    return int(std::lround(double(id.size()) / 3.0));
}

QString PrefixWhere(const QString& column, const QString& id, int level, const QString& tablePrefix)
{
    const QString head = PrefixHead(column, level, tablePrefix);
    return head.isEmpty() ? QString() : head + QuotedStr(id);
}

TSqlCondition PrefixCondition(const QString& column, const QString& id, int level, const QString& tablePrefix)
{
    const QString head = PrefixHead(column, level, tablePrefix);
    if (head.isEmpty())
        return {};
    return {head + QLatin1Char('?'), {id}};
}

TSqlCondition RegionSubTreeCondition(const QString& id, const QString& tablePrefix)
{
    return PrefixCondition(QStringLiteral("REGION_RECORD_ID"), id, RegionLevel(id), tablePrefix);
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
    QStringList parts = WalkUp(kRegionOrderSql, regionId, true);
    for (QString& p : parts)
        p = ZeroPad(p, 3);
    return parts.join(QString());
}

QString GetRegionPriorAndName(const QString& regionId)
{
    if (regionId == kTreeRootID)
        return SessionCompanyName;
    return WalkUp(kRegionNameSql, regionId, true).join(QString());
}

QString GetRegionFullName(const QString& regionId)
{
    return WalkUp(kRegionNameSql, regionId, false).join(QString());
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
    return WalkUp(kCompanyNameSql, companyId, true).join(QString());
}

QString FieldTypeCode(const QString& typeName)
{
    if (typeName == QLatin1String("Integer") || typeName == QLatin1String("Float"))
        return QStringLiteral("N");
    if (typeName == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}
