// Tables that windows use beyond the original layout, in the shapes of their
// kind: the grid layouts of the picture and document lists of room models,
// regions and rooms, the template bodies of the reminder reports, the tree
// of money categories (laid out like the region tree: a child's id is its
// parent's id followed by three characters, the first level under "G001"),
// and the value lists the room finds pick aspects, property types and
// fitments from; and the running sessions of the workstations' hosts.
#include "QZSchemaBuilder.h"

using namespace QZSchemaBuild;

namespace {

TSchemaCatalogue BuildExtra()
{
    TCatalogueBuilder b;
    b.GridLayout("SYS_SELECT_MODEL_PICTURE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_REGION_FILE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_REGION_PICTURE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_ROOM_FILE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_ROOM_PICTURE_TABLE", 50, 40);
    b.TemplateBody("SYS_PRINT_ROOM_AWAKE_TABLE");
    b.Table("QZ_MONEY_INTO_OUT_TYPE_TABLE",
            QList<TColumnDef>{VN("MONEY_TYPE_ID", 16), VN("PRIOR_ID", 16), VN("MONEY_TYPE_NAME", 30), I("ORDER_ID"),
                              V("NOTE", 60)}
                + Audit(),
            {"MONEY_TYPE_ID"});
    b.ValueList("QZ_ROOM_ASPECT_TABLE", "ROOM_ASPECT", 50);
    b.ValueList("QZ_ROOM_TYPE_TABLE", "ROOM_TYPE", 50);
    b.ValueList("QZ_ROOM_FITMENT_CIRCS_TABLE", "ROOM_FITMENT_CIRCS", 50);
    // The running sessions of each host that holds a workstation number in
    // QZ_COMPUTER_ID_TABLE (several on a terminal server), with the process
    // each runs in on its host: the number goes back with the host's last.
    b.Table("QZ_COMPUTER_SESSION_TABLE", {VN("COMPUTER_NAME", 40), VN("SESSION_ID", 32), IN("PROCESS_ID")},
            {"COMPUTER_NAME", "SESSION_ID"});

    // Indexes on the original tables that the program's own statements need:
    // a building's rooms by their region (its id and every id below it, a
    // prefix), the lists in address order, and the rows of a room, summed and
    // deleted by its ROOM_RECORD_ID in the tables whose keys do not begin with
    // it (so that a batch over thousands of rooms takes as long per room as
    // over a few).
    b.Index("QZ_ROOM_TABLE_REGION_INDEX", "QZ_ROOM_TABLE", {"REGION_RECORD_ID"}, true);
    b.Index("QZ_ROOM_TABLE_ORDER_INDEX", "QZ_ROOM_TABLE", {"HOUSE_ORDER_ID", "ROOM_ID"});
    b.Index("QZ_CLIENT_OUGHT_MONEY_TABLE_ROOM_INDEX", "QZ_CLIENT_OUGHT_MONEY_TABLE", {"ROOM_RECORD_ID"});
    b.Index("QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE_ROOM_INDEX", "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE", {"ROOM_RECORD_ID"});
    // The viewing clients of a node (a range of their region ids), and the
    // keys and numbers a new client, contact entry or receipt is drawn and
    // checked by (a range of the key's head, or one key), so that neither
    // grows with the office's years. Each serves a range and "=" on both
    // back-ends (a prefix index), which the primary keys cannot on
    // PostgreSQL: they compare by the database's collation, and those of the
    // receipts lead with the room.
    b.Index("QZ_SEE_CLIENT_TABLE_REGION_INDEX", "QZ_SEE_CLIENT_TABLE", {"REGION_RECORD_ID"}, true);
    b.Index("QZ_SEE_CLIENT_TABLE_KEY_INDEX", "QZ_SEE_CLIENT_TABLE", {"CLIENT_RECORD_ID"}, true);
    b.Index("QZ_SEE_CLIENT_TABLE_NUMBER_INDEX", "QZ_SEE_CLIENT_TABLE", {"CLIENT_ID"}, true);
    b.Index("QZ_CLIENT_DEMAND_TABLE_KEY_INDEX", "QZ_CLIENT_DEMAND_TABLE", {"DEMAND_RECORD_ID"}, true);
    b.Index("QZ_CLIENT_DEMAND_TABLE_NUMBER_INDEX", "QZ_CLIENT_DEMAND_TABLE", {"DEMAND_ID"}, true);
    // The clients whose telephone begins with a number, as the import's
    // same-telephone rule looks the sheet's numbers up (with the key, so
    // that the index alone answers it).
    b.Index("QZ_SEE_CLIENT_TABLE_PHONE_INDEX", "QZ_SEE_CLIENT_TABLE", {"CLIENT_PHONE_NEW", "CLIENT_RECORD_ID"}, true);
    b.Index("QZ_ROOM_PAY_MONEY_TABLE_KEY_INDEX", "QZ_ROOM_PAY_MONEY_TABLE", {"PAY_RECORD_ID"}, true);
    b.Index("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE_KEY_INDEX", "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE", {"PAY_RECORD_ID"},
            true);
    return b.Take();
}

} // namespace

const TSchemaCatalogue& ExtraSchema()
{
    static const TSchemaCatalogue catalogue = BuildExtra();
    return catalogue;
}
