/*
 * Supplies the room-specific data for the shared layout-table routines: the catalogue of placeable
 * columns, the rows of a new database, and the table name and query text. Most functions just pass
 * these on to the general versions that take a catalogue or table as an argument. The catalogue
 * and the default rows are separate lists with partly different values, so a change to a column
 * may be needed in both. RecordRoomFieldCaption stands apart: it writes a column's caption into
 * the session-wide captions, and the column builder calls it for each layout row.
 */
#include "QZRoomFieldUnit.h"

#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"

namespace {

const QString kString = QStringLiteral("String");
const QString kFloat = QStringLiteral("Float");
const QString kDateType = QStringLiteral("Date");

// The list order is the order of the chooser. There are 21 entries written out, then nine text,
// two date and two number fields from the loops, 34 in all.
std::vector<TRoomFieldEntry> BuildCatalogue()
{
    // Used for areas and the unit price as well as amounts: all are Float, typed in, with field
    // width 0 and display width 10.
    auto money = [](const char* entry, const char* field) {
        return TRoomFieldEntry{QString::fromUtf8(entry), QString::fromLatin1(field), kFloat, 0, 10, kModeTyped};
    };
    std::vector<TRoomFieldEntry> c{
        {QStringLiteral("房号字段"), QStringLiteral("ROOM_ID"), kString, 50, 20, kModeTyped},
        {QStringLiteral("户型字段"), QStringLiteral("ROOM_MODEL"), kString, 30, 20, kModeModel},
        money("公摊面积字段", "PUBLIC_AREA"),
        money("套内面积字段", "INSIDE_AREA"),
        money("建筑面积字段", "BUILD_AREA"),
        {QStringLiteral("销售面积字段"), QStringLiteral("SELL_AREA"), kString, 10, 8, kModeList},
        money("房产单价字段", "REAL_SELL_PRICE"),
        money("房款金额字段", "REAL_ROOM_MONEY"),
        money("附属房产金额", "REAL_PERTAIN_ROOM_MONEY"),
        money("附属设施金额", "REAL_PERTAIN_FACILITY_MONEY"),
        money("房款总金额", "REAL_ROOM_SUM_MONEY"),
        money("首付房款字段", "ROOM_FIRST_PAY_MONEY"),
        money("已付房款字段", "ROOM_PAY_MONEY"),
        money("未付房款字段", "ROOM_OWE_MONEY"),
        {QStringLiteral("销售日期字段"), QStringLiteral("SELL_DATE"), kDateType, 0, 10, kModeDate},
        {QStringLiteral("客户名称字段"), QStringLiteral("CLIENT_NAME"), kString, 50, 20, kModeTyped},
        {QStringLiteral("销售代表字段"), QStringLiteral("SELL_EMPLOYEE_NAME"), kString, 20, 20, kModeList},
        money("代办费用字段", "COMMISSION_MONEY"),
        money("已付代办费用", "COMMISSION_PAY_MONEY"),
        money("未付代办费用", "COMMISSION_OWE_MONEY"),
        {QStringLiteral("备注字段"), QStringLiteral("ROOM_TEXT_NOTE"), kString, 160, 80, kModeTyped},
    };
    for (int n = 1; n <= 9; ++n) {
        // Text fields 8 and 9 are the long ones, 160 wide and 80 displayed, like the remark;
        // fields 1 to 7 get 50 and 20.
        const bool longText = n >= 8;
        // The digit leads the entry and ends the column name, so "3字符字段" stands for
        // ROOM_TEXT_FIELD3. Entries must stay distinct, because a column is looked up by the exact
        // entry text.
        c.push_back({QString::number(n) + QStringLiteral("字符字段"), QStringLiteral("ROOM_TEXT_FIELD%1").arg(n), kString,
                     longText ? 160 : 50, longText ? 80 : 20, kModeTyped});
    }
    for (int n = 1; n <= 2; ++n)
        c.push_back({QString::number(n) + QStringLiteral("日期字段"), QStringLiteral("ROOM_DATE_FIELD%1").arg(n),
                     kDateType, 0, 10, kModeDate});
    for (int n = 1; n <= 2; ++n)
        c.push_back({QString::number(n) + QStringLiteral("数据字段"), QStringLiteral("ROOM_NUMBER_FIELD%1").arg(n), kFloat,
                     0, 10, kModeTyped});
    return c;
}

// The slot numbers have gaps on purpose of the layout: 22 to 24 and 29 to 32 stay empty, and the
// remark takes 33, the value of kRemarkSlot. Slots must be unique. Room number and model are the
// two sort keys at the start.
std::vector<TRoomFieldRow> BuildDefaults()
{
    const QString yes = QStringLiteral("是");
    // These widths agree with the catalogue's numeric entries; the last member, the sort mark,
    // stays empty.
    auto number = [](int order, const char* field, const char* caption) {
        return TRoomFieldRow{order, QString::fromLatin1(field), QString::fromUtf8(caption), kFloat, kModeTyped, 0, 10, {}};
    };
    // Widths are given per row since they often differ from the catalogue: CLIENT_NAME starts with
    // 30 here against 50 there.
    auto text = [](int order, const char* field, const char* caption, int width, int displayWidth) {
        return TRoomFieldRow{order,      QString::fromLatin1(field), QString::fromUtf8(caption), kString, kModeTyped,
                             width, displayWidth, {}};
    };
    return {
        {1, QStringLiteral("ROOM_ID"), QStringLiteral("房号"), kString, kModeTyped, 20, 13, yes},
        {2, QStringLiteral("ROOM_MODEL"), QStringLiteral("户型"), kString, kModeModel, 20, 20, yes},
        number(3, "PUBLIC_AREA", "公摊面积"),
        number(4, "INSIDE_AREA", "套内面积"),
        number(5, "BUILD_AREA", "建筑面积"),
        {6, QStringLiteral("SELL_AREA"), QStringLiteral("销售面积"), kString, kModeList, 12, 10, {}},
        number(7, "REAL_SELL_PRICE", "销售单价"),
        number(8, "REAL_ROOM_MONEY", "销售金额"),
        number(9, "REAL_PERTAIN_ROOM_MONEY", "附属房产金额"),
        number(10, "REAL_PERTAIN_FACILITY_MONEY", "附属设施金额"),
        number(11, "REAL_ROOM_SUM_MONEY", "房产金额合计"),
        number(12, "ROOM_FIRST_PAY_MONEY", "首付房款"),
        number(13, "ROOM_PAY_MONEY", "累计付款"),
        number(14, "ROOM_OWE_MONEY", "未付房款"),
        // Seeded as text, not as the catalogue's date type.
        {15, QStringLiteral("SELL_DATE"), QStringLiteral("购房日期"), kString, kModeDate, 10, 10, {}},
        text(16, "ROOM_TEXT_FIELD1", "合同编号", 50, 20),
        text(17, "CLIENT_NAME", "客户名称", 30, 20),
        text(18, "ROOM_TEXT_FIELD2", "身份证号", 50, 20),
        text(19, "ROOM_TEXT_FIELD3", "联系电话", 50, 20),
        text(20, "ROOM_TEXT_FIELD4", "邮编", 10, 10),
        text(21, "ROOM_TEXT_FIELD9", "联系地址", 160, 50),
        number(25, "COMMISSION_MONEY", "代办费用"),
        number(26, "COMMISSION_PAY_MONEY", "已付代办费用"),
        number(27, "COMMISSION_OWE_MONEY", "未付代办费用"),
        {28, QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售代表"), kString, kModeList, 20, 20, {}},
        text(33, "ROOM_TEXT_NOTE", "备注", 160, 80),
    };
}

} // namespace

const TLayoutCatalogue& RoomFieldCatalogue()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Building on demand also avoids depending on the order in which global strings are set
    // up.
    static const TLayoutCatalogue catalogue = BuildCatalogue();
    return catalogue;
}

QStringList RoomFieldChooserEntries() { return CatalogueEntries(RoomFieldCatalogue()); }

bool FillFieldDefaults(const QString& fieldName, QString& fieldType, QString& findType, QString& displayWidth,
                       QString& fieldWidth)
{
    // The extra catalogue argument selects the general overload, so this is no call to itself. The
    // same holds for FieldNameFromCaption below.
    return FillFieldDefaults(RoomFieldCatalogue(), fieldName, fieldType, findType, displayWidth, fieldWidth);
}

QString FieldNameFromCaption(const QString& entry) { return FieldNameFromCaption(RoomFieldCatalogue(), entry); }

const std::vector<TRoomFieldRow>& DefaultRoomFields()
{
    // Built once, like the catalogue; callers share the one list and can't alter it.
    static const std::vector<TRoomFieldRow> rows = BuildDefaults();
    return rows;
}

void SetupRoomFieldWriter(TQZUpdateSQL& writer) { SetupLayoutFieldWriter(writer, kRoomFieldTable); }

void SetupRoomLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer)
{
    // The same table name goes to the query and its writer, so edits are written back to the table
    // the rows were read from.
    SetupLayoutQuery(query, writer, kRoomFieldTable, kRoomLayoutSQL);
}

void EnsureDefaultRoomFields(TQZQuery& layoutQuery)
{
    EnsureDefaultLayoutFields(layoutQuery, kRoomFieldTable, DefaultRoomFields());
}

void RecordRoomFieldCaption(const QString& fieldName, const QString& caption)
{
    // A later call overwrites an earlier caption, and nothing is reset: a column taken off the
    // layout keeps its last caption for the session.
    TRoomCaptions& c = SessionRoomCaptions;
    // Each column name is paired with the member that holds its caption, so supporting a further
    // column takes one line here. CLIENT_PHONE is listed although the room catalogue has no such
    // entry. Columns such as ROOM_ID, SELL_DATE and CLIENT_NAME are not listed, and their captions
    // are dropped.
    static const std::pair<const char*, QString TRoomCaptions::*> columns[] = {
        {"PUBLIC_AREA", &TRoomCaptions::PUBLIC_AREA},
        {"INSIDE_AREA", &TRoomCaptions::INSIDE_AREA},
        {"BUILD_AREA", &TRoomCaptions::BUILD_AREA},
        {"REAL_SELL_PRICE", &TRoomCaptions::REAL_SELL_PRICE},
        {"REAL_ROOM_MONEY", &TRoomCaptions::REAL_ROOM_MONEY},
        {"REAL_PERTAIN_ROOM_MONEY", &TRoomCaptions::REAL_PERTAIN_ROOM_MONEY},
        {"REAL_PERTAIN_FACILITY_MONEY", &TRoomCaptions::REAL_PERTAIN_FACILITY_MONEY},
        {"REAL_ROOM_SUM_MONEY", &TRoomCaptions::REAL_ROOM_SUM_MONEY},
        {"ROOM_FIRST_PAY_MONEY", &TRoomCaptions::ROOM_FIRST_PAY_MONEY},
        {"ROOM_PAY_MONEY", &TRoomCaptions::ROOM_PAY_MONEY},
        {"ROOM_OWE_MONEY", &TRoomCaptions::ROOM_OWE_MONEY},
        {"SELL_AREA", &TRoomCaptions::SELL_AREA},
        {"CLIENT_PHONE", &TRoomCaptions::CLIENT_PHONE},
        {"SELL_EMPLOYEE_NAME", &TRoomCaptions::SELL_EMPLOYEE_NAME},
    };
    // The names are compared exactly and the search ends at the first match; names not found fall
    // through to the numbered text fields.
    for (const auto& [name, member] : columns)
        if (fieldName == QLatin1String(name)) {
            c.*member = caption;
            return;
        }
    static const QString textPrefix = QStringLiteral("ROOM_TEXT_FIELD");
    if (fieldName.startsWith(textPrefix)) {
        bool ok = false;
        // The digits after the prefix become the index into ROOM_TEXT_FIELD, counted from 1, so
        // element 0 is not written here.
        const int n = fieldName.mid(textPrefix.size()).toInt(&ok);
        // Comparing with the rebuilt name rejects other spellings of a number: ROOM_TEXT_FIELD01
        // also parses to 1 but is ignored. ROOM_TEXT_FIELD10 fails the range test, which keeps the
        // index within 1 to 9.
        if (ok && n >= 1 && n <= 9 && fieldName == textPrefix + QString::number(n))
            c.ROOM_TEXT_FIELD[n] = caption;
    }
}
