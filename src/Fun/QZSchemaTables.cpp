// The program's database as it has always been laid out: 148 tables, 9
// indexes and 43 seed rows, in the order of creation (the rights tables come
// last because of their foreign keys; every seed row follows its table).
#include "QZSchemaBuilder.h"

using namespace QZSchemaBuild;

namespace {

// Decodes a literal's bytes as UTF-8, so this source has to be saved as UTF-8 and its literals
// kept that way. "待售" is six bytes and becomes two characters; read as Latin-1 it would become six
// wrong ones. Plain ASCII names go through fromLatin1 or QStringLiteral instead.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The columns of a room row shared by the rooms and the returned sales, up to
// the room status (the returned sales leave out the measured areas).
QList<TColumnDef> RoomHead(bool withSurvey)
{
    // The list is built in column order: these eight, then the optional measured areas, then the
    // amounts, then the sale. RoomHead(true) gives 8 + 5 + 17 + 7 = 37 columns, RoomHead(false)
    // 32. A column added here lands in both QZ_ROOM_TABLE and QZ_RETURN_ROOM_TABLE.
    QList<TColumnDef> c{VN("REGION_RECORD_ID", 16), VN("ROOM_RECORD_ID", 16), V("ROOM_ID", 20),
                        V("MODEL_RECORD_ID", 16),   N("PUBLIC_AREA", 24, 4),  N("INSIDE_AREA", 24, 4),
                        N("BUILD_AREA", 24, 4),     V("SELL_AREA", 16)};
    // The five measured columns are one chained statement because the if has no braces. Ending the
    // chain with a semicolon halfway would put the rest into the returned sales as well.
    if (withSurvey)
        c << N("SURVEY_PUBLIC_AREA", 24, 4) << N("SURVEY_INSIDE_AREA", 24, 4) << N("SURVEY_BUILD_AREA", 24, 4)
          << N("SURVEY_DIFFERENCE_AREA", 20, 4) << N("SURVEY_DIFFERENCE_MONEY", 20, 2);
    for (const char* money : {"CONTRACT_PRICE", "CONTRACT_RATE", "CONTRACT_SELL_MONEY", "CONTRACT_MONEY",
                              "CONTRACT_REAL_MONEY", "CONTRACT_OUT_MONEY", "REAL_SELL_PRICE", "REAL_ROOM_MONEY",
                              "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "REAL_ROOM_SUM_MONEY",
                              "ROOM_FIRST_PAY_MONEY", "ROOM_PAY_MONEY", "ROOM_OWE_MONEY", "COMMISSION_MONEY",
                              "COMMISSION_PAY_MONEY", "COMMISSION_OWE_MONEY"})
        c << N(QString::fromLatin1(money), 20, 2);
    // ROOM_STATUS_ID closes the head; QZ_RETURN_ROOM_TABLE puts its own return columns straight
    // after it and before RoomTail, while QZ_ROOM_TABLE goes on with RoomTail at once.
    c << D("SELL_DATE") << V("CLIENT_NAME", 50) << V("SELL_EMPLOYEE_NAME", 20) << N("SELL_EMPLOYEE_MONEY", 20, 2)
      << V("HOUSE_ADD", 120) << V("HOUSE_ORDER_ID", 20) << V("ROOM_STATUS_ID", 16);
    return c;
}

// The generic user-defined columns of a room row, then verification and audit
// (the names of the verifier, creator and editor as wide as a user's name).
QList<TColumnDef> RoomTail()
{
    // Text fields 1 to 7 come from one pattern 50 wide; 8, 9 and the note are written out since
    // they are 160 wide. The value lists for ROOM_TEXT_FIELD1 to 9 in Tables114To163 switch width
    // at the same number, so the two places have to change together.
    return QList<TColumnDef>{D("ROOM_DATE_FIELD1"), D("ROOM_DATE_FIELD2")}
           + Series("ROOM_TEXT_FIELD", 1, 7, V({}, 50))
           + QList<TColumnDef>{V("ROOM_TEXT_FIELD8", 160), V("ROOM_TEXT_FIELD9", 160), V("ROOM_TEXT_NOTE", 160),
                               N("ROOM_NUMBER_FIELD1", 20, 4), N("ROOM_NUMBER_FIELD2", 20, 4),
                               UserName("VERIFY_NAME"), D("VERIFY_DATE")}
           + Audit();
}

// List half of the picture pairs keyed by owner and picture.
QList<TColumnDef> PictureList(const char* owner)
{
    // The owner column comes first, and the tables built from this list use owner plus picture as
    // their key. Finding an owner's pictures can therefore use the key itself, which is why no
    // separate index follows those tables.
    return QList<TColumnDef>{VN(QString::fromLatin1(owner), 16), VN("PICTURE_RECORD_ID", 16),
                             VN("PICTURE_TITLE_NAME", 255), I("PICTURE_ORDER"), V("NOTE", 255)}
           + Audit();
}

// List half of the document pairs keyed by the document.
QList<TColumnDef> FileList(const char* owner)
{
    // Here the key is FILE_RECORD_ID alone, so the owner column is outside it. That is why the
    // tables built from this list are each followed by an index on the owner; a new one needs the
    // same to find an owner's documents without reading the whole table.
    return QList<TColumnDef>{VN(QString::fromLatin1(owner), 16), VN("FILE_RECORD_ID", 16), VN("FILE_TITLE_NAME", 255),
                             I("FILE_ORDER"), V("NOTE", 255)}
           + Audit();
}

// A result row of the statistics: region, name, a count, then amounts.
QList<TColumnDef> SumHead(const char* countColumn)
{
    // The tables that start with this head are keyed by REGION_RECORD_ID, so they hold at most one
    // row for a region. The count column's name is the caller's, for example ROOM_NUMBER or
    // MONEY_NUMBER; REGION_NAME is as wide as in QZ_REGION_TABLE.
    return {VN("REGION_RECORD_ID", 16), V("REGION_NAME", 30), I(QString::fromLatin1(countColumn))};
}

// The right flags, named alike in the programs and the users' rights.
QList<TColumnDef> RightFlags()
{
    // SYS_PROGRAM_TABLE and SYS_RIGHT_TABLE both take their flags from here, so a flag added or
    // renamed changes both. The seed rows name their flag columns separately in flagColumns, which
    // has to keep matching these names.
    return {Flag("ADD_RIGHT"),    Flag("EDIT_RIGHT"),   Flag("DElETE_RIGHT"),  Flag("BROWSE_RIGHT"),
            Flag("PRINT_RIGHT"),  Flag("VERIFY_RIGHT"), Flag("CURRENCY_RIGHT")};
}

// Adds the first 64 entries in creation order. The numbers in the section comments count tables,
// indexes and seed rows in one sequence, not tables alone: this part is 62 tables and 2 indexes.
// An entry inserted midway shifts the numbers after it.
void Tables1To64(TCatalogueBuilder& b)
{
    // 1-12
    for (int i = 1; i <= 12; ++i)
        b.ValueList(QStringLiteral("QZ_DEMAND_TEXT_FIELD%1_TABLE").arg(i), QStringLiteral("DEMAND_TEXT_FIELD%1").arg(i),
                    50);
    // 13-14
    b.Table("QZ_CLIENT_DEMAND_TABLE",
            QList<TColumnDef>{VN("CLIENT_RECORD_ID", 16), VN("DEMAND_RECORD_ID", 16), VN("DEMAND_ID", 20),
                              D("DEMAND_DATE"), V("DEMAND_TIME", 10), D("TRANSACT_DATE"), V("TRANSACT_TIME", 10),
                              D("DEMAND_DATE_FIELD1"), D("DEMAND_DATE_FIELD2")}
                + Series("DEMAND_TEXT_FIELD", 1, 10, V({}, 50))
                + QList<TColumnDef>{V("DEMAND_TEXT_FIELD11", 160), V("DEMAND_TEXT_FIELD12", 160),
                                    V("DEMAND_TEXT_NOTE", 160)}
                + Series("DEMAND_NUMBER_FIELD", 1, 4, N({}, 20, 4))
                + QList<TColumnDef>{V("DEMAND_EMPLOYEE_NAME", 20), V("STATUS", 10), UserName("VERIFY_NAME"),
                                    D("VERIFY_DATE")}
                + Audit(),
            {"DEMAND_RECORD_ID"});
    // The table's key is DEMAND_RECORD_ID, which does not help to find a client's demands; this
    // index does, because CLIENT_RECORD_ID leads it. With the columns swapped, a search by client
    // alone could no longer seek in it. The table has to be added before its index, since creation
    // follows this order.
    b.Index("QZ_CLIENT_DEMAND_TABLE_INDEX", "QZ_CLIENT_DEMAND_TABLE", {"CLIENT_RECORD_ID", "DEMAND_ID"});
    // 15-20
    b.GridLayout("SYS_SELECT_CLIENT_DEMAND_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_CLIENT_DEMAND_FILE_TABLE", 50, 40);
    b.RecordLayout("SYS_CLIENT_FIELD_TABLE");
    b.RecordLayout("SYS_CLIENT_DEMAND_FIELD_TABLE");
    b.GridLayout("SYS_CLIENT_DEMAND_TABLE", 50, 40);
    b.TemplateBody("SYS_PRINT_CLIENT_DEMAND_TABLE");
    // 21-25
    b.Table("QZ_RETURN_ROOM_TABLE",
            RoomHead(false)
                + QList<TColumnDef>{D("RETURN_ROOM_DATE"), V("RETURN_ROOM_CAUSE", 120),
                                    N("RETURN_FELL_BACK_MONEY", 20, 2), N("RETURN_OWE_MONEY", 20, 2),
                                    V("RETURN_EMPLOYEE_NAME", 50)}
                + RoomTail(),
            {"ROOM_RECORD_ID"});
    // With TABLE_FIELD_NAME as the key, a table field is paired with at most one Excel field,
    // while one Excel field may serve several table fields. QZ_INTO_CLIENT_FIELD_TABLE has the
    // same layout for clients.
    b.Table("QZ_INTO_ROOM_FIELD_TABLE", {VN("TABLE_FIELD_NAME", 30), VN("EXCEL_FIELD_NAME", 30), I("FIELD_ORDER")},
            {"TABLE_FIELD_NAME"});
    // TEXT_FIELD1 stands apart from the series because it is the key, so the series starts at 2.
    // Two rows with the same first text cannot both be stored.
    b.Table("QZ_INTO_ROOM_SHOW_TABLE",
            QList<TColumnDef>{VN("TEXT_FIELD1", 50)} + Series("TEXT_FIELD", 2, 16, V({}, 50))
                + Series("TEXT_FIELD", 17, 18, V({}, 160)) + Audit(),
            {"TEXT_FIELD1"});
    // USE_ID as the whole key allows one row for a user. The column is 16 wide here, 10 in the
    // region and status rights and 6 in SYS_USER_TABLE, so a value read from here need not fit the
    // narrower ones.
    b.Table("SYS_PAY_DATE_PROMPT_TABLE", {VN("USE_ID", 16), V("PAY_DATE_PROMPT", 10), I("PAY_DATE_PROMPT_DAY")},
            {"USE_ID"});
    // The key is the pair of charge and room, so the same CHARGE_OUGHT_ID may occur under two
    // rooms; a lookup has to give both. QZ_ROOM_PAY_MONEY_TABLE carries a CHARGE_OUGHT_ID of the
    // same width next to its ROOM_RECORD_ID.
    b.Table("QZ_CLIENT_OUGHT_MONEY_TABLE",
            QList<TColumnDef>{VN("CHARGE_OUGHT_ID", 16), VN("ROOM_RECORD_ID", 16), V("CHARGE_ITEM_NAME", 120),
                              D("CHARGE_LIMIT_DATE"), N("CHARGE_CORPUS_MONEY", 24, 2), N("CHARGE_ACCRUAL_MONEY", 24, 2),
                              N("CHARGE_SUM_MONEY", 24, 2), N("CHARGE_PAY_MONEY", 20, 2), N("CHARGE_OWE_MONEY", 20, 2),
                              V("NOTE", 160), V("STATUS", 10), UserName("VERIFY_NAME"), D("VERIFY_DATE")}
                + Audit(),
            {"CHARGE_OUGHT_ID", "ROOM_RECORD_ID"});
    // 26-32
    b.ValueList("QZ_RETURN_ROOM_CAUSE_TABLE", "RETURN_ROOM_CAUSE", 120);
    // The list is 60 wide while CHARGE_ITEM_NAME in QZ_CLIENT_OUGHT_MONEY_TABLE is 120, so a name
    // taken from the list fits the column. Widening the list beyond 120 would end that.
    b.ValueList("QZ_CHARGE_ITEM_NAME_TABLE", "CHARGE_ITEM_NAME", 60);
    // MONEY_RECORD_ID alone is the key, so a room may have several rows here, even two with the
    // same employee name. Code that expects one row per room or per name has to see to that
    // itself.
    b.Table("QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE",
            QList<TColumnDef>{VN("MONEY_RECORD_ID", 16), VN("ROOM_RECORD_ID", 16), VN("SELL_EMPLOYEE_NAME", 20),
                              N("SELL_EMPLOYEE_PAY_MONEY", 20, 2), N("SELL_EMPLOYEE_RATE", 20, 2),
                              N("SELL_EMPLOYEE_MONEY", 20, 2), V("NOTE", 180)}
                + Audit(),
            {"MONEY_RECORD_ID"});
    b.ValueList("QZ_PERTAIN_FACILITY_NAME_TABLE", "PERTAIN_FACILITY_NAME", 50);
    b.ValueList("QZ_PERTAIN_ROOM_NAME_TABLE", "PERTAIN_ROOM_NAME", 50);
    // Room plus name is the key, so a room can hold a given PERTAIN_ROOM_NAME once. The name is
    // part of the row's identity: renaming it changes the key. It has the same width, 50, as its
    // value list. The facility table below follows the same pattern.
    b.Table("QZ_REAL_PERTAIN_ROOM_TABLE",
            QList<TColumnDef>{VN("ROOM_RECORD_ID", 16), VN("PERTAIN_ROOM_NAME", 50), N("REAL_PERTAIN_ROOM_MONEY", 24, 2),
                              V("NOTE", 160)}
                + Audit(),
            {"ROOM_RECORD_ID", "PERTAIN_ROOM_NAME"});
    b.Table("QZ_REAL_PERTAIN_FACILITY_TABLE",
            QList<TColumnDef>{VN("ROOM_RECORD_ID", 16), VN("PERTAIN_FACILITY_NAME", 50),
                              N("REAL_PERTAIN_FACILITY_MONEY", 24, 2), V("NOTE", 160)}
                + Audit(),
            {"ROOM_RECORD_ID", "PERTAIN_FACILITY_NAME"});
    // 33-36
    b.GridLayout("SYS_ROOM_MONEY_QUERY_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_PAY_MONEY_TABLE", 50, 40);
    b.GridLayout("SYS_EMPLOYEE_DBGRID_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_EMPLOYEE_FILE_TABLE", 50, 40);
    // 37-43
    b.Table("QZ_EMPLOYEE_MASTER_FILE_TABLE", FileList("EMPLOYEE_RECORD_ID"), {"FILE_RECORD_ID"});
    b.Index("QZ_EMPLOYEE_MASTER_FILE_TABLE_INDEX", "QZ_EMPLOYEE_MASTER_FILE_TABLE", {"EMPLOYEE_RECORD_ID"});
    // The content half is tied to the list half by the same FILE_RECORD_ID, so both rows of a
    // document have to be written and removed together.
    b.AttachmentBlob("QZ_EMPLOYEE_DETAIL_FILE_TABLE", "FILE_RECORD_ID", "FILE_SAVE_NAME");
    b.GridLayout("QZ_SHOW_ROOM_MONEY_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_EMPLOYEE_PICTURE_TABLE", 50, 40);
    // Employee and picture form the key together, with the employee first as PictureList arranges
    // it.
    b.Table("QZ_EMPLOYEE_MASTER_PICTURE_TABLE", PictureList("EMPLOYEE_RECORD_ID"),
            {"EMPLOYEE_RECORD_ID", "PICTURE_RECORD_ID"});
    // The detail table is given the picture's id but not the employee's. The list's key would
    // accept the same picture id under two employees, yet both would then point to the same
    // content, so picture ids have to differ across employees.
    b.AttachmentBlob("QZ_EMPLOYEE_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_SAVE_NAME");
    // 44-51
    b.RecordLayout("SYS_EMPLOYEE_FIELD_TABLE");
    b.TemplateBody("SYS_PRINT_ROOM_MONEY_TABLE");
    b.TemplateBody("SYS_PRINT_COMMISSION_MONEY_TABLE");
    b.TemplateBody("SYS_PRINT_ROOM_TABLE");
    b.TemplateBody("SYS_PRINT_SUM_MONEY_TABLE");
    b.Table("SYS_ROOM_PICTURE_TABLE", {VN("USE_ID", 16), I("COL_COUNT"), I("COL_WIDTH")}, {"USE_ID"});
    b.TemplateBody("SYS_PRINT_MONEY_TABLE");
    b.TemplateBody("SYS_PRINT_EMPLOYEE_TABLE");
    // 52-64
    b.Table("QZ_EMPLOYEE_TABLE",
            QList<TColumnDef>{VN("COMPANY_ID", 16), VN("EMPLOYEE_RECORD_ID", 16), VN("EMPLOYEE_ID", 13),
                              VN("EMPLOYEE_NAME", 20), I("EMPLOYEE_ORDER_ID")}
                + Series("EMPLOYEE_DATE_FIELD", 1, 4, D({})) + Series("EMPLOYEE_TEXT_FIELD", 1, 10, V({}, 50))
                + QList<TColumnDef>{V("EMPLOYEE_TEXT_FIELD11", 160), V("EMPLOYEE_TEXT_FIELD12", 160),
                                    V("EMPLOYEE_TEXT_NOTE", 160)}
                + Series("EMPLOYEE_NUMBER_FIELD", 1, 6, N({}, 20, 4)) + Audit(),
            {"COMPANY_ID", "EMPLOYEE_RECORD_ID", "EMPLOYEE_ID"});
    // arg puts the number in place of %1: i = 12 gives QZ_EMPLOYEE_TEXT_FIELD12_TABLE with the
    // column EMPLOYEE_TEXT_FIELD12. The loop's end has to match the highest numbered text column
    // of QZ_EMPLOYEE_TABLE, where 11 and 12 are written out apart from the series.
    for (int i = 1; i <= 12; ++i)
        b.ValueList(QStringLiteral("QZ_EMPLOYEE_TEXT_FIELD%1_TABLE").arg(i),
                    QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(i), 50);
}

// Adds entries 65 to 113: 38 tables, 1 index and 10 seed rows. Seed rows stand directly after the
// table they fill, because they cannot be inserted before it exists.
void Tables65To113(TCatalogueBuilder& b)
{
    // 65-68
    b.Table("QZ_SEE_CLIENT_TABLE",
            QList<TColumnDef>{VN("REGION_RECORD_ID", 16), VN("CLIENT_RECORD_ID", 16), VN("CLIENT_ID", 20),
                              V("CLIENT_NAME", 20), V("CLIENT_PHONE", 60), V("CLIENT_PHONE_NEW", 80),
                              V("CLIENT_EMPLOYEE_NAME", 20)}
                + Series("DATE_FIELD", 1, 3, D({})) + Series("TEXT_FIELD", 1, 10, V({}, 50))
                + QList<TColumnDef>{V("TEXT_FIELD11", 160), V("TEXT_FIELD12", 160), V("TEXT_NOTE", 160)}
                + Series("NUMBER_FIELD", 1, 3, N({}, 20, 4))
                + QList<TColumnDef>{V("REGION_ADD", 120), V("HOUSE_ORDER_ID", 20), V("CLIENT_STATUS_ID", 16),
                                    UserName("VERIFY_NAME"), D("VERIFY_DATE")}
                + Audit(),
            {"CLIENT_RECORD_ID"});
    // The index name is not the table's name plus _INDEX, as it is for the other indexes here.
    // TDatabaseShape keeps indexes by name alone, so renaming this one would make it look missing
    // in databases that already have it.
    b.Index("QZ_CLIENT_TABLE_INDEX", "QZ_SEE_CLIENT_TABLE",
            {"REGION_RECORD_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE_NEW"});
    b.GridLayout("SYS_RETURN_CLIENT_TABLE", 20, 50);
    b.GridLayout("SYS_SEE_CLIENT_DBGRID_TABLE", 20, 50);
    // 69-80
    for (int i = 1; i <= 12; ++i)
        b.ValueList(QStringLiteral("QZ_CLIENT_TEXT_FIELD%1_TABLE").arg(i), QStringLiteral("TEXT_FIELD%1").arg(i), 50);
    // 81-87
    b.Table("QZ_INTO_CLIENT_FIELD_TABLE", {VN("TABLE_FIELD_NAME", 30), VN("EXCEL_FIELD_NAME", 30), I("FIELD_ORDER")},
            {"TABLE_FIELD_NAME"});
    b.GridLayout("SYS_SELECT_SEE_CLIENT_TABLE", 20, 50);
    b.TemplateBody("SYS_PRINT_SEE_CLIENT_TABLE");
    // Only the id and name columns are passed; STATUS_TYPE, STATUS_COLOR and STATUS_ORDER, which
    // the seed rows below fill, come with StatusTable itself. A change there affects the three
    // status tables at once.
    b.StatusTable("QZ_SEE_CLIENT_STATUS_TABLE", "CLIENT_STATUS_ID", "CLIENT_STATUS");
    // The seed rows below give their values in exactly this order, five to a row. Column and value
    // are paired by position, so reordering this list without the rows would put, for instance,
    // the type into the name.
    const QStringList clientStatus{"CLIENT_STATUS_ID", "CLIENT_STATUS", "STATUS_TYPE", "STATUS_COLOR", "STATUS_ORDER"};
    // The three seeds are 在跟进 (being followed up), 已购房 (has bought) and 已流失 (lost), with the types
    // initial, completed and intermediate. The last value sets STATUS_ORDER to 1, 2 and 3, so the
    // completed state comes before the intermediate one.
    b.Seed("QZ_SEE_CLIENT_STATUS_TABLE", clientStatus, {"CS2007000001", S("在跟进"), S("初始状态"), "$00F0FFE1", 1});
    b.Seed("QZ_SEE_CLIENT_STATUS_TABLE", clientStatus, {"CS2007000002", S("已购房"), S("完成状态"), QStringLiteral(""), 2});
    b.Seed("QZ_SEE_CLIENT_STATUS_TABLE", clientStatus, {"CS2007000003", S("已流失"), S("中间状态"), QStringLiteral(""), 3});
    // 88-98
    b.GridLayout("SYS_SELECT_ROOM_AWAKE_TABLE", 20, 50);
    b.GridLayout("SYS_EDIFICE_AWAKE_TABLE", 20, 50);
    b.GridLayout("SYS_SELL_ROOM_SUM_TABLE", 20, 50);
    b.GridLayout("SYS_EDIFICE_TABLE", 20, 50);
    b.ValueList("QZ_MONEY_RATE_TABLE", "MONEY_RATE", 20);
    b.ValueList("QZ_ROOM_MODE_TABLE", "ROOM_MODE", 20);
    // The thirty rates of one name are columns of a single row, not thirty rows:
    // RATE_OUGHT_NUMBER1 to 30 after the key make 31 columns. A thirty-first rate would need a new
    // column.
    b.Table("QZ_ROOM_OUGHT_RATE_TABLE",
            QList<TColumnDef>{VN("OUGHT_RATE_NAME", 16)} + Series("RATE_OUGHT_NUMBER", 1, 30, N({}, 24, 4)),
            {"OUGHT_RATE_NAME"});
    // Two runs of thirty lie one after the other, first RATE_CREDIT_NUMBER1 to 30, then
    // RATE_LOGROLL_NUMBER1 to 30, giving 61 columns with the key. The same number in both runs is
    // thirty columns apart.
    b.Table("QZ_ROOM_ACCRUAL_RATE_TABLE",
            QList<TColumnDef>{VN("ACCRUAL_RATE_NAME", 16)} + Series("RATE_CREDIT_NUMBER", 1, 30, N({}, 24, 4))
                + Series("RATE_LOGROLL_NUMBER", 1, 30, N({}, 24, 4)),
            {"ACCRUAL_RATE_NAME"});
    // AUTO_ID is kept per user and name here. SYS_ID_TABLE below is keyed by NAME_ID alone and so
    // has one AUTO_ID for a name, whoever the user is.
    b.Table("SYS_AWAKE_TABLE", {VN("USE_ID", 16), VN("NAME_ID", 40), V("AUTO_ID", 20)}, {"USE_ID", "NAME_ID"});
    // The month number is the whole key and no column names a room or client, so the table has
    // space for one schedule at a time; a second one would collide at its first repeated month.
    b.Table("QZ_ROOM_DEBIT_CREDIT_TABLE",
            {IN("CREDIT_MONTH_NUMBER"), N("CREDIT_CORPUS_MONEY", 24, 2), N("CREDIT_ACCRUAL_MONEY", 24, 2),
             N("CREDIT_MONTH_MONEY", 24, 2), N("CREDIT_OWE_MONEY", 24, 2)},
            {"CREDIT_MONTH_NUMBER"});
    // Two schedules share a row by month, told apart by the suffixes 1 and 2. If one is shorter,
    // its columns in the later months have nothing to hold, so readers have to expect rows with
    // only one side filled.
    b.Table("QZ_REPORT_DEBIT_CREDIT_TABLE",
            {IN("CREDIT_MONTH_NUMBER"), N("CREDIT_CORPUS_MONEY1", 24, 2), N("CREDIT_ACCRUAL_MONEY1", 24, 2),
             N("CREDIT_MONTH_MONEY1", 24, 2), N("CREDIT_OWE_MONEY1", 24, 2), N("CREDIT_CORPUS_MONEY2", 24, 2),
             N("CREDIT_ACCRUAL_MONEY2", 24, 2), N("CREDIT_MONTH_MONEY2", 24, 2), N("CREDIT_OWE_MONEY2", 24, 2)},
            {"CREDIT_MONTH_NUMBER"});
    // 99-101
    b.Table("QZ_DECIMAL_TABLE",
            QList<TColumnDef>{VN("FORM_NAME", 60), I("DECIMAL_NUMBER"), V("SET_ABANDON", 10), I("SELL_TAX")}
                + Audit(),
            {"FORM_NAME"});
    // SELL_TAX and the audit columns are not named, so the seeded rows get whatever the database
    // puts into a column left out of an insert. Code reading them must not count on a value set
    // here.
    const QStringList decimal{"FORM_NAME", "DECIMAL_NUMBER", "SET_ABANDON"};
    // Seeds 房产销售管理 (property sales management) with 0 decimals and the next row 房产销售单价 (unit
    // price) with 2, both set to 四舍五入 (round half up). FORM_NAME is the key, so these Chinese
    // texts are what a lookup has to match exactly.
    b.Seed("QZ_DECIMAL_TABLE", decimal, {S("房产销售管理"), 0, S("四舍五入")});
    b.Seed("QZ_DECIMAL_TABLE", decimal, {S("房产销售单价"), 2, S("四舍五入")});
    // 102-106
    b.Table("SYS_USER_REGION_RIGHT_TABLE",
            QList<TColumnDef>{VN("USE_ID", 10), VN("REGION_RECORD_ID", 16), V("NOTE", 40)} + Audit(),
            {"USE_ID", "REGION_RECORD_ID"});
    // User and status together are the key, so a user has at most one row for a status. USE_ID is
    // 10 wide here against 6 in SYS_USER_TABLE, and no foreign key is attached, so rows can
    // outlive their user unless the program removes them.
    b.Table("SYS_USER_STATUS_RIGHT_TABLE",
            QList<TColumnDef>{VN("USE_ID", 10), VN("ROOM_STATUS_ID", 16), V("NOTE", 40)} + Audit(),
            {"USE_ID", "ROOM_STATUS_ID"});
    b.Table("SYS_ID_TABLE", {VN("NAME_ID", 40), V("AUTO_ID", 40)}, {"NAME_ID"});
    b.Table("SYS_PRINT_TABLE",
            {VN("PRINT_NAME", 80), N("TOP_MARGIN", 6, 2), N("BUTTOM_MARGIN", 6, 2), N("LEFT_MARGIN", 6, 2),
             N("RIGHT_MARGIN", 6, 2)},
            {"PRINT_NAME"});
    b.Table("SYS_PRINT_NAME_TABLE", {VN("PRINT_INDEX", 30), VN("PRINT_NAME", 30), V("PRINT_TYPE", 2), V("PRINT_ID", 16)},
            {"PRINT_INDEX", "PRINT_NAME"});
    // 107-113
    const QStringList roomStatus{"ROOM_STATUS_ID", "ROOM_STATUS", "STATUS_TYPE", "STATUS_COLOR", "STATUS_ORDER"};
    // The column list declared just above serves this table and QZ_RETURN_ROOM_STATUS_TABLE, since
    // both call their id ROOM_STATUS_ID and their name ROOM_STATUS.
    b.StatusTable("QZ_ROOM_STATUS_TABLE", "ROOM_STATUS_ID", "ROOM_STATUS");
    b.Seed("QZ_ROOM_STATUS_TABLE", roomStatus, {"SS2007000001", S("待售"), S("初始状态"), "$00F0FFE1", 1});
    b.Seed("QZ_ROOM_STATUS_TABLE", roomStatus, {"SS2007000002", S("预售"), S("中间状态"), "$00F0FFE1", 2});
    b.Seed("QZ_ROOM_STATUS_TABLE", roomStatus, {"SS2007000003", S("已售"), S("完成状态"), QStringLiteral(""), 3});
    // The ids repeat those of QZ_ROOM_STATUS_TABLE with other meanings: SS2007000003 is 已售 (sold)
    // there and 已审核 (approved) here. An id therefore says nothing without its table. Number 2 is
    // not seeded, so ids and STATUS_ORDER run 1, 3.
    b.StatusTable("QZ_RETURN_ROOM_STATUS_TABLE", "ROOM_STATUS_ID", "ROOM_STATUS");
    b.Seed("QZ_RETURN_ROOM_STATUS_TABLE", roomStatus, {"SS2007000001", S("未审核"), S("初始状态"), "$00F0FFE1", 1});
    b.Seed("QZ_RETURN_ROOM_STATUS_TABLE", roomStatus, {"SS2007000003", S("已审核"), S("完成状态"), QStringLiteral(""), 3});
}

// Adds entries 114 to 163: 44 tables and 6 indexes, with no seed rows.
void Tables114To163(TCatalogueBuilder& b)
{
    // 114-126
    b.RecordLayout("SYS_ROOM_FIELD_TABLE");
    {
        // SumHead returns a list by value, which is then extended to 3 + 3 + 15 + 5 = 26 columns.
        // The amounts are those of RoomHead without CONTRACT_PRICE, CONTRACT_RATE and
        // REAL_SELL_PRICE, which give no meaningful total when added up, and with
        // SELL_EMPLOYEE_MONEY: 17 - 3 + 1 = 15.
        QList<TColumnDef> c = SumHead("ROOM_NUMBER");
        c << N("PUBLIC_AREA", 24, 4) << N("INSIDE_AREA", 24, 4) << N("BUILD_AREA", 24, 4);
        for (const char* money :
             {"REAL_ROOM_MONEY", "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY", "REAL_ROOM_SUM_MONEY",
              "ROOM_FIRST_PAY_MONEY", "ROOM_PAY_MONEY", "ROOM_OWE_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY",
              "COMMISSION_OWE_MONEY", "SELL_EMPLOYEE_MONEY", "CONTRACT_SELL_MONEY", "CONTRACT_MONEY",
              "CONTRACT_REAL_MONEY", "CONTRACT_OUT_MONEY"})
            c << N(QString::fromLatin1(money), 20, 2);
        // The measured areas come last here, while RoomHead places them between the plain areas
        // and the amounts. Copying between the two tables has to go by column name, not by
        // position.
        c << N("SURVEY_PUBLIC_AREA", 24, 4) << N("SURVEY_INSIDE_AREA", 24, 4) << N("SURVEY_BUILD_AREA", 24, 4)
          << N("SURVEY_DIFFERENCE_AREA", 20, 4) << N("SURVEY_DIFFERENCE_MONEY", 20, 2);
        b.Table("QZ_SUM_ROOM_TABLE", c, {"REGION_RECORD_ID"});
    }
    b.Table("QZ_SUM_PAY_MONEY_TABLE", SumHead("MONEY_NUMBER") + QList<TColumnDef>{N("PAY_ROOM_MONEY", 20, 2)},
            {"REGION_RECORD_ID"});
    // The five amounts have the names and sizes they have in QZ_CLIENT_OUGHT_MONEY_TABLE; a column
    // resized there should be resized here too, or a region's figure may no longer fit.
    b.Table("QZ_SUM_CLIENT_OUGHT_MONEY_TABLE",
            SumHead("OUGHT_NUMBER")
                + QList<TColumnDef>{N("CHARGE_CORPUS_MONEY", 24, 2), N("CHARGE_ACCRUAL_MONEY", 24, 2),
                                    N("CHARGE_SUM_MONEY", 24, 2), N("CHARGE_PAY_MONEY", 20, 2),
                                    N("CHARGE_OWE_MONEY", 20, 2)},
            {"REGION_RECORD_ID"});
    // The room's audit names hold whole user names (USE_NAME is 20 wide).
    b.Table("QZ_ROOM_TABLE", RoomHead(true) + RoomTail(), {"ROOM_RECORD_ID"});
    // The commission's name is part of the key, so a room has one row for a given name. Its width,
    // 20, equals that of the list QZ_ROOM_COMMISSION_NAME_TABLE.
    b.Table("QZ_ROOM_COMMISSION_MONEY_TABLE",
            QList<TColumnDef>{VN("ROOM_RECORD_ID", 16), VN("COMMISSION_NAME", 20), N("COMMISSION_MONEY", 20, 2),
                              V("STATUS", 10), UserName("VERIFY_NAME"), D("VERIFY_DATE"), V("NOTE", 160)}
                + Audit(),
            {"ROOM_RECORD_ID", "COMMISSION_NAME"});
    b.Table("QZ_SUM_PAY_COMMISSION_MONEY_TABLE",
            SumHead("MONEY_NUMBER") + QList<TColumnDef>{N("PAY_COMMISSION_MONEY", 20, 2)}, {"REGION_RECORD_ID"});
    // Payments are told apart by PAY_RECORD_ID and not by name, so a room may have several
    // payments with the same PAY_COMMISSION_NAME, unlike the table of commissions above.
    b.Table("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE",
            QList<TColumnDef>{VN("ROOM_RECORD_ID", 16), VN("PAY_RECORD_ID", 16), D("PAY_COMMISSION_DATE"),
                              V("PAY_COMMISSION_NAME", 60), V("PAY_COMMISSION_ID", 26), N("PAY_COMMISSION_MONEY", 20, 2),
                              V("PAY_EMPLOYEE_NAME", 20), V("NOTE", 160), V("STATUS", 10), UserName("VERIFY_NAME"),
                              D("VERIFY_DATE")}
                + Audit(),
            {"ROOM_RECORD_ID", "PAY_RECORD_ID"});
    b.ValueList("QZ_PAY_COMMISSION_NAME_TABLE", "PAY_COMMISSION_NAME", 60);
    // PAY_TYPE belongs to the key, so one PAY_RECORD_ID of a room may have a row for each type.
    // Searching by room and record alone can return more than one row.
    b.Table("QZ_ROOM_PAY_MONEY_TABLE",
            QList<TColumnDef>{VN("ROOM_RECORD_ID", 16), VN("PAY_RECORD_ID", 16), VN("PAY_TYPE", 10),
                              D("PAY_ROOM_DATE"), V("PAY_ROOM_NAME", 60), V("PAY_ROOM_ID", 26),
                              N("PAY_ROOM_MONEY", 20, 2), V("PAY_EMPLOYEE_NAME", 20), V("CHARGE_OUGHT_ID", 16),
                              V("NOTE", 160), V("STATUS", 10), UserName("VERIFY_NAME"), D("VERIFY_DATE")}
                + Audit(),
            {"ROOM_RECORD_ID", "PAY_RECORD_ID", "PAY_TYPE"});
    // Nearly the columns of QZ_ROOM_PAY_MONEY_TABLE, but OWE_ROOM_MONEY is inserted after
    // PAY_ROOM_MONEY and CHARGE_OUGHT_ID is absent. Copying rows across needs named columns: by
    // position, the employee's name would meet the owed amount.
    b.Table("QZ_PRINT_PAY_MONEY_TABLE",
            QList<TColumnDef>{VN("ROOM_RECORD_ID", 16), VN("PAY_RECORD_ID", 16), VN("PAY_TYPE", 10),
                              D("PAY_ROOM_DATE"), V("PAY_ROOM_NAME", 60), V("PAY_ROOM_ID", 26),
                              N("PAY_ROOM_MONEY", 20, 2), N("OWE_ROOM_MONEY", 20, 2), V("PAY_EMPLOYEE_NAME", 20),
                              V("NOTE", 160), V("STATUS", 10), UserName("VERIFY_NAME"), D("VERIFY_DATE")}
                + Audit(),
            {"ROOM_RECORD_ID", "PAY_RECORD_ID", "PAY_TYPE"});
    b.ValueList("QZ_PAY_ROOM_NAME_TABLE", "PAY_ROOM_NAME", 60);
    b.ValueList("QZ_ROOM_COMMISSION_NAME_TABLE", "COMMISSION_NAME", 20);
    // 127-136
    for (int i = 1; i <= 9; ++i)
        b.ValueList(QStringLiteral("QZ_ROOM_TEXT_FIELD%1_TABLE").arg(i), QStringLiteral("ROOM_TEXT_FIELD%1").arg(i),
                    i <= 7 ? 50 : 160);
    b.ValueList("QZ_ROOM_FORMAT_TABLE", "ROOM_FORMAT", 20);
    // 137-144
    b.Table("QZ_ROOM_MODEL_TABLE",
            QList<TColumnDef>{VN("MODEL_RECORD_ID", 16), VN("REGION_RECORD_ID", 16), V("ROOM_MODEL", 20),
                              V("ROOM_FORMAT", 20), N("PUBLIC_AREA", 24, 4), N("INSIDE_AREA", 24, 4),
                              N("BUILD_AREA", 24, 4), V("NOTE", 90)}
                + Audit(),
            {"MODEL_RECORD_ID", "REGION_RECORD_ID"});
    // Not built with PictureList, because the picture comes before its owner and is the key by
    // itself. The model is then outside the key, hence the index on MODEL_RECORD_ID that follows.
    b.Table("QZ_MODEL_MASTER_PICTURE_TABLE",
            QList<TColumnDef>{VN("PICTURE_RECORD_ID", 16), VN("MODEL_RECORD_ID", 16), VN("PICTURE_TITLE_NAME", 255),
                              I("PICTURE_ORDER"), V("NOTE", 255)}
                + Audit(),
            {"PICTURE_RECORD_ID"});
    b.Index("QZ_MODEL_MASTER_PICTURE_TABLE_INDEX", "QZ_MODEL_MASTER_PICTURE_TABLE", {"MODEL_RECORD_ID"});
    b.AttachmentBlob("QZ_MODEL_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_SAVE_NAME");
    b.Table("QZ_REGION_TEXT_TABLE", {VN("REGION_RECORD_ID", 16), B("REGION_TEXT")}, {"REGION_RECORD_ID"});
    // Easily confused with QZ_REGION_MASTER_FILE_TABLE further down: both list a region's
    // documents, but they are separate tables with separate content tables. This one also has
    // FILE_SAVE_NAME and SAVE_DATE, and its title is 120 wide instead of 255.
    b.Table("QZ_REGION_FILE_MASTER_TABLE",
            QList<TColumnDef>{VN("FILE_RECORD_ID", 16), VN("REGION_RECORD_ID", 16), V("FILE_TITLE_NAME", 120),
                              V("FILE_SAVE_NAME", 120), D("SAVE_DATE"), V("NOTE", 255)}
                + Audit(),
            {"FILE_RECORD_ID"});
    b.Index("QZ_REGION_FILE_MASTER_TABLE_INDEX", "QZ_REGION_FILE_MASTER_TABLE", {"REGION_RECORD_ID"});
    b.AttachmentBlob("QZ_REGION_FILE_DETAIL_TABLE", "FILE_RECORD_ID", "FILE_SAVE_NAME");
    // 145-149
    b.GridLayout("SYS_ROOM_AWAKE_TABLE", 50, 40);
    // Holds the room, its region and the root region in one row, so reminders can be selected at
    // any of these levels without joining the region table. The copies have to be kept in step
    // when a room or region moves.
    b.Table("QZ_ROOM_AWAKE_TABLE",
            QList<TColumnDef>{VN("AWAKE_ID", 16), VN("ROOM_RECORD_ID", 16), VN("REGION_RECORD_ID", 16),
                              VN("ROOT_REGION_RECORD_ID", 16), D("AWAKE_DATE"), V("AWAKE_NAME", 80),
                              V("AWAKE_RESULT", 80), V("AWAKE_EMPLOYEE_NAME", 20), V("NOTE", 120), V("STATUS", 10),
                              UserName("VERIFY_NAME"), D("VERIFY_DATE")}
                + Audit(),
            {"AWAKE_ID"});
    // The room leads the index, followed by the root region and then the region. It helps searches
    // that give the room; one by region alone cannot seek in it.
    b.Index("QZ_ROOM_AWAKE_TABLE_INDEX", "QZ_ROOM_AWAKE_TABLE",
            {"ROOM_RECORD_ID", "ROOT_REGION_RECORD_ID", "REGION_RECORD_ID"});
    b.ValueList("QZ_ROOM_AWAKE_RESULT_TABLE", "AWAKE_RESULT", 80);
    b.ValueList("QZ_ROOM_AWAKE_NAME_TABLE", "AWAKE_NAME", 80);
    // 150-159
    b.Table("QZ_REGION_MASTER_PICTURE_TABLE", PictureList("REGION_RECORD_ID"), {"REGION_RECORD_ID", "PICTURE_RECORD_ID"});
    b.AttachmentBlob("QZ_REGION_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_SAVE_NAME");
    // Second region document list, made by FileList; it pairs with QZ_REGION_DETAIL_FILE_TABLE,
    // not with QZ_REGION_FILE_DETAIL_TABLE.
    b.Table("QZ_REGION_MASTER_FILE_TABLE", FileList("REGION_RECORD_ID"), {"FILE_RECORD_ID"});
    b.Index("QZ_REGION_MASTER_FILE_TABLE_INDEX", "QZ_REGION_MASTER_FILE_TABLE", {"REGION_RECORD_ID"});
    b.AttachmentBlob("QZ_REGION_DETAIL_FILE_TABLE", "FILE_RECORD_ID", "FILE_SAVE_NAME");
    b.Table("QZ_ROOM_MASTER_PICTURE_TABLE", PictureList("ROOM_RECORD_ID"), {"ROOM_RECORD_ID", "PICTURE_RECORD_ID"});
    b.AttachmentBlob("QZ_ROOM_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_SAVE_NAME");
    b.Table("QZ_ROOM_MASTER_FILE_TABLE", FileList("ROOM_RECORD_ID"), {"FILE_RECORD_ID"});
    b.Index("QZ_ROOM_MASTER_FILE_TABLE_INDEX", "QZ_ROOM_MASTER_FILE_TABLE", {"ROOM_RECORD_ID"});
    b.AttachmentBlob("QZ_ROOM_DETAIL_FILE_TABLE", "FILE_RECORD_ID", "FILE_SAVE_NAME");
    // 160-163
    b.Table("QZ_REGION_TABLE",
            QList<TColumnDef>{VN("REGION_RECORD_ID", 16), VN("PRIOR_ID", 16), V("REGION_TYPE", 10),
                              V("REGION_NAME", 30), V("CONTRACT_COMPANY", 30), V("CONTRACT_COMPANY_NOTE", 255),
                              I("ORDER_ID"), N("REGION_HOLD_AREA", 24, 4), N("BUILD_HOLD_AREA", 24, 4),
                              I("SUM_ROOM_NUMBER"), I("SUM_CAR_NUMBER"), N("SUM_PUBLIC_AREA", 24, 4),
                              N("SUM_INSIDE_AREA", 24, 4), N("SUM_BUILD_AREA", 24, 4)}
                + Audit(), // the width of the user names they hold
            {"REGION_RECORD_ID"});
    // The key finds a region by its own id; finding the rows that share a PRIOR_ID needs this
    // index.
    b.Index("QZ_REGION_TABLE_INDEX", "QZ_REGION_TABLE", {"PRIOR_ID"});
    // The computer's name is the key, which does not keep two names from having the same
    // COMPUTER_ID; whoever assigns the numbers has to ensure that.
    b.Table("QZ_COMPUTER_ID_TABLE", {VN("COMPUTER_NAME", 40), IN("COMPUTER_ID")}, {"COMPUTER_NAME"});
    // The edit and create columns are written out instead of coming from Audit(), so a change to
    // Audit() does not reach this table. The key includes PRIOR_ID, so COMPANY_ID alone is not
    // guaranteed to be unique.
    b.Table("SYS_COMPANY_TABLE",
            {VN("COMPANY_ID", 16), VN("PRIOR_ID", 16), VN("COMPANY_NAME", 50), V("COMPANY_CARD", 20),
             V("COMPANY_ADDRESS", 60), V("COMPANY_POSTCODE", 10), V("COMPANY_PHONE", 40), V("COMPANY_FAX", 20),
             V("COMPANY_EMAIL", 30), V("ACCOUNT_NUMBER", 26), V("COMPANY_BANK", 40), V("COMPANY_TAX_NUMBER", 12),
             V("COMPANY_PRINCIPAL", 30), I("ORDER_ID"), V("NOTE", 40), D("EDIT_DATE"), UserName("EDIT_NAME"),
             D("CREATE_DATE"), UserName("CREATE_NAME")},
            {"COMPANY_ID", "PRIOR_ID"});
}

// Adds the four rights tables, referenced before referencing: groups, programs, users, then the
// rights that point to programs and users. The 33 seed rows follow in the same order. Each table
// reference is finished with inside its own block, so none has to stay valid while more tables are
// added.
void RightsTables(TCatalogueBuilder& b)
{
    // 164-167
    {
        TTableDef& t = b.ColumnKeyTable("SYS_COMPOSE_TABLE", {IN("COMPOSE_ID"), VN("COMPOSE_NAME", 30)}, "COMPOSE_ID");
        // Sets the key's name after the table is built. The name lacks the _TABLE ending, so it
        // cannot be derived from the table's name.
        t.PrimaryKeyName = QStringLiteral("PK_SYS_COMPOSE");
    }
    {
        TTableDef& t = b.Table("SYS_PROGRAM_TABLE",
                               QList<TColumnDef>{IN("COMPOSE_ID"), IN("PROGRAM_ID"), VN("PROGRAM_NAME", 40)}
                                   + RightFlags(),
                               {"COMPOSE_ID", "PROGRAM_ID"});
        // A program row needs its group to exist, so the groups have to be created and seeded
        // before the programs, and a group cannot be removed from under its programs.
        t.ForeignKeys << TForeignKeyDef{"FK_SYS_PROGRAM_TABLE_COMPOSE_ID", {"COMPOSE_ID"}, "SYS_COMPOSE_TABLE",
                                        {"COMPOSE_ID"}};
    }
    {
        // The password column holds the salted hash text of the logon check.
        TTableDef& t = b.ColumnKeyTable(
            "SYS_USER_TABLE",
            QList<TColumnDef>{VN("USE_ID", 6), VN("USE_NAME", 20), VN("USE_PASSWORD", 200),
                              Col("SYS_USER", TColumnType::Char, 2, 0, true, kFlagDefault),
                              Col("STOP_RIGHT", TColumnType::VarChar, 4, 0, true, S("有效")), V("NOTE", 30)}
                + Audit(),
            "USE_ID");
        // The 6 is the width given to USE_ID in this table and again in SYS_RIGHT_TABLE, whose
        // foreign key points here. Changing the user id's length means changing the three
        // together.
        t.LengthChecks << TLengthCheckDef{"CK_SYS_USER_TABLE_USE_ID", "USE_ID", 6};
    }
    {
        TTableDef& t = b.Table("SYS_RIGHT_TABLE",
                               QList<TColumnDef>{VN("USE_ID", 6), IN("COMPOSE_ID"), IN("PROGRAM_ID")} + RightFlags()
                                   + QList<TColumnDef>{UserName("VERIFY_NAME"), D("VERIFY_DATE")} + Audit(),
                               {"USE_ID", "COMPOSE_ID", "PROGRAM_ID"});
        // The second foreign key takes two columns because program numbers restart in each group:
        // program 1 exists in groups 1, 2, 3 and 4, so PROGRAM_ID alone identifies nothing. The
        // columns on both sides have to stay in the same order, as they are matched by position.
        t.ForeignKeys << TForeignKeyDef{"FK_SYS_RIGHT_TABLE_USE_ID", {"USE_ID"}, "SYS_USER_TABLE", {"USE_ID"}}
                      << TForeignKeyDef{"FK_SYS_RIGHT_TABLE_PROGRAM_ID",
                                        {"COMPOSE_ID", "PROGRAM_ID"},
                                        "SYS_PROGRAM_TABLE",
                                        {"COMPOSE_ID", "PROGRAM_ID"}};
    }
    // 168-171
    const char* groups[] = {"房产销售管理", "房产销售统计报表", "基本数据录入编辑", "系统管理"};
    // Group ids are the array position plus one: g = 2 gives id 3, 基本数据录入编辑. The programs below
    // refer to these ids, so reordering the names would move programs to another group, and a
    // fifth name also needs the loop's limit raised.
    for (int g = 0; g < 4; ++g)
        b.Seed("SYS_COMPOSE_TABLE", {"COMPOSE_ID", "COMPOSE_NAME"}, {g + 1, S(groups[g])});
    // 172-200: group, program, name, then the add, browse, print, verify and
    // currency flags; the groups 3 and 4 leave the currency flag to its default.
    struct TProgramSeed {
        // Becomes COMPOSE_ID and has to be one of the ids 1 to 4 seeded just above, or the foreign
        // key refuses the row.
        int Group;
        // Becomes PROGRAM_ID; it counts from 1 within its group, and the pair of group and program
        // must not repeat.
        int Program;
        const char* Name;
        // Read letter by letter against flagColumns, so the string may be shorter than five
        // letters but not longer.
        const char* Flags; // Y/N for add, browse, print, verify, currency
    };
    // The 29 rows are 13, 7, 6 and 3 programs for the groups 1 to 4. Rights refer to a program by
    // its two numbers, so renumbering a row would turn rights already granted into rights to
    // another program.
    static const TProgramSeed programs[] = {
        {1, 1, "房产和客户资料录入编辑", "YYYYY"},
        {1, 2, "房产销售收款资料管理", "YYYYY"},
        {1, 3, "房产销售付款计划管理", "YYYYY"},
        {1, 4, "看房客户资料录入编辑", "YYYYY"},
        {1, 5, "退房客户资料录入编辑", "YYYYY"},
        {1, 6, "销售人员销售佣金管理", "YYYYY"},
        {1, 7, "房产销售销控图表资料", "YYYYY"},
        {1, 8, "房产销售已收帐款查询", "NYYYY"},
        {1, 9, "房产销售付款计划查询", "NYYYY"},
        {1, 10, "房产销售代办费用查询", "NYYYY"},
        {1, 11, "房产已收代办费用查询", "NYYYY"},
        {1, 12, "销售人员销售佣金查询", "YYYYY"},
        {1, 13, "房产事务提醒资料管理", "YYYYY"},
        {2, 1, "房产销售数据分析图表", "NYYNY"},
        {2, 2, "房产销售数据统计报表", "NYYNY"},
        {2, 3, "房产销售已收帐款统计报表", "NYYNY"},
        {2, 4, "房产销售付款计划统计报表", "YYYNY"},
        {2, 5, "房产销售代办费用统计报表", "NYYNY"},
        {2, 6, "房产已收代办费用统计报表", "NYYNY"},
        {2, 7, "销售人员销售佣金统计报表", "NYYNY"},
        {3, 1, "金额小数位数及进位方式设置", "YYNN"},
        {3, 2, "房产状态颜色录入编辑", "YYNN"},
        {3, 3, "退房客户状态录入编辑", "YYNN"},
        {3, 4, "看房客户状态录入编辑", "YYNN"},
        {3, 5, "公司部门资料录入编辑", "YYYN"},
        {3, 6, "公司员工资料录入编辑", "YYYN"},
        {4, 1, "数据备份", "YYYN"},
        {4, 2, "过时数据删除", "YYYN"},
        {4, 3, "数据库连接参数设置", "YYYN"},
    };
    // The position in this list is the position of the letter in Flags, so the order has to stay
    // as it is. The edit and delete flags are not here, which leaves them to the database's
    // default in the seeded rows.
    const QStringList flagColumns{"ADD_RIGHT", "BROWSE_RIGHT", "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};
    for (const TProgramSeed& p : programs) {
        // Both lists start afresh for each program because their length varies with the flags: 3 +
        // 5 = 8 columns for "YYYYY", 3 + 4 = 7 for "YYNN".
        QStringList columns{"COMPOSE_ID", "PROGRAM_ID", "PROGRAM_NAME"};
        QVariantList values{p.Group, p.Program, S(p.Name)};
        const QString flags = QString::fromLatin1(p.Flags);
        for (int i = 0; i < flags.size(); ++i) {
            // Column and value are appended in the same pass, which keeps the two lists equally
            // long and in step. For {3, 5, ..., "YYYN"} this names add, browse, print and verify
            // with 是, 是, 是, 否 and leaves CURRENCY_RIGHT unnamed.
            columns << flagColumns.at(i);
            // Anything but a capital Y counts as no, a small y included.
            values << (flags.at(i) == QLatin1Char('Y') ? S("是") : S("否"));
        }
        b.Seed("SYS_PROGRAM_TABLE", columns, values);
    }
}

// The order of the four calls is the order of creation, and ReviewShape's upgrade statements
// follow the catalogue's order too. RightsTables stays last, and a new table belongs after
// whatever it refers to.
TSchemaCatalogue BuildOriginal()
{
    TCatalogueBuilder b;
    Tables1To64(b);
    Tables65To113(b);
    Tables114To163(b);
    RightsTables(b);
    // Take comes after the last addition and hands over what the builder has gathered; the builder
    // itself ends with this function.
    return b.Take();
}

} // namespace

// Builds the catalogue on the first call and returns the same object from then on. The language
// makes that first call run once even when several threads arrive together. The reference stays
// good until the program's statics are destroyed, and being const the catalogue can be shared by
// its readers without copying.
const TSchemaCatalogue& OriginalSchema()
{
    static const TSchemaCatalogue catalogue = BuildOriginal();
    return catalogue;
}
