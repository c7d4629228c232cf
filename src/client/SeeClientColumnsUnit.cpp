/*
 * Turns layout rows into the descriptors, print fields and sort choices of the client and contact
 * lists. A Setup routine reads the rows, lets its Build routine refill the arrays, then hands the
 * descriptors to query, grid and find window. Build works in display order and finishes each
 * descriptor before copying it into the array; a build from rows ends by holding find types and
 * sort choices against the fields the query has. Captions travel through one session-wide store:
 * client builds write them and the contact build reads them back, so a client list has to be built
 * before a contact list can show its client columns.
 */
#include "SeeClientColumnsUnit.h"

#include "QZFindDialogUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMoneyUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientRecordUnit.h"

#include <cmath>

namespace {

const QString kSum = QStringLiteral("@Sum");
const QString kCount = QStringLiteral("@Count");
// Compared exactly with a row's OrderType; any other text, empty included, gives no sort choice.
const QString kSortKey = QStringLiteral("是");

// Leaves Footer and ValueList at their defaults. A caller that needs them sets them on its own
// copy before push_back, because the array stores a copy and later changes to the local would be
// lost.
TFieldsData Descriptor(const QString& name, const QString& caption, int width, const char* type, const char* find,
                       bool required, bool visible, const QString& alias = {})
{
    TFieldsData d;
    d.FieldName = name;
    d.DisplayLabel = caption;
    d.DisplayWidth = width;
    d.TypeCode = QString::fromLatin1(type);
    d.FindType = QString::fromLatin1(find);
    d.Required = required;
    d.Visible = visible;
    d.TableAlias = alias;
    return d;
}

TFieldsData Descriptor(const char* name, const char* caption, int width, const char* type, const char* find,
                       bool required, bool visible, const QString& alias = {})
{
    // Column names are plain ASCII, but captions are Chinese literals and must be decoded as
    // UTF-8; fromLatin1 would split each character into several wrong ones.
    return Descriptor(QString::fromLatin1(name), QString::fromUtf8(caption), width, type, find, required, visible, alias);
}

// Kind "M" (the list's own data set) or "D"; in the designer's master list,
// detail list or both.
TPrintFields Print(const QString& name, const QString& caption, const char* kind, bool master, bool detail)
{
    return TPrintFields{name, caption, QString::fromLatin1(kind), master, detail};
}

// A layout row's descriptor: its column, caption, width (the display width
// read as a number and rounded; empty or unreadable text keeps the field's
// own), type letter and find type.
TFieldsData RowDescriptor(const TLayoutRow& row, const QString& alias)
{
    TFieldsData d;
    d.FieldName = row.FieldName;
    d.DisplayLabel = row.DisplayName;
    // lround takes halves away from zero, so a layout width of 7.5 gives 8 where a plain int cast
    // would cut it to 7.
    d.DisplayWidth = int(std::lround(MoneyStrToFloat(row.DisplayWidth)));
    d.TypeCode = FieldTypeCode(row.FieldType);
    d.FindType = row.FindType;
    d.Required = false;
    d.Visible = true;
    d.TableAlias = alias;
    // A numeric column starts with a sum footer. The builders may replace it afterwards, as the
    // client build does for CLIENT_ID.
    if (d.TypeCode == QLatin1String("N"))
        d.Footer = kSum;
    return d;
}

void AddSortChoice(TClientListColumns& columns, const TLayoutRow& row)
{
    // Both lists grow in the same step, so index i in one always belongs to index i in the other;
    // appending to one alone would sort by the wrong column.
    if (row.OrderType == kSortKey) {
        columns.SortCaptions << row.DisplayName;
        columns.SortFields << row.FieldName;
    }
}

// The audit columns that close every list: captions, type letters and find types.
struct TAuditColumn {
    const char* Name;
    const char* Caption;
    const char* Type;
};
// The order is relied on by index: callers start at 0 for all six, at 2 to leave out the verify
// pair, and at 3 for CREATE_DATE onwards. Inserting or moving an entry shifts all of these starts.
const TAuditColumn kAuditColumns[] = {{"VERIFY_NAME", "审核人员", "C"}, {"VERIFY_DATE", "审核日期", "D"},
                                      {"CREATE_NAME", "建档人员", "C"}, {"CREATE_DATE", "建档日期", "D"},
                                      {"EDIT_NAME", "修改人员", "C"},   {"EDIT_DATE", "修改日期", "D"}};

// The audit columns from `first` (0: VERIFY_NAME, 2: CREATE_NAME) on.
void AddAuditColumns(TClientListColumns& columns, int first, const QString& alias)
{
    for (int i = first; i < int(std::size(kAuditColumns)); ++i) {
        const TAuditColumn& c = kAuditColumns[i];
        // The type letter also decides the search: D columns get find type "D", the names get "T".
        const bool date = QLatin1String(c.Type) == QLatin1String("D");
        columns.Fields.push_back(Descriptor(c.Name, c.Caption, 0, c.Type, date ? "D" : "T", false, true, alias));
    }
}

// The hidden keys after the audit columns of a client list.
void AddClientKeys(TClientListColumns& columns)
{
    // Hidden and without a find type: the keys are there to be read from the row, not to be shown
    // or searched.
    columns.Fields.push_back(Descriptor("CLIENT_RECORD_ID", "纪录编号", 0, "C", "", true, false));
    columns.Fields.push_back(Descriptor("REGION_RECORD_ID", "REGION_RECORD_ID", 0, "C", "", true, false));
    columns.Fields.push_back(Descriptor("CLIENT_PHONE_NEW", "CLIENT_PHONE_NEW", 0, "C", "", false, false));
}

void AddAuditPrintFields(TClientListColumns& columns, int first)
{
    for (int i = first; i < int(std::size(kAuditColumns)); ++i)
        columns.PrintFields.push_back(Print(QString::fromLatin1(kAuditColumns[i].Name),
                                            QString::fromUtf8(kAuditColumns[i].Caption), "M", true, true));
}

// A find on a field the list's query does not hold could only fail.
void OfferOnlyFields(TFieldsDataArray& fields, const QStringList& queryFields)
{
    // Only the find type is cleared; the column itself stays in the list with its caption and
    // width. Descriptors without a field name are passed over.
    for (TFieldsData& d : fields)
        if (!d.FieldName.isEmpty() && !queryFields.contains(d.FieldName))
            d.FindType.clear();
}

// The client list's built-in columns for a layout without rows.
void BuiltInClientColumns(TClientListColumns& columns, TClientList list)
{
    const bool picker = list == TClientList::ClientPicker;
    // The same-telephone list has no print fields, so its PrintFields stay empty after the
    // clearing in BuildClientColumns.
    const bool print = list != TClientList::SameTelephone;
    // The captions are stored before any descriptor is made, because the descriptors below read
    // some of them back through the caption lambda.
    for (const auto& [name, caption] : {std::pair{"TEXT_FIELD1", "客户类别"}, std::pair{"TEXT_FIELD3", "联系人员"},
                                        std::pair{"TEXT_FIELD4", "邮编"}})
        StoreClientFieldCaption(QString::fromLatin1(name), QString::fromUtf8(caption));
    if (picker) {
        // The picker stores only its address caption here. Its CLIENT_ID, CLIENT_NAME and
        // CLIENT_PHONE take whatever caption another list stored last, which is empty if none did.
        StoreClientFieldCaption(QStringLiteral("CLIENT_ADD"), QStringLiteral("客户地址"));
    } else {
        StoreClientFieldCaption(QStringLiteral("CLIENT_ID"), QStringLiteral("客户编号"));
        StoreClientFieldCaption(QStringLiteral("CLIENT_NAME"), QStringLiteral("客户名称"));
        StoreClientFieldCaption(QStringLiteral("CLIENT_PHONE"), QStringLiteral("联系电话"));
    }
    auto caption = [&](const char* name) { return ClientFieldCaption(QString::fromLatin1(name)); };
    // Keeps each descriptor together with its master flag, so that one loop can fill Fields and
    // PrintFields in the same order.
    struct TEntry {
        TFieldsData Field;
        bool Master; // the print field is in the designer's master list too
    };
    std::vector<TEntry> entries;
    TFieldsData id = Descriptor(QStringLiteral("CLIENT_ID"), caption("CLIENT_ID"), 6, "C", "T", true, true);
    id.Footer = QStringLiteral("合计:");
    entries.push_back({id, false});
    TFieldsData name = Descriptor(QStringLiteral("CLIENT_NAME"), caption("CLIENT_NAME"), 20, "C", "T", false, true);
    name.Footer = kCount;
    entries.push_back({name, true});
    // The picker shows the room's position where the other lists show the property name. Neither
    // has a find type.
    entries.push_back({picker ? Descriptor("ROOM_ADD", "房产位置", 20, "C", "", true, true)
                              : Descriptor("REGION_ADD", "物业名称", 20, "C", "", true, true),
                       true});
    entries.push_back({Descriptor("TEXT_FIELD1", "客户类别", 6, "C", "DT", false, true), false});
    entries.push_back({Descriptor("DATE_FIELD1", "往来日期", 20, "D", "D", true, true), true});
    entries.push_back(
        {Descriptor(QStringLiteral("CLIENT_PHONE"), caption("CLIENT_PHONE"), 10, "C", "DT", false, true), true});
    entries.push_back({Descriptor("TEXT_FIELD3", "联系人员", 10, "C", "DT", false, true), true});
    entries.push_back({Descriptor("TEXT_FIELD4", "邮编", 10, "C", "T", true, true), true});
    if (picker)
        entries.push_back({Descriptor("CLIENT_ADD", "客户地址", 80, "C", "T", false, true), true});
    entries.push_back({Descriptor("TEXT_NOTE", "备注", 120, "C", "T", false, true), false});
    // The order of the entries is the column order of the list and of the print fields.
    for (const TEntry& e : entries) {
        columns.Fields.push_back(e.Field);
        if (print)
            columns.PrintFields.push_back(Print(e.Field.FieldName, e.Field.DisplayLabel, "M", e.Master, true));
    }
    // Starting at 2 leaves out VERIFY_NAME and VERIFY_DATE, for the picker and the other lists
    // alike.
    AddAuditColumns(columns, 2, {});
    AddClientKeys(columns);
}

// The picker takes its three key columns only where they belong: CLIENT_ID
// in the first row, CLIENT_NAME in the second, ROOM_ADD in the third.
bool MisplacedInPicker(const QString& name, size_t row)
{
    // `row` counts from 0 over the stored rows, skipped ones included. CLIENT_NAME at index 1 is
    // taken and at index 2 dropped; a column other than these three is never misplaced.
    return (name == QLatin1String("CLIENT_ID") && row != 0) || (name == QLatin1String("CLIENT_NAME") && row != 1)
           || (name == QLatin1String("ROOM_ADD") && row != 2);
}

} // namespace

// Returns a reference into the session's captions, so an assignment through it changes the caption
// for every reader. Both functions use the same store: a column name common to clients and
// contacts has one caption.
QString& ClientFieldCaption(const QString& columnName) { return SessionFieldCaption(columnName); }
QString& DemandFieldCaption(const QString& columnName) { return SessionFieldCaption(columnName); }

void StoreClientFieldCaption(const QString& columnName, const QString& caption)
{
    static const QStringList keys{QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_NAME"),
                                  QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_ADD")};
    bool text = false;
    if (columnName.startsWith(QLatin1String("TEXT_FIELD"))) {
        bool ok = false;
        const int n = columnName.mid(10).toInt(&ok);
        // Comparing the digits with the number written back admits only the plain spelling:
        // "TEXT_FIELD7" passes, while "TEXT_FIELD07" also parses as 7 but fails here, and
        // "TEXT_FIELD13" fails the range. The 10 is the length of "TEXT_FIELD".
        text = ok && n >= 1 && n <= 12 && columnName.mid(10) == QString::number(n);
    }
    if (text || keys.contains(columnName))
        ClientFieldCaption(columnName) = caption;
}

void StoreDemandFieldCaption(const QString& columnName, const QString& caption)
{
    static const QString prefix = QStringLiteral("DEMAND_TEXT_FIELD");
    // CLIENT_ID or CLIENT_NAME in a contact layout stops here, so a contact build cannot overwrite
    // the captions the client lists stored.
    if (!columnName.startsWith(prefix))
        return;
    bool ok = false;
    const int n = columnName.mid(prefix.size()).toInt(&ok);
    if (ok && n >= 1 && n <= 12 && columnName.mid(prefix.size()) == QString::number(n))
        DemandFieldCaption(columnName) = caption;
}

// STATUS is put in front of the table's own columns because it is a lookup field; without it
// OfferOnlyFields would take away the status search.
QStringList ClientListFields() { return QStringList{QStringLiteral("STATUS")} + OriginalTableColumns(kSeeClientTable); }

QStringList DemandListFields()
{
    // The table's own columns plus those the contact queries add, among them the client columns
    // that come from the join.
    return OriginalTableColumns(kClientDemandTable)
           + QStringList{QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("TRANSACT_DATE_TIME"),
                         QStringLiteral("REGION_ADD"),       QStringLiteral("CLIENT_ID"),
                         QStringLiteral("CLIENT_NAME"),      QStringLiteral("CLIENT_PHONE")};
}

void BuildClientColumns(const std::vector<TLayoutRow>& rows, TClientListColumns& columns, TClientList list)
{
    columns.Fields.clear();
    columns.PrintFields.clear();
    columns.SortCaptions.clear();
    columns.SortFields.clear();
    // The built-in set brings no sort choices, so both sort lists stay empty on this path.
    if (rows.empty()) {
        BuiltInClientColumns(columns, list);
        OfferOnlyFields(columns.Fields, ClientListFields());
        return;
    }
    // The client's status: its name is looked up, the find picks a status and
    // tests CLIENT_STATUS_ID.
    TFieldsData status = Descriptor("STATUS", "状态", 8, "C", "ES", true, true);
    status.ValueList = QStringLiteral("CLIENT_STATUS_ID");
    status.Footer = QStringLiteral("合计");
    columns.Fields.push_back(status);

    const bool picker = list == TClientList::ClientPicker;
    const QString unsearched = picker ? QStringLiteral("ROOM_ADD") : QStringLiteral("REGION_ADD");
    for (size_t i = 0; i < rows.size(); ++i) {
        const TLayoutRow& row = rows[i];
        // Skipped before anything is stored: a misplaced row leaves no caption, sort choice or
        // print field either. The index still advances, so the rows after it keep their own
        // positions.
        if (picker && MisplacedInPicker(row.FieldName, i))
            continue;
        TFieldsData d = RowDescriptor(row, {});
        StoreClientFieldCaption(row.FieldName, row.DisplayName);
        AddSortChoice(columns, row);
        // These settings come after RowDescriptor because they replace what the layout gave: the
        // place column loses its find type, CLIENT_ID counts even when its type is N and it had a
        // sum footer, and CLIENT_PHONE searches through its entry whatever the row says.
        if (row.FieldName == unsearched)
            d.FindType.clear();
        else if (row.FieldName == QLatin1String("CLIENT_ID"))
            d.Footer = kCount;
        else if (row.FieldName == QLatin1String("CLIENT_PHONE"))
            d.FindType = QStringLiteral("BS"); // the telephone entry gives the condition
        columns.Fields.push_back(d);
        if (list != TClientList::SameTelephone)
            columns.PrintFields.push_back(Print(row.FieldName, row.DisplayName, "M", true, true));
    }
    // Only the picker starts at CREATE_NAME; the other two lists also show who verified the client
    // and when.
    AddAuditColumns(columns, picker ? 2 : 0, {});
    AddClientKeys(columns);
    if (list == TClientList::ClientRoom)
        AddAuditPrintFields(columns, 0);
    else if (picker)
        AddAuditPrintFields(columns, 2);
    // Has to follow the last push_back into Fields, since it checks only the descriptors already
    // there.
    OfferOnlyFields(columns.Fields, ClientListFields());
    OfferOnlyQuerySortColumns(columns.SortCaptions, columns.SortFields, ClientListFields());
}

void SetupClientColumns(TQZDataSet& layout, TClientListColumns& columns, TClientList list, TQZQuery* query,
                        TQZNDBGrid* grid, TFindFormDialog* find)
{
    // The arrays are filled completely before the query, grid or find window gets them; handing
    // them over earlier would pass on the previous or a half-built set.
    BuildClientColumns(ReadLayoutRows(layout), columns, list);
    if (query)
        query->SetFieldsData(columns.Fields);
    if (grid)
        grid->SetFieldsData(columns.Fields);
    // The viewing-client window's list is left out even when a find window is passed.
    if (find && list != TClientList::ClientRoom)
        find->SetFieldsData(columns.Fields);
}

void BuildDemandColumns(const std::vector<TLayoutRow>& rows, TClientListColumns& columns, TDemandList list,
                        TCheckDataArray* checks)
{
    columns.Fields.clear();
    columns.PrintFields.clear();
    columns.SortCaptions.clear();
    columns.SortFields.clear();
    const bool window = list == TDemandList::ClientRoom;
    // The window's query joins contact and client, which share column names such as CLIENT_ID, so
    // its row columns are qualified with A and the client's with B. The contact log needs no
    // qualifier for its rows.
    const QString alias = window ? QStringLiteral("A") : QString();
    // The entry's own status.
    TFieldsData status = Descriptor("STATUS", "状态", 8, "C", "B", true, true, QStringLiteral("A"));
    // Unlike the client's status, this one offers a fixed choice of two words, parted by a
    // semicolon.
    status.ValueList = kDemandUnverified + QLatin1Char(';') + kDemandVerified;
    status.Footer = QStringLiteral("合计");
    columns.Fields.push_back(status);
    if (window)
        columns.PrintFields.push_back(Print(status.FieldName, status.DisplayLabel, "D", true, true));
    // Without rows the list consists of the status column alone: no client columns, audit columns
    // or sort choices are added.
    if (rows.empty())
        return;

    for (size_t i = 0; i < rows.size(); ++i) {
        const TLayoutRow& row = rows[i];
        // Only DEMAND_ID may lead: the client's columns follow it.
        if (i == 0 && row.FieldName != QLatin1String("DEMAND_ID"))
            continue;
        TFieldsData d = RowDescriptor(row, alias);
        StoreDemandFieldCaption(row.FieldName, row.DisplayName);
        const bool clientColumn = row.FieldName == QLatin1String("CLIENT_ID") || row.FieldName == QLatin1String("CLIENT_NAME");
        // Kept in the array for the query but not shown; in the window the visible client number
        // and name come from the B descriptors added after DEMAND_ID.
        if (clientColumn)
            d.Visible = false;
        const bool demandId = row.FieldName == QLatin1String("DEMAND_ID");
        // A numeric DEMAND_ID keeps the sum footer RowDescriptor gave it; otherwise the footer
        // counts the entries.
        if (demandId && d.TypeCode != QLatin1String("N"))
            d.Footer = kCount;
        if (demandId && checks && !checks->empty())
            checks->front().Message = row.DisplayName + QStringLiteral("重复");
        if (window) {
            AddSortChoice(columns, row);
            if (!clientColumn)
                columns.PrintFields.push_back(Print(row.FieldName, row.DisplayName, "D", true, true));
        }
        // Pushed before the client columns are added, which is what places them directly behind
        // DEMAND_ID. For other rows the loop ends here.
        columns.Fields.push_back(d);
        if (!demandId)
            continue;
        // The entry's client, right after its number.
        const QString b = window ? QStringLiteral("B") : QString();
        if (window) {
            columns.Fields.push_back(Descriptor("REGION_ADD", "物业名称", 20, "C", "T", false, true, b));
            columns.PrintFields.push_back(Print(QStringLiteral("REGION_ADD"), QStringLiteral("物业名称"), "D", true, true));
            const std::pair<const char*, const char*> clients[] = {
                {"CLIENT_ID", "T"}, {"CLIENT_NAME", "T"}, {"CLIENT_PHONE", "DT"}};
            for (const auto& [name, find] : clients) {
                const QString column = QString::fromLatin1(name);
                const QString caption = ClientFieldCaption(column);
                // An empty caption means that no client build has stored one yet; the column is
                // then left out of both the list and the print fields instead of appearing without
                // a heading.
                if (caption.isEmpty())
                    continue;
                columns.Fields.push_back(Descriptor(column, caption, 20, "C", find, false, true, b));
                columns.PrintFields.push_back(Print(column, caption, "D", false, true));
            }
        } else {
            // In the log the client columns are hidden, so an empty caption does not matter and
            // none is skipped.
            columns.Fields.push_back(Descriptor("ROOM_ADD", "房产位置", 20, "C", "", false, false));
            for (const char* name : {"CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE", "CLIENT_ADD"}) {
                const QString column = QString::fromLatin1(name);
                columns.Fields.push_back(Descriptor(column, ClientFieldCaption(column), 20, "C", "T", false, false));
            }
        }
    }
    AddAuditColumns(columns, 0, QStringLiteral("A"));
    if (window) {
        // As the templates know them: the verifier also in the detail list alone.
        const QString verifier = QStringLiteral("审核人员");
        columns.PrintFields.push_back(Print(QStringLiteral("VERIFY_NAME"), verifier, "D", false, true));
        columns.PrintFields.push_back(Print(QStringLiteral("VERIFY_NAME"), verifier, "D", true, true));
        columns.PrintFields.push_back(Print(QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期"), "D", false, true));
        columns.PrintFields.push_back(Print(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "D", false, true));
        // Index 3 is CREATE_DATE: together with EDIT_NAME and EDIT_DATE it goes into both lists,
        // while the fields before it were added by hand with their own flags.
        for (int i = 3; i < int(std::size(kAuditColumns)); ++i)
            columns.PrintFields.push_back(Print(QString::fromLatin1(kAuditColumns[i].Name),
                                                QString::fromUtf8(kAuditColumns[i].Caption), "D", true, true));
    }
    OfferOnlyFields(columns.Fields, DemandListFields());
    OfferOnlyQuerySortColumns(columns.SortCaptions, columns.SortFields, DemandListFields());
}

void SetupDemandColumns(TQZDataSet& layout, TClientListColumns& columns, TDemandList list, TCheckDataArray* checks,
                        TQZQuery* query, TQZNDBGrid* grid, TFindFormDialog* find)
{
    BuildDemandColumns(ReadLayoutRows(layout), columns, list, checks);
    if (query)
        query->SetFieldsData(columns.Fields);
    if (grid)
        grid->SetFieldsData(columns.Fields);
    // Only the contact log's find window is filled here; one passed for the viewing-client
    // window's grid is ignored.
    if (find && list == TDemandList::ClientLog)
        find->SetFieldsData(columns.Fields);
}
