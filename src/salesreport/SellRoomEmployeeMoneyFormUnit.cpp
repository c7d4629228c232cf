/*
 * Lists the commission rows per room and sales person, and supplies the fields, find choosers and
 * region filter that the commission statistics also draw on. DefineEmployeeMoneyList gives the
 * main list and the drill-down the same statement and columns; each form then adds its own sorts.
 * The drill-down relies on its caller to set the person, node name, condition, picker and layout
 * before it is shown: PrepareList turns them into the title and DrillCondition narrows the rows to
 * the person.
 */
#include "SellRoomEmployeeMoneyFormUnit.h"

#include "QZFormInputRecords.h"
#include "QZTreeConditionUnit.h"

namespace {

const QString kEmptyList = QStringLiteral("没有房产销售人员佣金资料,不能有相关房产和客户资料");
const QString kNoRoom = QStringLiteral("没有该房产销售人员佣金的相关房产和客户资料");

// The commission list's statement and its rows' sort choices.
void DefineEmployeeMoneyList(TReportListParams& p)
{
    // Works on the list parameters that both forms' records share, so the two DefineReport methods
    // can pass theirs in. Sorts, print and Excel settings stay with the caller.
    p.Fields = EmployeeMoneyFields();
    p.RoomAddField = true;
    p.SelectText = QStringLiteral("SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.HOUSE_ORDER_ID FROM "
                                  "QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE A,QZ_ROOM_TABLE B WHERE (A.ROOM_RECORD_ID = "
                                  "B.ROOM_RECORD_ID) ");
    // The names pass through fromLatin1, so they must stay plain ASCII. The two record ids are
    // left out, being hidden fields.
    for (const char* field : {"ROOM_ADD", "HOUSE_ADD", "ROOM_ID", "SELL_EMPLOYEE_NAME", "SELL_EMPLOYEE_PAY_MONEY",
                              "SELL_EMPLOYEE_RATE", "SELL_EMPLOYEE_MONEY", "NOTE", "CREATE_DATE", "CREATE_NAME",
                              "EDIT_DATE", "EDIT_NAME"})
        p.ColumnOrder << QString::fromLatin1(field);
}

} // namespace

TSqlCondition EmployeeMoneyRegionFilter(const QString& nodeId, bool currencyRight)
{
    // Only this branch uses currencyRight; below the root the node alone decides which rooms
    // count.
    if (nodeId == kTreeRootID)
        return ReportRegionFilter(nodeId, currencyRight);
    const TSqlCondition own(QStringLiteral("B.REGION_RECORD_ID = ?"), {nodeId});
    const TSqlCondition subTree = RegionSubTreeCondition(nodeId, QStringLiteral("B"));
    // Without this return an empty sub-tree condition would leave a dangling OR in the SQL.
    if (subTree.IsEmpty())
        return own;
    // The outer brackets keep the OR together when the filter is joined to others with AND. The
    // parameters follow the order of the question marks: in "(B.REGION_RECORD_ID = ? OR ...)" the
    // node id comes first, then the values of the sub-tree.
    return {QLatin1Char('(') + own.Sql + QStringLiteral(" OR ") + subTree.Sql.trimmed() + QLatin1Char(')'),
            own.Params + subTree.Params};
}

QHash<QString, QString> EmployeeMoneyFindPickers()
{
    return {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
            {QStringLiteral("HOUSE_ADD"), QStringLiteral("PickRoomForFind")}};
}

TFieldsDataArray EmployeeMoneyFields()
{
    const QString a = QStringLiteral("A"), c = QStringLiteral("C"), sum = QStringLiteral("@Sum");
    TFieldsDataArray f{
        ReportField(QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址"), c, QStringLiteral("BS"), {}, false),
        ReportField(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), c, QStringLiteral("DT"), a, true,
                    QStringLiteral("@Count")),
        ReportField(QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("销售金额"), c, {}, {}, true, sum),
        ReportField(QStringLiteral("SELL_EMPLOYEE_RATE"), QStringLiteral("佣金比例"), c),
        ReportField(QStringLiteral("SELL_EMPLOYEE_MONEY"), QStringLiteral("销售佣金"), c, {}, {}, true, sum),
        ReportField(QStringLiteral("NOTE"), QStringLiteral("备注"), c, QStringLiteral("T"), a),
    };
    // Positions 2, 3 and 4 are the sales amount, the rate and the commission; the list above must
    // keep that order. Only the two amounts get LedgerMoney below, not the rate.
    for (int i : {2, 3, 4})
        f[size_t(i)].Required = true;
    LedgerMoney(f[2]);
    LedgerMoney(f[4]);
    AppendAuditFields(f, a, false);
    f.push_back(ReportField(QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("MONEY_RECORD_ID"), c, {}, {}, false));
    // Refers to MONEY_RECORD_ID just added, so it has to stay ahead of the next push_back.
    f.back().Required = true;
    f.push_back(ReportField(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), c, {}, {}, false));
    // The total label goes to the place columns, as the sales person's footer already holds the
    // count.
    AppendRoomPlaceFields(f, QStringLiteral("合计:"));
    return f;
}

// --- TSellRoomEmployeeMoneyForm ---------------------------------------------------------

TSellRoomEmployeeMoneyForm::TSellRoomEmployeeMoneyForm(QWidget* owner) : TSalesReportForm(owner)
{
    SpeedButton10 = AddDrillButton("SpeedButton10", QStringLiteral("相关房产和客户资料"), [this] { SpeedButton10Click(); });
}

TSellRoomEmployeeMoneyForm::~TSellRoomEmployeeMoneyForm() { RunDestroyHandlers(); }

void TSellRoomEmployeeMoneyForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomEmployeeMoneyForm");
    p.Caption = QStringLiteral("销售人员销售佣金管理窗口");
    p.ComposeName = QStringLiteral("房产销售管理");
    p.ProgramName = QStringLiteral("销售人员销售佣金查询");
    p.LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    // The layout table is shared with the fee and receipt lists, and this key tells the windows
    // apart. FormName must be set before it is copied here and into PrintSlot.
    p.LayoutKey = p.FormName;
    p.FindCaption = QStringLiteral("销售人员销售佣金");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE  ");
    p.NoDataCondition = QStringLiteral(" A.SELL_EMPLOYEE_NAME = 'MONEY_TYPE'");
    p.NoDataLabel = false;
    DefineEmployeeMoneyList(p);
    p.Sorts = {{QStringLiteral("按销售人员排序"),
                QStringLiteral(" ORDER BY A.SELL_EMPLOYEE_NAME,A.SELL_EMPLOYEE_MONEY DESC,B.HOUSE_ORDER_ID,B.ROOM_ID")},
               {QStringLiteral("按销售佣金排序"),
                QStringLiteral(" ORDER BY A.SELL_EMPLOYEE_MONEY DESC,A.SELL_EMPLOYEE_NAME,B.HOUSE_ORDER_ID,B.ROOM_ID")},
               {QStringLiteral("按房产地址排序"),
                QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,A.SELL_EMPLOYEE_MONEY DESC,A.SELL_EMPLOYEE_NAME")}};
    p.PrintSlot = p.FormName;
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("销售人员销售佣金报表");
    // The false given to AuditPrintEntries matches the one given to AppendAuditFields in
    // EmployeeMoneyFields; change them together so the printed entries keep their fields.
    SetReportPrintList(p,
                       QList<std::pair<QString, QString>>{{QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")},
                        {QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")},
                        {QStringLiteral("ROOM_ID"), QStringLiteral("房号")},
                        {QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")},
                        {QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("销售金额")},
                        {QStringLiteral("SELL_EMPLOYEE_RATE"), QStringLiteral("佣金比例")},
                        {QStringLiteral("SELL_EMPLOYEE_MONEY"), QStringLiteral("销售佣金")},
                        {QStringLiteral("NOTE"), QStringLiteral("备注")}}
                           + AuditPrintEntries(false),
                       0, false);
    // Excel has its own, shorter column list: the room's place, the rate and the audit columns are
    // not in it.
    p.ExcelColumns = {ReportExcelColumn(QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")),
                      ReportExcelColumn(QStringLiteral("ROOM_ID"), QStringLiteral("房号")),
                      ReportExcelColumn(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")),
                      ReportExcelColumn(QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("销售金额")),
                      ReportExcelColumn(QStringLiteral("SELL_EMPLOYEE_MONEY"), QStringLiteral("销售佣金")),
                      ReportExcelColumn(QStringLiteral("NOTE"), QStringLiteral("备注"))};
    // Cells line up with ExcelColumns: the label is third, under the sales person, and the two
    // sums are fourth and fifth, under the sales amount and the commission.
    p.ExcelFooter = {{}, {}, {QStringLiteral("合计:"), {}}, {{}, QStringLiteral("SELL_EMPLOYEE_PAY_MONEY")},
                     {{}, QStringLiteral("SELL_EMPLOYEE_MONEY")}, {}, {}};
    p.FindPickers = EmployeeMoneyFindPickers();
}

TSqlCondition TSellRoomEmployeeMoneyForm::RegionFilterFor(const QString& nodeId) const
{
    // The statistics form calls the same helper with its own right, so both windows pick rooms by
    // one rule.
    return EmployeeMoneyRegionFilter(nodeId, Rights.Currency);
}

void TSellRoomEmployeeMoneyForm::SpeedButton10Click()
{
    ShowRoomOfCurrentRow(kEmptyList, kNoRoom, SpeedButton10, false);
}

// --- TShowSellRoomEmployeeMoneyForm ----------------------------------------------------------

TShowSellRoomEmployeeMoneyForm::TShowSellRoomEmployeeMoneyForm(QWidget* owner) : TSalesReportDrillForm(owner)
{
    // DefineReport gives this window no print slot or print table, so the button has nothing to
    // work with.
    Button_Print->setVisible(false);
    SpeedButton10 = AddDrillButton("SpeedButton10", QStringLiteral("相关房产资料"), [this] { SpeedButton10Click(); });
}

TShowSellRoomEmployeeMoneyForm::~TShowSellRoomEmployeeMoneyForm() { RunDestroyHandlers(); }

void TShowSellRoomEmployeeMoneyForm::DefineReport(TReportListParams& p)
{
    p.FormName = QStringLiteral("ShowSellRoomEmployeeMoneyForm");
    p.Caption = QStringLiteral("销售人员销售佣金明细显示窗口");
    p.LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    p.LayoutKey = p.FormName;
    DefineEmployeeMoneyList(p);
    // One order, asked of nobody.
    p.Sorts = {{{}, QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,A.SELL_EMPLOYEE_NAME,A.SELL_EMPLOYEE_MONEY DESC")}};
}

void TShowSellRoomEmployeeMoneyForm::PrepareList()
{
    const QString person = QStringLiteral("销售人员：") + DrillEmployee;
    // With node "N1" and person "P1" the title reads "房产地址：N1  销售人员：P1"; at the root the node name
    // is empty and only the person part remains.
    DrillTitle = DrillNodeName.isEmpty() ? person : QStringLiteral("房产地址：") + DrillNodeName + QStringLiteral("  ") + person;
}

TSqlCondition TShowSellRoomEmployeeMoneyForm::DrillCondition() const
{
    // Adds the person to the caller's region and find condition, which leaves the rows that one
    // statistics row sums. The name is bound as a parameter, so a quote in it cannot end the SQL
    // text.
    return DrillWhere & TSqlCondition(QStringLiteral("A.SELL_EMPLOYEE_NAME = ?"), {DrillEmployee});
}

void TShowSellRoomEmployeeMoneyForm::SpeedButton10Click()
{
    // As the list's: the caller's picker and layout, no rounding handed over.
    TShowRoomInput room;
    // This and the picker are QPointer members: they turn null if the caller's object is
    // destroyed, instead of dangling.
    room.QyFieldName = QyFieldName;
    room.EmployeePicker = EmployeePicker;
    room.MoneyDecimalNumber = 0;
    room.MoneySetAbandon.clear();
    // The room window opens with the rights this window was given by its caller.
    room.Rights = Rights;
    ShowReportRoom(Query, room, kEmptyList, kNoRoom, SpeedButton10, this);
}
