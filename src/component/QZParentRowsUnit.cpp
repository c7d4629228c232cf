#include "QZParentRowsUnit.h"

namespace {

const std::vector<TParentLink>& Links()
{
    static const std::vector<TParentLink> links = [] {
        const QString room = QStringLiteral("ROOM_RECORD_ID");
        const QString employee = QStringLiteral("EMPLOYEE_RECORD_ID");
        const QString client = QStringLiteral("CLIENT_RECORD_ID");
        // A returned sale keeps its rows under its ROOM_RECORD_ID, as a room does.
        const QStringList rooms{QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("QZ_RETURN_ROOM_TABLE")};
        std::vector<TParentLink> l{
            {QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), client, {QStringLiteral("QZ_SEE_CLIENT_TABLE")}, client},
            {QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"), employee, {QStringLiteral("QZ_EMPLOYEE_TABLE")}, employee},
            {QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"), employee, {QStringLiteral("QZ_EMPLOYEE_TABLE")}, employee},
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
