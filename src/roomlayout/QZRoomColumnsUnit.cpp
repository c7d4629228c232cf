/*
 * Turns the rows of the room field layout into the parallel arrays a room list works from: column
 * descriptors, printable fields and sort choices. BuildRoomDescriptors empties the arrays, fills
 * the first three entries and lets BuildRoomColumns append the layout's columns and the trailing
 * ones of the chosen style. The session switches for the accounting format and the agency columns
 * are read while building, so a change of either shows after the next rebuild.
 * ArrangeRoomListFields repeats the same column order on the query's own fields, and its placing
 * rules have to stay in step with the descriptors.
 */
#include "QZRoomColumnsUnit.h"

#include "QZListRoutinesUnit.h"
#include "QZMoneyUnit.h"
#include "QZNDBGridUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZTreeConditionUnit.h"

#include <cmath>
#include <tuple>

namespace {

const QString kSum = QStringLiteral("@Sum");
constexpr int kLedgerDigits = 11;
constexpr int kLedgerWidth = 21;

// The agency-contract columns, in the order they stand in the list.
const char* const kAgencyFields[] = {"CONTRACT_PRICE", "CONTRACT_RATE",       "CONTRACT_SELL_MONEY",
                                     "CONTRACT_MONEY", "CONTRACT_REAL_MONEY", "CONTRACT_OUT_MONEY"};

// Replaces whatever width the column had: a layout width of 10 becomes 21. It must therefore run
// after the width has been set.
void SetLedger(TFieldsData& d)
{
    d.LedgerCell = true;
    d.LedgerDigits = kLedgerDigits;
    d.DisplayWidth = kLedgerWidth;
}

// The type code and both flags are the same for any column, whatever type its descriptor carries.
TPrintFields PrintField(const QString& name, const QString& caption)
{
    return TPrintFields{name, caption, QStringLiteral("M"), true, true};
}

// Entry i of an array of the list's size; one past its end grows it.
template <class T> T& Entry(std::vector<T>& v, int i)
{
    // Growing the vector can move its storage, so a reference from an earlier call must not be
    // used after a later one.
    if (i >= int(v.size()))
        v.resize(size_t(i) + 1);
    return v[size_t(i)];
}

TTrailingColumn Trailing(const char* name, const char* caption, const char* type, const char* find, const char* footer)
{
    // Captions are Chinese text and are read as UTF-8; the other texts are plain ASCII codes and
    // names.
    TTrailingColumn c;
    c.FieldName = QString::fromLatin1(name);
    c.Caption = QString::fromUtf8(caption);
    c.TypeCode = QString::fromLatin1(type);
    c.FindType = QString::fromLatin1(find);
    c.Footer = QString::fromLatin1(footer);
    return c;
}

TTrailingColumn Agency(const char* name, const char* caption, const char* footer, bool ledger)
{
    // Agency columns are numeric and typed in by default; the Agency flag lets BuildRoomColumns
    // leave them out while they are switched off.
    TTrailingColumn c = Trailing(name, caption, "N", "T", footer);
    c.Agency = true;
    c.LedgerCells = ledger;
    return c;
}

// Moves the name at `from` to `to`, as a field's index is set: the fields
// between shift by one.
void MoveName(QStringList& names, int from, int to)
{
    // A name that was not found arrives as -1 and leaves the list unchanged.
    if (from < 0 || names.isEmpty())
        return;
    // The target is clamped because QStringList::move needs both indexes inside the list. Moving
    // index 3 to 1 in A, B, C, D gives A, D, B, C.
    to = qBound(0, to, int(names.size()) - 1);
    names.move(from, to);
}

} // namespace

TRoomListColumns::TRoomListColumns(int entries) : Fields(size_t(entries)), PrintFields(size_t(entries)) {}

TRoomColumnsStyle RoomListStyle()
{
    TRoomColumnsStyle s;
    // The model is sorted by its key, which the room holds.
    s.SortColumns = OriginalTableColumns(QStringLiteral("QZ_ROOM_TABLE")) << QStringLiteral("ROOM_MODEL");
    s.Trailing = {
        Trailing("SURVEY_INSIDE_AREA", "实测套内面积", "C", "T", "@Sum"),
        Trailing("SURVEY_PUBLIC_AREA", "实测公摊面积", "C", "T", "@Sum"),
        Trailing("SURVEY_BUILD_AREA", "实测建筑面积", "C", "T", "@Sum"),
        Trailing("SURVEY_DIFFERENCE_AREA", "实测面积差值", "C", "T", "@Sum"),
        Trailing("SURVEY_DIFFERENCE_MONEY", "实测补款金额", "C", "T", "@Sum"),
        Trailing("SELL_EMPLOYEE_MONEY", "销售佣金", "C", "T", ""),
        Agency("CONTRACT_PRICE", "合同底价", "@Sum", true),
        Agency("CONTRACT_RATE", "佣金比例", "", false),
        Agency("CONTRACT_SELL_MONEY", "合同金额", "@Sum", true),
        Agency("CONTRACT_MONEY", "底价佣金", "@Sum", true),
        Agency("CONTRACT_REAL_MONEY", "实售佣金", "@Sum", true),
        Agency("CONTRACT_OUT_MONEY", "溢价佣金", "@Sum", true),
        Trailing("VERIFY_NAME", "审核人员", "C", "T", ""),
        Trailing("VERIFY_DATE", "审核日期", "D", "D", ""),
        Trailing("CREATE_NAME", "建档人员", "C", "T", ""),
        Trailing("CREATE_DATE", "建档日期", "D", "D", ""),
        Trailing("EDIT_NAME", "修改人员", "C", "T", ""),
        Trailing("EDIT_DATE", "修改日期", "D", "D", ""),
    };
    // The region key is fetched with the list but neither shown, searched nor offered for
    // printing.
    TTrailingColumn region = Trailing("REGION_RECORD_ID", "REGION_RECORD_ID", "C", "", "");
    region.Visible = false;
    region.Required = true;
    region.PrintField = false;
    s.Trailing.push_back(region);
    return s;
}

TRoomColumnsStyle ReportRoomStyle()
{
    TRoomColumnsStyle s;
    s.SalesmanCommission = false;
    // With this off, the "_MONEY" name alone earns no footer; a numeric type code or the
    // accounting format still gives one.
    s.MoneyFooters = false;
    s.GapAfterRows = 1;
    s.Trailing = {
        Trailing("VERIFY_NAME", "审核人员", "C", "T", ""), Trailing("VERIFY_DATE", "审核日期", "D", "D", ""),
        Trailing("CREATE_NAME", "建档人员", "C", "T", ""), Trailing("CREATE_DATE", "建档日期", "D", "D", ""),
        Trailing("EDIT_NAME", "修改人员", "C", "T", ""),   Trailing("EDIT_DATE", "修改日期", "D", "D", ""),
    };
    // The hidden keys differ in one point: the first two are marked required, CLIENT_PHONE_NEW is
    // not.
    for (const auto& [name, caption, required] : {std::tuple{"CLIENT_RECORD_ID", "纪录编号", true},
                                                  std::tuple{"REGION_RECORD_ID", "REGION_RECORD_ID", true},
                                                  std::tuple{"CLIENT_PHONE_NEW", "CLIENT_PHONE_NEW", false}}) {
        TTrailingColumn key = Trailing(name, caption, "C", "", "");
        key.Visible = false;
        key.Required = required;
        key.PrintField = false;
        s.Trailing.push_back(key);
    }
    return s;
}

int BuildRoomColumns(TQZDataSet& layout, TRoomListColumns& columns, const TRoomColumnsStyle& style, int first)
{
    const std::vector<TLayoutRow> rows = ReadLayoutRows(layout);
    // An empty layout returns before the trailing columns too, so the arrays and sort choices stay
    // as the caller left them.
    if (rows.empty())
        return first;
    // Two counters are kept because the commission takes a descriptor but no print field. With
    // first = 3 and the rows ROOM_ID, SELL_EMPLOYEE_NAME, ROOM_TEXT_NOTE, the descriptors fill
    // entries 3 to 6 (the commission at 5) while the print fields fill 3 to 5.
    int next = first;
    int print = first;
    for (const TLayoutRow& row : rows) {
        TFieldsData& d = Entry(columns.Fields, next);
        // The entry is reset first, so nothing of a former column in this place survives.
        d = TFieldsData{};
        d.FieldName = row.FieldName;
        d.DisplayLabel = row.DisplayName;
        // The stored width is parsed as a number and rounded to the nearest whole one, so 12.6
        // would give 13.
        d.DisplayWidth = int(std::lround(MoneyStrToFloat(row.DisplayWidth)));
        d.TypeCode = FieldTypeCode(row.FieldType);
        d.FindType = row.FindType;
        d.TableAlias = style.TableAlias;
        RecordRoomFieldCaption(row.FieldName, row.DisplayName);
        // Sorting starts with the house, so that rooms of one house stay together. For ROOM_ID
        // under alias B the key reads "HOUSE_ORDER_ID,B.ROOM_ID". Both lists are appended to at
        // once, since a choice is found by its position in them.
        if (row.OrderType == QStringLiteral("是")) {
            columns.SortCaptions << row.DisplayName;
            columns.SortOrders << QStringLiteral("HOUSE_ORDER_ID,")
                                      + (style.TableAlias.isEmpty() ? QString() : style.TableAlias + QLatin1Char('.'))
                                      + row.FieldName;
        }
        // This goes by type and comes before the name rules, so areas and other numeric columns
        // sum as well, in any style.
        if (d.TypeCode == QLatin1String("N"))
            d.Footer = kSum;
        if (row.FieldName == QLatin1String("ROOM_ID")) {
            // The list shows the room's position instead.
            d.FindType.clear();
            d.Visible = false;
        } else if (row.FieldName == QLatin1String("ROOM_MODEL") && style.ModelKeyColumn) {
            d.ValueList = QStringLiteral("MODEL_RECORD_ID");
        } else if (row.FieldName == QLatin1String("ROOM_ADD") && style.PositionAndPhoneFinds) {
            d.FindType.clear();
        } else if (row.FieldName == QLatin1String("CLIENT_PHONE") && style.PositionAndPhoneFinds) {
            d.FindType = QStringLiteral("BS");
        } else if (row.FieldName == QLatin1String("SELL_AREA")) {
            d.FindType = QStringLiteral("B");
            d.ValueList = QStringLiteral("按建筑面积;按套内面积;按房屋销售");
        }
        // The rules after this point work on one column through this pointer: the row's own, or
        // the commission inserted behind the salesman.
        TFieldsData* money = &d;
        if (row.FieldName == QLatin1String("SELL_EMPLOYEE_NAME") && style.SalesmanCommission) {
            // The commission stands beside the salesman; the money rules below are its own.
            money = &Entry(columns.Fields, ++next);
            *money = TFieldsData{};
            money->FieldName = QStringLiteral("SELL_EMPLOYEE_MONEY");
            money->DisplayLabel = QStringLiteral("销售佣金");
            money->DisplayWidth = 10;
            money->TypeCode = QStringLiteral("N");
            money->FindType = QStringLiteral("T");
            money->TableAlias = style.TableAlias;
        }
        // The test is on the name, so COMMISSION_OWE_MONEY and the inserted SELL_EMPLOYEE_MONEY
        // both count as money, while REAL_SELL_PRICE does not and has to be named separately
        // below.
        const bool isMoney = money->FieldName.contains(QLatin1String("_MONEY"));
        if (isMoney && style.MoneyFooters)
            money->Footer = kSum;
        if (SessionAccountFormat && (isMoney || money->FieldName == QLatin1String("REAL_SELL_PRICE"))) {
            SetLedger(*money);
            // A style without money footers gets its footer here, together with the ledger cells,
            // and so does REAL_SELL_PRICE.
            if (!style.MoneyFooters)
                money->Footer = kSum;
        }
        Entry(columns.PrintFields, print++) = PrintField(row.FieldName, row.DisplayName);
        ++next;
    }
    // The skipped entries are not written. They are blank after BuildRoomDescriptors, but a caller
    // using this function directly has to empty them itself.
    next += style.GapAfterRows;
    print += style.GapAfterRows;
    for (const TTrailingColumn& c : style.Trailing) {
        // Skipping before an entry is taken keeps the remaining trailing columns without a hole.
        if (c.Agency && !SessionShowAgencyRooms)
            continue;
        TFieldsData& d = Entry(columns.Fields, next++);
        d = TFieldsData{};
        d.FieldName = c.FieldName;
        d.DisplayLabel = c.Caption;
        d.TypeCode = c.TypeCode;
        d.FindType = c.FindType;
        d.Footer = c.Footer;
        d.TableAlias = style.TableAlias;
        d.Visible = c.Visible;
        d.Required = c.Required;
        if (c.LedgerCells && SessionAccountFormat)
            SetLedger(d);
        if (c.PrintField)
            Entry(columns.PrintFields, print++) = PrintField(c.FieldName, c.Caption);
    }
    // Narrowing comes last, when all sort choices are gathered. An empty list means no restriction
    // and must not be passed on as "nothing allowed".
    if (!style.SortColumns.isEmpty())
        OfferOnlyQuerySortColumns(columns.SortCaptions, columns.SortOrders, style.SortColumns);
    return next;
}

int BuildRoomDescriptors(TQZDataSet& layout, TRoomListColumns& columns, const TRoomColumnsStyle& style)
{
    // Blanks are hidden, so entries beyond the columns built this time, left from a longer layout,
    // do not show. Filling instead of clearing keeps the arrays' size.
    TFieldsData blank;
    blank.Visible = false;
    std::fill(columns.Fields.begin(), columns.Fields.end(), blank);
    std::fill(columns.PrintFields.begin(), columns.PrintFields.end(), TPrintFields{});

    // Entries 0 to 2 are fixed and written by index, so the arrays need at least three entries;
    // the layout's columns follow from BuildRoomColumns' default start of 3.
    TFieldsData& status = columns.Fields[0];
    status.FieldName = QStringLiteral("STATUS");
    status.DisplayLabel = QStringLiteral("状态");
    status.DisplayWidth = 8;
    status.TypeCode = QStringLiteral("C");
    status.FindType = QStringLiteral("ES");
    status.ValueList = QStringLiteral("ROOM_STATUS_ID");
    status.Footer = QStringLiteral("合计");
    status.Required = true;
    status.Visible = true;
    TFieldsData& place = columns.Fields[1];
    place.FieldName = QStringLiteral("ROOM_ADD");
    place.DisplayLabel = QStringLiteral("房产位置");
    place.TypeCode = QStringLiteral("C");
    place.Footer = QStringLiteral("@Count");
    place.Required = true;
    place.Visible = true;
    // The address keeps the blank's hidden state, yet the loop below still offers it for printing.
    TFieldsData& address = columns.Fields[2];
    address.FieldName = QStringLiteral("HOUSE_ADD");
    address.DisplayLabel = QStringLiteral("房产地址");
    address.TypeCode = QStringLiteral("C");
    address.FindType = QStringLiteral("T");
    for (int i = 0; i < 3; ++i)
        columns.PrintFields[size_t(i)] = PrintField(columns.Fields[size_t(i)].FieldName,
                                                    columns.Fields[size_t(i)].DisplayLabel);

    // BuildRoomColumns appends to these lists, so without clearing them a rebuild would offer each
    // choice twice.
    columns.SortCaptions.clear();
    columns.SortOrders.clear();
    return BuildRoomColumns(layout, columns, style);
}

void SetupRoomListColumns(TQZDataSet& layout, TRoomListColumns& columns, TQZQuery* roomQuery, TQZNDBGrid* grid)
{
    // The descriptors are complete before the query and the grid receive them, so both work from
    // the same entries. Sort choices and print fields remain in `columns` for the caller to use.
    BuildRoomDescriptors(layout, columns, RoomListStyle());
    if (roomQuery)
        roomQuery->SetFieldsData(columns.Fields);
    if (grid)
        grid->SetFieldsData(columns.Fields);
}

void ArrangeRoomListFields(TQZDataSet& layout, TQZQuery& roomQuery)
{
    roomQuery.CloseData();
    // A query not opened yet holds only its calculated and lookup fields:
    // the order it is given names the others.
    QStringList order = roomQuery.FieldOrder;
    // Fields the given order does not mention go to the end, so none is lost from the arrangement.
    for (const QString& name : roomQuery.FieldNames())
        if (!order.contains(name))
            order << name;
    // The layout's columns from the third position on, in slot order.
    int position = 2;
    bool salesmanPlaced = false;
    // Each placed column is moved to the next position from index 2 on, pushing unplaced ones
    // back. A row whose column the query lacks takes no position, so no gap arises.
    for (const TLayoutRow& row : ReadLayoutRows(layout)) {
        const int at = int(order.indexOf(row.FieldName));
        if (at < 0)
            continue;
        salesmanPlaced = salesmanPlaced || row.FieldName == QLatin1String("SELL_EMPLOYEE_NAME");
        MoveName(order, at, position++);
    }
    // The agency columns just before the audit columns, the commission just
    // after the salesman: where their descriptors put them.
    for (const char* name : kAgencyFields) {
        // Both positions are looked up again for each column because every move can shift them.
        // Inserting each directly before VERIFY_NAME leaves the group in the order of
        // kAgencyFields.
        const int at = int(order.indexOf(QString::fromLatin1(name)));
        const int verify = int(order.indexOf(QStringLiteral("VERIFY_NAME")));
        if (at >= 0 && verify >= 0)
            MoveName(order, at, at < verify ? verify - 1 : verify);
    }
    const int commission = int(order.indexOf(QStringLiteral("SELL_EMPLOYEE_MONEY")));
    const int salesman = int(order.indexOf(QStringLiteral("SELL_EMPLOYEE_NAME")));
    // The same shift applies here: with the commission at 3 and the salesman at 8, the commission
    // goes to 8 and the salesman slips to 7. A salesman the layout does not place leaves the
    // commission where it is.
    if (salesmanPlaced && commission >= 0 && salesman >= 0)
        MoveName(order, commission, commission < salesman ? salesman : salesman + 1);
    roomQuery.FieldOrder = order;

    // Indexes are set from low to high, so a field already settled is not displaced by the ones
    // after it. Names without a field yet are passed over; the stored FieldOrder covers them.
    for (int i = 0; i < order.size(); ++i)
        if (TQZField* f = roomQuery.FindField(order[i]))
            f->SetIndex(i);
    // All fields but the first are hidden here, then chosen ones are shown again below; the
    // reverse order would hide them too.
    for (int i = 1; i < roomQuery.FieldCount(); ++i)
        roomQuery.Fields(i)->SetVisible(false);
    for (const char* name : kAgencyFields)
        if (TQZField* f = roomQuery.FindField(QString::fromLatin1(name)))
            f->SetVisible(SessionShowAgencyRooms);
    for (const char* name : {"ROOM_ADD", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (TQZField* f = roomQuery.FindField(QString::fromLatin1(name)))
            f->SetVisible(true);
}
