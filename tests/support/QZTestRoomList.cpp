/*
 * Prepares a room query with its writer, its two lookup lists and the values for new rows, then
 * loads it for one node of the region tree. The constructor does the setup that stays the same;
 * Open supplies the node's SELECT and can be called again for another node. Edits are cached by
 * the query and written with the writer's statements.
 */
#include "QZTestRoomList.h"

#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"

namespace {
TInsertData Insert(const char* field, const char* kind, int length, const QString& value, const QString& prefix = {})
{
    TInsertData e;
    e.FieldName = QString::fromLatin1(field);
    e.Kind = QString::fromLatin1(kind);
    e.Length = length;
    e.Value = value;
    e.Prefix = prefix;
    return e;
}
} // namespace

TTestRoomList::TTestRoomList()
{
    QStringList columns, values, sets;
    // Each column yields three pieces: ROOM_ID gives "ROOM_ID", ":ROOM_ID" and "ROOM_ID =
    // :ROOM_ID". Parameters carry the column's name, so a column added to the catalogue is written
    // too.
    for (const TColumnDef& c : OriginalSchema().FindTable(QStringLiteral("QZ_ROOM_TABLE"))->Columns) {
        columns << c.Name;
        values << QLatin1Char(':') + c.Name;
        sets << c.Name + QStringLiteral(" = :") + c.Name;
    }
    Writer.InsertSQL = {QStringLiteral("INSERT INTO QZ_ROOM_TABLE (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))};
    // The key in the WHERE has a parameter of its own, because the SET list assigns ROOM_RECORD_ID
    // as well.
    Writer.ModifySQL = {QStringLiteral("UPDATE QZ_ROOM_TABLE SET %1 WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")
                            .arg(sets.join(QLatin1Char(',')))};
    Writer.DeleteSQL = {QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")};
    Statuses.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    Models.SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID,ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));
    Query.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
    Query.SetCachedUpdates(true);
    Query.SetUpdateObject(&Writer);
    // STATUS is not stored with the room: the room's ROOM_STATUS_ID is looked up in Statuses,
    // which supplies ROOM_STATUS.
    Query.AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), &Statuses,
                         QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
    Query.AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), &Models,
                         QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
    Inserts = {Insert("ROOM_RECORD_ID", "T", 12, {}, QStringLiteral("O")),
               Insert("CREATE_NAME", "A", 0, SessionUserName), Insert("CREATE_DATE", "A", 0, SessionWorkDate)};
    Query.SetInsertData(Inserts);
}

void TTestRoomList::Open(const QString& nodeId)
{
    // The lookup lists are opened ahead of the rooms that refer to them.
    Statuses.Open();
    Models.Open();
    Query.CloseData();
    // The condition is built for the alias B, which must stay the same as in the FROM and ORDER
    // BY.
    Query.SetSQL(QStringLiteral("SELECT  B.* FROM QZ_ROOM_TABLE B WHERE ") + RegionSubTreeWhere(nodeId, QStringLiteral("B"))
                 + QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID"));
    Query.OpenData();
}
