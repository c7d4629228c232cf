/*
 * Describes the columns of two lists, the returned rooms and the payments of a returned room, and
 * fixes the field order of the room query. For the rooms, MakeReturnRoomColumns sizes the arrays,
 * and BuildReturnColumns clears them, writes the eight leading columns and lets BuildRoomColumns
 * add the rest in the style from ReturnRoomListStyle. ArrangeReturnFields takes the declared names
 * and moves the office's layout fields and four return fields forward. ReturnPaymentColumns is
 * separate and builds its list from session captions and settings on each call.
 */
#include "ReturnRoomColumnsUnit.h"

#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZSlotLayoutUnit.h"
#include "SalesReportFrameUnit.h"

namespace {

// The caption arrives as a ready string because some callers pass a session caption instead of a
// literal. The footer is read as UTF-8, since it may be a Chinese word as well as a code such as
// "@Sum".
TFieldsData Column(const char* name, const QString& caption, const char* type, const char* find, bool required,
                   bool visible, const char* footer = "", int width = 0)
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayLabel = caption;
    d.TypeCode = QString::fromLatin1(type);
    d.FindType = QString::fromLatin1(find);
    d.Required = required;
    d.Visible = visible;
    d.Footer = QString::fromUtf8(footer);
    d.DisplayWidth = width;
    return d;
}

// The footer is read as Latin-1 here, unlike in Column, so only plain codes such as "@Sum" may be
// passed.
TTrailingColumn Trailing(const char* name, const char* caption, const char* type, const char* find, const char* footer,
                         bool agency = false, bool ledger = false)
{
    TTrailingColumn c;
    c.FieldName = QString::fromLatin1(name);
    c.Caption = QString::fromUtf8(caption);
    c.TypeCode = QString::fromLatin1(type);
    c.FindType = QString::fromLatin1(find);
    c.Footer = QString::fromLatin1(footer);
    c.Agency = agency;
    c.LedgerCells = ledger;
    return c;
}

} // namespace

TRoomListColumns MakeReturnRoomColumns()
{
    // Both arrays get their full length here; BuildReturnColumns overwrites entries in place and
    // does not enlarge them, so columns has to come from this function or be sized alike.
    TRoomListColumns columns(kReturnPrintEntries);
    columns.Fields.resize(kReturnRoomEntries);
    return columns;
}

TRoomColumnsStyle ReturnRoomListStyle()
{
    TRoomColumnsStyle s;
    s.TableAlias.clear();
    // The table's own columns can be sorted by, and ROOM_MODEL is added to them by name.
    s.SortColumns = OriginalTableColumns(kReturnRoomTable) << QStringLiteral("ROOM_MODEL");
    s.PositionAndPhoneFinds = true;
    // The six contract columns carry the agency flag. The rate among them has neither a footer sum
    // nor ledger cells, because adding up percentages would mean nothing.
    s.Trailing = {
        Trailing("SELL_EMPLOYEE_MONEY", "销售佣金", "C", "T", ""),
        Trailing("CONTRACT_PRICE", "合同底价", "N", "T", "@Sum", true, true),
        Trailing("CONTRACT_RATE", "佣金比例", "N", "T", "", true, false),
        Trailing("CONTRACT_SELL_MONEY", "合同金额", "N", "T", "@Sum", true, true),
        Trailing("CONTRACT_MONEY", "底价佣金", "N", "T", "@Sum", true, true),
        Trailing("CONTRACT_REAL_MONEY", "实售佣金", "N", "T", "@Sum", true, true),
        Trailing("CONTRACT_OUT_MONEY", "溢价佣金", "N", "T", "@Sum", true, true),
        Trailing("VERIFY_NAME", "审核人员", "C", "T", ""),
        Trailing("VERIFY_DATE", "审核日期", "D", "D", ""),
        Trailing("CREATE_NAME", "建档人员", "C", "T", ""),
        Trailing("CREATE_DATE", "建档日期", "D", "D", ""),
        Trailing("EDIT_NAME", "修改人员", "C", "T", ""),
        Trailing("EDIT_DATE", "修改日期", "D", "D", ""),
    };
    // Needed as data but not for display: required, yet kept out of both the visible grid and the
    // print fields.
    TTrailingColumn region = Trailing("REGION_RECORD_ID", "REGION_RECORD_ID", "C", "", "");
    region.Visible = false;
    region.Required = true;
    region.PrintField = false;
    s.Trailing.push_back(region);
    return s;
}

void BuildReturnColumns(TQZDataSet& layout, TRoomListColumns& columns)
{
    // Clears what an earlier call left behind, so entries that stay unused are hidden instead of
    // showing old columns.
    TFieldsData blank;
    blank.Visible = false;
    std::fill(columns.Fields.begin(), columns.Fields.end(), blank);
    std::fill(columns.PrintFields.begin(), columns.PrintFields.end(), TPrintFields{});
    // The return's columns carry the layout's type names; the find window
    // and the query treat any code but "N" and "D" as text.
    TFieldsData head[] = {
        Column("STATUS", QStringLiteral("状态"), "C", "ES", true, true, "合计", 8),
        Column("ROOM_ADD", QStringLiteral("房产位置"), "C", "", true, true, "@Count"),
        Column("HOUSE_ADD", QStringLiteral("房产地址"), "C", "T", false, false),
        Column("RETURN_ROOM_DATE", QStringLiteral("退房日期"), "Date", "D", false, true, "", 10),
        Column("RETURN_FELL_BACK_MONEY", QStringLiteral("违约罚金"), "Float", "T", false, true, "", 10),
        Column("RETURN_OWE_MONEY", QStringLiteral("未退金额"), "Float", "T", false, true, "", 10),
        Column("RETURN_ROOM_CAUSE", QStringLiteral("退房原因"), "String", "DT", false, true, "", 10),
        Column("RETURN_EMPLOYEE_NAME", QStringLiteral("经办人员"), "String", "DT", false, true, "", 10),
    };
    head[0].ValueList = QStringLiteral("ROOM_STATUS_ID");
    // The same index is used in both arrays, so each leading column and its print entry share
    // positions 0 to 7. Both arrays must have room for these eight.
    for (size_t i = 0; i < std::size(head); ++i) {
        columns.Fields[i] = head[i];
        columns.PrintFields[i] = {head[i].FieldName, head[i].DisplayLabel, QStringLiteral("M"), true, true};
    }
    // Runs parallel to SortOrders below: a caption and its field share an index, so both lists
    // must change together.
    columns.SortCaptions = QStringList{QStringLiteral("退房日期"), QStringLiteral("违约罚金"), QStringLiteral("未退金额")};
    columns.SortOrders =
        QStringList{QStringLiteral("RETURN_ROOM_DATE"), QStringLiteral("RETURN_FELL_BACK_MONEY"), QStringLiteral("RETURN_OWE_MONEY")};
    // The last argument is 8, the number of entries already filled above.
    BuildRoomColumns(layout, columns, ReturnRoomListStyle(), int(std::size(head)));
}

QStringList ReturnRoomDeclaredFields()
{
    QStringList order{QStringLiteral("STATUS"),
                      QStringLiteral("ROOM_ADD"),
                      QStringLiteral("REGION_RECORD_ID"),
                      QStringLiteral("ROOM_RECORD_ID"),
                      QStringLiteral("MODEL_RECORD_ID"),
                      QStringLiteral("HOUSE_ORDER_ID"),
                      QStringLiteral("ROOM_STATUS_ID"),
                      QStringLiteral("RETURN_ROOM_DATE"),
                      QStringLiteral("RETURN_ROOM_CAUSE"),
                      QStringLiteral("RETURN_FELL_BACK_MONEY"),
                      QStringLiteral("RETURN_OWE_MONEY"),
                      QStringLiteral("RETURN_EMPLOYEE_NAME")};
    // Adds the table's columns not named above. The test prevents duplicates: ROOM_RECORD_ID, for
    // one, is already in the list and keeps its earlier place.
    for (const QString& column : OriginalTableColumns(kReturnRoomTable))
        if (!order.contains(column))
            order << column;
    order << QStringLiteral("ROOM_MODEL");
    return order;
}

void ArrangeReturnFields(TQZDataSet& layout, TQZQuery& query)
{
    // The query is closed while its field order changes; the new order is set at the end and the
    // query is left closed.
    query.CloseData();
    QStringList order = ReturnRoomDeclaredFields();
    // Counting starts behind STATUS and ROOM_ADD, which hold places 0 and 1.
    int position = 2;
    // Moves the layout's fields forward in layout order. Rows naming X, an undeclared field and Y
    // put X at 2 and Y at 3, because a skipped row uses up no place.
    for (const TLayoutRow& row : ReadLayoutRows(layout)) {
        const int at = int(order.indexOf(row.FieldName));
        if (at < 0)
            continue;
        // The limit keeps the target inside the list when the layout has more matching rows than
        // there are places left.
        order.move(at, qMin(position++, int(order.size()) - 1));
    }
    // Runs after the layout pass and so wins over it: these four take places 2 to 5 and push the
    // layout's fields back. With X and Y at 2 and 3 before, they end up at 6 and 7. The staff name
    // is not among the four and stays where the layout put it.
    int place = 2;
    for (const char* name : {"RETURN_ROOM_DATE", "RETURN_FELL_BACK_MONEY", "RETURN_OWE_MONEY", "RETURN_ROOM_CAUSE"})
        order.move(int(order.indexOf(QString::fromLatin1(name))), place++);
    query.FieldOrder = order;
}

TFieldsDataArray ReturnPaymentColumns()
{
    // Comes first because the list below copies the session captions at the moment it is built.
    ReadReportCaptions();
    // Each entry starts hidden, so those beyond the copied list stay out of sight.
    TFieldsDataArray fields(kReturnPaymentEntries);
    for (TFieldsData& d : fields)
        d.Visible = false;
    std::vector<TFieldsData> list = {
        Column("STATUS", QStringLiteral("状态"), "C", "B", true, true, "合计:"),
        Column("PAY_ROOM_DATE", QStringLiteral("付款日期"), "D", "D", true, true, "@Count"),
        Column("CLIENT_NAME", SessionClientNameCaption, "C", "T", false, true),
        Column("PAY_TYPE", QStringLiteral("付款类别"), "C", "B", false, true),
        Column("PAY_ROOM_NAME", QStringLiteral("帐款名称"), "C", "DT", false, true),
        Column("PAY_ROOM_MONEY", QStringLiteral("付款金额"), "N", "T", true, true, "@Sum"),
        Column("PAY_ROOM_ID", QStringLiteral("票据编号"), "C", "T", false, true),
        Column("PAY_EMPLOYEE_NAME", QStringLiteral("经办人员"), "C", "DT", false, true),
    };
    // These entries are addressed by position: 0 is the status, 3 the payment type and 5 the
    // amount. A column inserted ahead of them means adjusting the numbers.
    list[0].ValueList = QStringLiteral("已审核;未审核");
    list[3].ValueList = QStringLiteral("首付款;按揭付款;分期付款;一次性付款");
    if (SessionAccountFormat) {
        list[5].LedgerCell = true;
        list[5].LedgerDigits = 11;
        list[5].DisplayWidth = 21;
    }
    // Only the client name comes from table B. The loop must run before the sales representative
    // is added, or that column's alias would become A.
    for (TFieldsData& d : list)
        d.TableAlias = d.FieldName == QLatin1String("CLIENT_NAME") ? QStringLiteral("B") : QStringLiteral("A");
    // Optional, so the positions behind it vary: the note is entry 8 without this column and entry
    // 9 with it.
    if (!SessionSellEmployeeCaption.isEmpty()) {
        // Only for the find window: the returned room's sales representative.
        TFieldsData salesman = Column("SELL_EMPLOYEE_NAME", SessionSellEmployeeCaption, "C", "T", false, true);
        salesman.TableAlias = QStringLiteral("B");
        list.push_back(salesman);
    }
    TFieldsData note = Column("NOTE", QStringLiteral("备注"), "C", "T", false, true);
    note.TableAlias = QStringLiteral("A");
    list.push_back(note);
    // These eleven get no table alias here, unlike the entries before them.
    for (TFieldsData d : {Column("VERIFY_NAME", QStringLiteral("审核人员"), "C", "T", false, true),
                          Column("VERIFY_DATE", QStringLiteral("审核日期"), "D", "D", false, true),
                          Column("CREATE_NAME", QStringLiteral("建档人员"), "C", "T", false, true),
                          Column("CREATE_DATE", QStringLiteral("建档日期"), "D", "D", false, true),
                          Column("EDIT_NAME", QStringLiteral("修改人员"), "C", "T", false, true),
                          Column("EDIT_DATE", QStringLiteral("修改日期"), "D", "D", false, true),
                          Column("ROOM_RECORD_ID", QStringLiteral("ROOM_RECORD_ID"), "C", "", true, false),
                          Column("PAY_RECORD_ID", QStringLiteral("纪录编号"), "C", "", true, false),
                          Column("ROOM_ADD", QStringLiteral("房产位置"), "C", "", false, true),
                          Column("HOUSE_ADD", QStringLiteral("房产地址"), "C", "", false, false),
                          Column("ROOM_ID", QStringLiteral("房号"), "C", "", false, false)})
        list.push_back(d);
    // The list holds 20 entries, or 21 with the sales representative. The copy does not check the
    // target's length, so kReturnPaymentEntries must be at least 21.
    std::copy(list.begin(), list.end(), fields.begin());
    return fields;
}
