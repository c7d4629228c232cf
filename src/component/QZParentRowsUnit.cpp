#include "QZParentRowsUnit.h"

#include "QZConnection.h"
#include "QZDbError.h"

#include <QSqlQuery>

namespace {

const std::vector<TParentLink>& Links()
{
    static const std::vector<TParentLink> links = [] {
        const QString room = QStringLiteral("ROOM_RECORD_ID");
        const QString employee = QStringLiteral("EMPLOYEE_RECORD_ID");
        const QString client = QStringLiteral("CLIENT_RECORD_ID");
        const QString company = QStringLiteral("COMPANY_ID");
        // A returned sale keeps its rows under its ROOM_RECORD_ID, as a room does.
        const QStringList rooms{QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("QZ_RETURN_ROOM_TABLE")};
        const QString region = QStringLiteral("REGION_RECORD_ID");
        const QString model = QStringLiteral("MODEL_RECORD_ID");
        std::vector<TParentLink> l{
            {QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), client, {QStringLiteral("QZ_SEE_CLIENT_TABLE")}, client},
            {QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"), employee, {QStringLiteral("QZ_EMPLOYEE_TABLE")}, employee},
            {QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), employee, {QStringLiteral("QZ_EMPLOYEE_TABLE")}, employee},
            // An employee under its department (the company record included).
            {QStringLiteral("QZ_EMPLOYEE_TABLE"), company, {QStringLiteral("SYS_COMPANY_TABLE")}, company},
            // A region's id is freed with it and given to the next region
            // added under the same parent, which would list what was saved
            // under the deleted one.
            {QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), region, {QStringLiteral("QZ_REGION_TABLE")}, region},
            {QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"), region, {QStringLiteral("QZ_REGION_TABLE")}, region},
            {QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"), model, {QStringLiteral("QZ_ROOM_MODEL_TABLE")}, model},
        };
        // (A reminder is not among them: it may stand for a region or for
        // no room at all.)
        for (const char* table :
             {"QZ_REAL_PERTAIN_FACILITY_TABLE", "QZ_REAL_PERTAIN_ROOM_TABLE", "QZ_ROOM_COMMISSION_MONEY_TABLE",
              "QZ_CLIENT_OUGHT_MONEY_TABLE", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE",
              "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", "QZ_ROOM_PAY_MONEY_TABLE", "QZ_ROOM_MASTER_PICTURE_TABLE",
              "QZ_ROOM_MASTER_FILE_TABLE"})
            l.push_back({QString::fromLatin1(table), room, rooms, room});
        return l;
    }();
    return links;
}

} // namespace

std::vector<const TParentLink*> ParentLinksOf(const QString& table)
{
    std::vector<const TParentLink*> found;
    for (const TParentLink& l : Links())
        if (l.Table.compare(table, Qt::CaseInsensitive) == 0)
            found.push_back(&l);
    return found;
}

bool HoldsChildRows(const QString& table)
{
    for (const TParentLink& l : Links())
        for (const QString& parent : l.ParentTables)
            if (parent.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool ParentRowStored(TQZDatabase& db, const TParentLink& link, const QString& key)
{
    for (const QString& table : link.ParentTables) {
        const QString sql = QStringLiteral("SELECT ") + link.ParentColumn + QStringLiteral(" FROM ") + table
                            + QStringLiteral(" WHERE ") + link.ParentColumn + QStringLiteral(" = ?")
                            + db.Dialect().LockRowsClause();
        QSqlQuery q(db.Handle());
        if (!db.Exec(q, sql, {key}))
            throw EDatabaseError(q.lastError(), db.Backend(), sql);
        if (q.next())
            return true;
    }
    return false;
}

void LockParentRows(TQZDatabase& db, const QString& table, const QString& where, const QVariantList& params)
{
    const QString lock = db.Dialect().LockRowsClause();
    if (lock.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where + lock;
    QSqlQuery q(db.Handle());
    if (!db.Exec(q, sql, params))
        throw EDatabaseError(q.lastError(), db.Backend(), sql);
}
