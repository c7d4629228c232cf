/*
 * Totals room counts, areas and amounts per region for the sales statistics grid, and lists the
 * single rooms behind a chosen row in a drill-down window. Both windows take their columns from
 * the shared room styles, each with its own mix of trailing columns, and derive their print and
 * export lists from them. The statistics window remembers the node its figures were computed for
 * and passes that node, its status query and its layout query to the drill-down. The drill-down's
 * PrepareList then rebuilds the lookups, the colour map and the columns in that order, and
 * RowColours paints from the map it left.
 */
#include "SellRoomSumFormUnit.h"

#include "QZColorUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZNDBGridUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZThreadUnit.h"
#include "QZTreeConditionUnit.h"

namespace {

const QString kRoomTable = QStringLiteral("QZ_ROOM_TABLE");
const QString kTitle = QStringLiteral("房产销售数据统计报表");
// Used when no sort order is chosen. The B prefix is the alias that the drill-down's SelectText
// gives the room table, so the two have to change together.
const QString kDefaultOrder = QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID");

// The measured areas: summed by the statistics, never columns of the drill-down.
const char* const kSurveyFields[] = {"SURVEY_INSIDE_AREA", "SURVEY_PUBLIC_AREA", "SURVEY_BUILD_AREA",
                                     "SURVEY_DIFFERENCE_AREA", "SURVEY_DIFFERENCE_MONEY"};

// A trailing column of the property browser's room list, by name.
TTrailingColumn ListColumn(const char* name)
{
    // Linear search that returns a copy. A name absent from the list gives a default-constructed
    // column, which the styles below append unchecked, so names used there must exist in
    // RoomListStyle.
    for (const TTrailingColumn& c : RoomListStyle().Trailing)
        if (c.FieldName == QLatin1String(name))
            return c;
    return {};
}

// The measured areas and the agency-contract sums, then the report columns
// (audit columns printed only where asked, the hidden keys).
TRoomColumnsStyle SaleSumStyle()
{
    TRoomColumnsStyle s;
    for (const char* name : kSurveyFields)
        s.Trailing.push_back(ListColumn(name));
    for (const char* name : {"CONTRACT_SELL_MONEY", "CONTRACT_MONEY", "CONTRACT_REAL_MONEY", "CONTRACT_OUT_MONEY"})
        s.Trailing.push_back(ListColumn(name));
    // Each column is taken by value, so PrintField is cleared on a copy. The statistics window's
    // print list is put together separately in BuildSaleSumDescriptors.
    for (TTrailingColumn c : ReportRoomStyle().Trailing) {
        c.PrintField = false;
        s.Trailing.push_back(c);
    }
    return s;
}

// The report columns with the agency-contract columns before the audit ones.
TRoomColumnsStyle SellRoomStyle()
{
    TRoomColumnsStyle s = ReportRoomStyle();
    // Collected first and inserted as one block, which keeps the listed order; inserting them
    // singly at the front would reverse it.
    std::vector<TTrailingColumn> contract;
    for (const char* name : {"CONTRACT_PRICE", "CONTRACT_RATE", "CONTRACT_SELL_MONEY", "CONTRACT_MONEY",
                             "CONTRACT_REAL_MONEY", "CONTRACT_OUT_MONEY"})
        contract.push_back(ListColumn(name));
    s.Trailing.insert(s.Trailing.begin(), contract.begin(), contract.end());
    return s;
}

// Chooses the printed figures of the statistics: BUILD_AREA and ROOM_OWE_MONEY pass, while
// SELL_AREA is refused although it contains _AREA. An empty name fails both tests.
bool IsAreaOrMoney(const QString& field)
{
    return (field.contains(QLatin1String("_AREA")) && field != QLatin1String("SELL_AREA"))
           || field.contains(QLatin1String("_MONEY"));
}

// The export of a print list: its named entries as columns, and under the
// columns the rule picks the grid's footer value.
void ExportPrintList(TReportListParams& p, const std::function<bool(const QString&)>& footerUnder)
{
    // Cleared first because the drill-down calls this again at each PrepareList; otherwise the
    // columns would pile up.
    p.ExcelColumns.clear();
    p.ExcelFooter.clear();
    for (const TPrintFields& f : p.PrintFields) {
        if (f.FieldName.isEmpty())
            continue;
        p.ExcelColumns << ReportExcelColumn(f.FieldName, f.Caption);
        // One footer cell is added for each column, blank where the rule says no, so both lists
        // keep the same length and a footer value stays under its own column.
        p.ExcelFooter << TReportFooterCell{{}, footerUnder(f.FieldName) ? f.FieldName : QString()};
    }
}

// The room table's columns the drill-down reads: all but the measured areas.
QStringList ShownRoomColumns()
{
    // Names come from the schema in its column order, so a column added to that definition is read
    // without a change here. The prefix test drops every SURVEY_ column, not just those in
    // kSurveyFields.
    QStringList names;
    if (const TTableDef* t = OriginalSchema().FindTable(kRoomTable))
        for (const TColumnDef& c : t->Columns)
            if (!c.Name.startsWith(QLatin1String("SURVEY_")))
                names << c.Name;
    return names;
}

} // namespace

const TRegionStatistics& RoomSaleStatistics()
{
    // Built on the first call and shared by later ones; C++ guarantees that a local static is
    // initialised once even when threads arrive together.
    static const TRegionStatistics rooms = [] {
        TRegionStatistics s;
        s.ResultSql = QStringLiteral("SELECT  *  FROM  QZ_SUM_ROOM_TABLE WHERE REGION_RECORD_ID = 'REGION_RECORD_ID'");
        s.From = QStringLiteral("QZ_ROOM_TABLE B");
        s.CountColumn = QStringLiteral("ROOM_NUMBER");
        s.CountExpr = QStringLiteral("B.ROOM_RECORD_ID");
        // Each name serves twice, as the result column and as the source expression: BUILD_AREA
        // becomes the pair BUILD_AREA and B.BUILD_AREA. A name must therefore exist on both sides,
        // and an amount missing from this list is not summed.
        for (const char* column :
             {"PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA", "REAL_ROOM_MONEY", "REAL_PERTAIN_ROOM_MONEY",
              "REAL_PERTAIN_FACILITY_MONEY", "REAL_ROOM_SUM_MONEY", "ROOM_FIRST_PAY_MONEY", "ROOM_PAY_MONEY",
              "ROOM_OWE_MONEY", "COMMISSION_MONEY", "COMMISSION_PAY_MONEY", "COMMISSION_OWE_MONEY",
              "SELL_EMPLOYEE_MONEY", "CONTRACT_SELL_MONEY", "CONTRACT_MONEY", "CONTRACT_REAL_MONEY",
              "CONTRACT_OUT_MONEY", "SURVEY_PUBLIC_AREA", "SURVEY_INSIDE_AREA", "SURVEY_BUILD_AREA",
              "SURVEY_DIFFERENCE_AREA", "SURVEY_DIFFERENCE_MONEY"}) {
            const QString name = QString::fromLatin1(column);
            s.Measures.push_back({name, QStringLiteral("B.") + name});
        }
        return s;
    }();
    return rooms;
}

void BuildSaleSumDescriptors(TQZDataSet& layout, TFieldsDataArray& fields, TPrintFieldsArray& printFields)
{
    constexpr int kEntries = 58;
    TRoomListColumns columns;
    columns.Fields.assign(kEntries, TFieldsData{});
    // A reference into the vector, valid only while the vector is not resized; it is last used
    // before BuildRoomColumns receives the list.
    TFieldsData& status = columns.Fields[0];
    status = ReportField(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), QStringLiteral("ES"),
                         QStringLiteral("B"), true, {}, QStringLiteral("ROOM_STATUS_ID"));
    status.DisplayWidth = 8;
    status.Required = true;
    columns.Fields[1] = ReportField(QStringLiteral("REGION_NAME"), QStringLiteral("房产名称"), QStringLiteral("C"), {}, {},
                                    true, QStringLiteral("合计"));
    columns.Fields[2] = ReportField(QStringLiteral("ROOM_NUMBER"), QStringLiteral("房产数量"), QStringLiteral("C"), {}, {},
                                    true, QStringLiteral("@Sum"));
    columns.Fields[2].Required = true;
    BuildRoomColumns(layout, columns, SaleSumStyle());
    fields = std::move(columns.Fields);

    printFields = {ReportPrintField(QStringLiteral("REGION_NAME"), QStringLiteral("房产名称")),
                   ReportPrintField(QStringLiteral("ROOM_NUMBER"), QStringLiteral("房产数量"))};
    // Starts at 3 because entries 0 to 2 are the status, name and count set by position above.
    // Another leading column would shift this start. Entries without a name fail IsAreaOrMoney and
    // stay out of print.
    for (size_t i = 3; i < fields.size(); ++i)
        if (IsAreaOrMoney(fields[i].FieldName))
            printFields.push_back(ReportPrintField(fields[i].FieldName, fields[i].DisplayLabel));
}

void BuildSellRoomDescriptors(TQZDataSet& layout, TRoomListColumns& columns)
{
    BuildRoomDescriptors(layout, columns, SellRoomStyle());
}

// --- TSellRoomSumForm ---------------------------------------------------------------------

TSellRoomSumForm::TSellRoomSumForm(QWidget* owner) : TSalesReportForm(owner)
{
    QZThread = new TQZThread(this);
    QyStatusColor = new TQZQuery(this);
    QyStatusColor->setObjectName(QStringLiteral("QyStatusColor"));
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    SpeedButton1 = AddDrillButton("SpeedButton1", QStringLiteral("相关房产明细记录"), [this] { SpeedButton1Click(); });
    // The templates read the statistics by this name.
    RegisterNamedDataSet(QStringLiteral("SellRoomSumForm.Query"), Query);
}

// The handlers run here, while this class's own members still exist; in a base destructor they
// would already be gone.
TSellRoomSumForm::~TSellRoomSumForm() { RunDestroyHandlers(); }

void TSellRoomSumForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomSumForm");
    p.Caption = QStringLiteral("房产销售数据统计报表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = kTitle;
    p.LayoutTable = QStringLiteral("SYS_SELL_ROOM_SUM_TABLE");
    p.LayoutKey = p.FormName;
    p.FindCaption = QStringLiteral("房产销售资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_TABLE  ");
    p.NoDataCondition = QStringLiteral(" REGION_RECORD_ID = 'MONEY_TYPE'");
    p.BottomBarHeight = 25;
    // The agency switch as it stands now; the columns are built once.
    SessionShowAgencyRooms = IsAutoID(kIdShowAgencyRooms);
    EnsureDefaultRoomFields(*QyFieldName);
    BuildSaleSumDescriptors(*QyFieldName, p.Fields, p.PrintFields);
    p.PrintSlot = p.FormName;
    p.PrintTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
    p.ExcelTitle = kTitle;
    // The part after the comma must equal the name under which the constructor registers Query.
    p.MasterDataSetRef = QStringLiteral("M,SellRoomSumForm.Query");
    // Has to follow BuildSaleSumDescriptors, whose print list it reads. The looser _AREA test
    // makes no difference for SELL_AREA, which that list already leaves out.
    ExportPrintList(p, [](const QString& field) {
        return field.contains(QLatin1String("_AREA")) || field.contains(QLatin1String("_MONEY"));
    });
    p.FindPickers = {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("STATUS"), QStringLiteral("SelectRoomStatus")},
                     {QStringLiteral("ROOM_MODEL"), QStringLiteral("SelectRoomModel")}};
}

QString TSellRoomSumForm::ExcelTitle()
{
    return NodeID == kTreeRootID ? kTitle : GetRegionFullName(NodeID) + kTitle;
}

void TSellRoomSumForm::BuildRoomSaleStatistics()
{
    // Kept apart from NodeID, which may move on, so that a later drill-down still belongs to the
    // node whose figures were computed.
    StatisticsNode = NodeID;
    RunRegionStatistics(*Query, RoomSaleStatistics(), {NodeID, NodeName, FindCondition, Rights.Currency}, QZThread);
}

void TSellRoomSumForm::SpeedButton1Click()
{
    DrillStatisticsRow(QStringLiteral("没有房产统计资料,不能有相关明细资料"), StatisticsNode, SpeedButton1, [this] {
        auto drill = MakeForm<TShowSellRoomForm>();
        // Both queries are lent, not handed over, and must be set before the form is returned,
        // since PrepareList reads them.
        drill->QyStatusColor = QyStatusColor;
        drill->QyFieldName = QyFieldName;
        return drill;
    });
}

// --- TShowSellRoomForm ----------------------------------------------------------------------

TShowSellRoomForm::TShowSellRoomForm(QWidget* owner) : TSalesReportDrillForm(owner)
{
    QyRoomModel = new TQZQuery(this);
    QyRoomModel->setObjectName(QStringLiteral("QyRoomModel"));
    QyRoomModel->SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID,ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));
    // A fallback with the same statement as the statistics window's status query, used only when
    // no QyStatusColor was supplied.
    m_ownStatus = new TQZQuery(this);
    m_ownStatus->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
}

TShowSellRoomForm::~TShowSellRoomForm() { RunDestroyHandlers(); }

void TShowSellRoomForm::DefineReport(TReportListParams& p)
{
    p.FormName = QStringLiteral("ShowSellRoomForm");
    p.Caption = QStringLiteral("房产销售明细记录显示窗口");
    p.LayoutTable = QStringLiteral("QZ_SHOW_ROOM_MONEY_TABLE");
    p.LayoutKey = p.FormName;
    const QStringList columns = ShownRoomColumns();
    // The join puts the alias between names only, so the first one is written in front: ROOM_ID
    // and ROOM_STATUS_ID give "SELECT B.ROOM_ID,B.ROOM_STATUS_ID FROM QZ_ROOM_TABLE B ".
    p.SelectText = QStringLiteral("SELECT B.") + columns.join(QStringLiteral(",B.")) + QStringLiteral(" FROM QZ_ROOM_TABLE B ");
    p.ConditionJoiner = QStringLiteral(" WHERE ");
    p.RoomAddField = true;
    // The first fields as the list shows them; the layout places the rest.
    p.ColumnOrder = QStringList{QStringLiteral("STATUS"), QStringLiteral("ROOM_ADD")} + columns
                    + QStringList{QStringLiteral("ROOM_MODEL")};
    p.PrintSlot = p.FormName;
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    p.ExcelTitle = QStringLiteral("房产资料");
    Query->AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), QyRoomModel,
                          QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
}

void TShowSellRoomForm::BuildRoomDescriptors()
{
    BuildSellRoomDescriptors(*QyFieldName, RoomColumns);
    // The position is a text of 120 characters; the list shows it as the other lists do.
    RoomColumns.Fields[1].DisplayWidth = 30;
    // The drill-down sorts by one layout column; the model is stored by its id.
    SortCaptions.clear();
    // Captions and keys are parallel lists, filled and cleared together, because the sort dialog
    // receives both. Sorting by model orders by its id, so equal models stand together but not by
    // name.
    SortKeys.clear();
    for (const TLayoutRow& row : ReadLayoutRows(*QyFieldName))
        if (row.OrderType == QStringLiteral("是")) {
            SortCaptions << row.DisplayName;
            SortKeys << (row.FieldName == QLatin1String("ROOM_MODEL") ? QStringLiteral("MODEL_RECORD_ID") : row.FieldName);
        }
    // A reference to the window's stored parameters, so print and export follow the columns just
    // built. Entries without a field name are dropped.
    TReportListParams& p = ListParams();
    p.PrintFields.clear();
    for (const TPrintFields& f : RoomColumns.PrintFields)
        if (!f.FieldName.isEmpty())
            p.PrintFields.push_back(f);
    ExportPrintList(p, [](const QString& field) {
        // Footers go under fields such as BUILD_AREA and CONTRACT_MONEY; SELL_AREA, CONTRACT_PRICE
        // and CONTRACT_RATE match none of the parts and get a blank cell.
        for (const char* part : {"PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA", "_MONEY", "_NUMBER"})
            if (field.contains(QLatin1String(part)))
                return true;
        return false;
    });
}

void TShowSellRoomForm::PrepareList()
{
    // The status names and colours come from the statistics window's statuses.
    TQZDataSet* statuses = QyStatusColor ? QyStatusColor.data() : m_ownStatus;
    // The shared query is opened only if closed, which leaves the statistics window's open rows
    // alone. It must be open before the colour loop below counts its records.
    if (!statuses->Active())
        statuses->Open();
    QyRoomModel->Close();
    QyRoomModel->Open();
    Query->CloseData();
    // The lookup from an earlier run is removed first, so the field exists once and points to the
    // status set chosen above.
    if (Query->FindField(QStringLiteral("STATUS")))
        Query->RemoveField(QStringLiteral("STATUS"));
    Query->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), statuses,
                          QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
    m_statusColors.clear();
    // Running from the last row to the first lets an earlier row overwrite a later one. If rows 0
    // and 3 share an id and only row 3 has a usable colour, row 3 inserts it and row 0 removes it
    // again.
    for (int row = statuses->RecordCount() - 1; row >= 0; --row) {
        // A completed status does not colour its rooms; the first row of an id decides.
        TColor color = 0;
        const QString id = ReportRowText(statuses, row, QStringLiteral("ROOM_STATUS_ID"));
        if (ReportRowText(statuses, row, QStringLiteral("STATUS_TYPE")) != QStringLiteral("完成状态")
            && StringToColor(ReportRowText(statuses, row, QStringLiteral("STATUS_COLOR")).trimmed(), color))
            m_statusColors.insert(id, color);
        else
            m_statusColors.remove(id);
    }
    // Without a layout query the lookups and colours are ready, but the columns stay as they were.
    if (!QyFieldName)
        return;
    ArrangeRoomListFields(*QyFieldName, *Query);
    BuildRoomDescriptors();
    // Query and grid take the same descriptors, after BuildRoomDescriptors has refilled them, so
    // both agree on the columns.
    Query->SetFieldsData(RoomColumns.Fields);
    DBGrid->SetFieldsData(RoomColumns.Fields);
}

QString TShowSellRoomForm::AskSortClause()
{
    QString order;
    // The dialog appears only when there are at least two columns to choose from. With fewer, or
    // when it returns nothing, the default order applies.
    if (SortCaptions.size() > 1)
        order = SelectSortOrder(SortCaptions, SortKeys, QStringLiteral("B"), QStringLiteral("排序方式选择"));
    return order.isEmpty() ? kDefaultOrder : order;
}

void TShowSellRoomForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // Looked up by the row's status id whatever the field, so the whole row gets one colour. An id
    // without an entry leaves the grid's own painting, and constFind adds nothing to the map.
    const auto color = m_statusColors.constFind(ReportRowText(Query, row, QStringLiteral("ROOM_STATUS_ID")));
    if (color != m_statusColors.constEnd())
        PaintRowColor(canvas, ColorOf(*color), ColorOf(clWindowText), state);
}
