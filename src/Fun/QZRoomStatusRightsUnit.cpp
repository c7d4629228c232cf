/*
 * Turns the logged-on user's permitted statuses into a filter, and the filter into an SQL
 * condition with bound values. Exemptions are checked first, then the switch, and only then are
 * the user's rows read.
 */
#include "QZRoomStatusRightsUnit.h"

#include "QZConnection.h"
#include "QZDataSet.h"
#include "QZDialect.h"
#include "QZIdTableUnit.h"
#include "QZRightsUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"

QString TRoomStatusFilter::Where(const QString& tableAlias, QVariantList& params) const
{
    if (!Applies)
        return {};
    // Empty text would mean no restriction, so a user with no statuses needs a condition that is
    // false.
    if (StatusIDs.isEmpty())
        return QStringLiteral("(1 = 0)");
    // The alias becomes part of the statement text and cannot be bound, hence the check.
    if (!tableAlias.isEmpty() && !IsSafeIdentifier(tableAlias))
        throw EDataSetError(QStringLiteral("表别名“%1”不正确").arg(tableAlias));
    const QString column = (tableAlias.isEmpty() ? QString() : tableAlias + QLatin1Char('.')) + QStringLiteral("ROOM_STATUS_ID");
    QStringList marks;
    // Alias B with two statuses gives (B.ROOM_STATUS_ID IN (?,?)); the values are appended in
    // marker order.
    for (const QString& id : StatusIDs) {
        marks << QStringLiteral("?");
        params << id;
    }
    return QStringLiteral("(%1 IN (%2))").arg(column, marks.join(QLatin1Char(',')));
}

TRoomStatusFilter UserRoomStatusFilter(bool managementRight)
{
    TRoomStatusFilter filter;
    if (SessionIsAdmin || managementRight)
        return filter;
    SessionStatusRights = IsAutoID(kIdStatusRights);
    if (!SessionStatusRights)
        return filter;
    filter.Applies = true;
    auto q = OpenQuery(kDataBaseAlias,
                       QStringLiteral("SELECT ROOM_STATUS_ID FROM SYS_USER_STATUS_RIGHT_TABLE WHERE USE_ID = ? "
                                      "ORDER BY ROOM_STATUS_ID"),
                       {SessionUserID});
    // OpenQuery already stands on the first row; starting with next() would skip it.
    for (bool row = q->isValid(); row; row = q->next())
        filter.StatusIDs << FieldText(*q, 0);
    return filter;
}

bool BrowserManagementRight()
{
    if (SessionIsAdmin)
        return true;
    return ReadProgramRights(kDataBaseAlias, kBrowserComposeName, kBrowserProgramName, SessionUserID).Currency;
}
