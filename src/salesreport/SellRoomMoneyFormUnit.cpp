/*
 * Lists the receipts booked for the rooms, in a main window and in a drill-down. ReceiptFields
 * builds the columns and DefineReceiptList adds the hidden ids, statement, sorts, print and Excel
 * settings; both forms call it and add their own names and layouts. The main window also looks at
 * CHARGE_OUGHT_ID: a receipt that carries one was taken against a payment plan, gets its own
 * colours and can open that plan.
 */
#include "SellRoomMoneyFormUnit.h"

#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"

#include <QScopeGuard>

namespace {

// Used for verifying only; the statement below and FindBaseText spell the table name out, so a
// rename has to reach all three.
const QString kReceiptTable = QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE");
// A.* also brings CHARGE_OUGHT_ID, which ReceiptFields does not define itself but RowColours and
// SpeedButton1Click read. A narrower column list would have to keep it.
const QString kSelectText = QStringLiteral("SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID FROM "
                                           "QZ_ROOM_PAY_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = "
                                           "B.ROOM_RECORD_ID ");
// Must match the STATUS value letter for letter; it is also the second choice offered for that
// field in ReceiptFields.
const QString kUnverified = QStringLiteral("未审核");

// Row colours of the receipts (TColor values).
constexpr TColor kPlanUnverified = 0xFF97CB;
constexpr TColor kOtherUnverified = 0xDCFFD0;
constexpr TColor kPlanVerified = 0xFFCEE7;

} // namespace

// With footers false the total label, count, sum and ledger format are left out, giving bare
// columns. sellEmployeeField adds the representative only if the session has a caption for it.
TFieldsDataArray ReceiptFields(bool sellEmployeeField, bool footers)
{
    const QString a = QStringLiteral("A");
    TFieldsDataArray f{
        ReportField(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), QStringLiteral("B"), a, true,
                    footers ? QStringLiteral("合计:") : QString(), QStringLiteral("已审核;未审核")),
        ReportField(QStringLiteral("PAY_ROOM_DATE"), QStringLiteral("付款日期"), QStringLiteral("D"), QStringLiteral("D"), a,
                    true, footers ? QStringLiteral("@Count") : QString()),
        ReportField(QStringLiteral("CLIENT_NAME"), SessionClientNameCaption, QStringLiteral("C"), QStringLiteral("T"),
                    QStringLiteral("B")),
        ReportField(QStringLiteral("PAY_TYPE"), QStringLiteral("付款类别"), QStringLiteral("C"), QStringLiteral("B"), a, true,
                    {}, QStringLiteral("首付款;按揭付款;分期付款;一次性付款")),
        ReportField(QStringLiteral("PAY_ROOM_NAME"), QStringLiteral("帐款名称"), QStringLiteral("C"), QStringLiteral("DT"), a),
        ReportField(QStringLiteral("PAY_ROOM_MONEY"), QStringLiteral("付款金额"), QStringLiteral("N"), QStringLiteral("T"), a,
                    true, footers ? QStringLiteral("@Sum") : QString()),
        ReportField(QStringLiteral("PAY_ROOM_ID"), QStringLiteral("票据编号"), QStringLiteral("C"), QStringLiteral("T"), a),
        ReportField(QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("经办人员"), QStringLiteral("C"), QStringLiteral("DT"),
                    a),
    };
    // Position 2 is CLIENT_NAME and position 5, used below, is PAY_ROOM_MONEY. Both are set by
    // place in the list above, so new fields belong at the end.
    f[2].DisplayWidth = 20;
    if (footers)
        LedgerMoney(f[5]);
    // The room's sales representative is searched for, never shown.
    if (sellEmployeeField && !SessionSellEmployeeCaption.isEmpty())
        f.push_back(ReportField(QStringLiteral("SELL_EMPLOYEE_NAME"), SessionSellEmployeeCaption, QStringLiteral("C"),
                                QStringLiteral("T"), QStringLiteral("B"), false));
    // From here on positions vary: NOTE lands at index 8, or at 9 when the sales representative
    // was added. Later fields should not be addressed by a fixed index.
    f.push_back(ReportField(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), QStringLiteral("T"), a));
    AppendAuditFields(f, a);
    return f;
}

void DefineReceiptList(TReportListParams& p, bool findOnly)
{
    // findOnly decides about the sales representative alone; the footers are on for both windows.
    p.Fields = ReceiptFields(findOnly, true);
    const QString c = QStringLiteral("C");
    // These two ids stay hidden, yet together they form the key by which the main window verifies
    // a receipt.
    p.Fields.push_back(ReportField(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), c, {},
                                   QStringLiteral("A"), false));
    p.Fields.push_back(ReportField(QStringLiteral("PAY_RECORD_ID"), QStringLiteral("纪录编号"), c, {}, QStringLiteral("A"),
                                   false));
    AppendRoomPlaceFields(p.Fields);
    p.RoomAddField = true;
    p.SelectText = kSelectText;
    p.Sorts = {{QStringLiteral("按收款日期排序"),
                QStringLiteral(" ORDER BY A.PAY_ROOM_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.PAY_ROOM_MONEY DESC")},
               {QStringLiteral("按房产地址排序"),
                QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.PAY_ROOM_DATE,A.PAY_ROOM_MONEY DESC")},
               {QStringLiteral("按收款金额排序"),
                QStringLiteral(" ORDER BY A.PAY_ROOM_MONEY DESC,A.PAY_ROOM_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME")}};
    // PrintSlot is not set here, because each calling form uses its own name for it.
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售已收款资料报表");
    const QList<std::pair<QString, QString>> printed = QList<std::pair<QString, QString>>{
        {QStringLiteral("STATUS"), QStringLiteral("状态")},
        {QStringLiteral("PAY_ROOM_DATE"), QStringLiteral("付款日期")},
        {QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")},
        {QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")},
        {QStringLiteral("ROOM_ID"), QStringLiteral("房号")},
        {QStringLiteral("CLIENT_NAME"), SessionClientNameCaption},
        {QStringLiteral("PAY_TYPE"), QStringLiteral("付款类别")},
        {QStringLiteral("PAY_ROOM_NAME"), QStringLiteral("帐款名称")},
        {QStringLiteral("PAY_ROOM_MONEY"), QStringLiteral("付款金额")},
        {QStringLiteral("PAY_ROOM_ID"), QStringLiteral("票据编号")},
        {QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("经办人员")},
        {QStringLiteral("NOTE"), QStringLiteral("备注")}}
        + AuditPrintEntries();
    SetReportPrintList(p, printed, 12);
    // The grid's column order follows the print list, so the two cannot drift apart.
    for (const auto& entry : printed)
        p.ColumnOrder << entry.first;
    // Seven blank cells put the label eighth and the sum ninth, which in the printed order are
    // PAY_ROOM_NAME and PAY_ROOM_MONEY. A column inserted before them needs another blank.
    p.ExcelFooter = QList<TReportFooterCell>(7);
    p.ExcelFooter << TReportFooterCell{QStringLiteral("合计:"), {}}
                  << TReportFooterCell{{}, QStringLiteral("PAY_ROOM_MONEY")};
}

// --- TSellRoomMoneyForm --------------------------------------------------------------------

TSellRoomMoneyForm::TSellRoomMoneyForm(QWidget* owner) : TSalesReportForm(owner)
{
    SpeedButton10 = AddDrillButton("SpeedButton10", QStringLiteral("相关房产和客户资料"), [this] { SpeedButton10Click(); });
    SpeedButton1 = AddDrillButton("SpeedButton1", QStringLiteral("相关房产付款计划"), [this] { SpeedButton1Click(); });
}

TSellRoomMoneyForm::~TSellRoomMoneyForm() { RunDestroyHandlers(); }

void TSellRoomMoneyForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomMoneyForm");
    p.Caption = QStringLiteral("房产销售已收帐款查询窗口");
    p.ComposeName = QStringLiteral("房产销售管理");
    p.ProgramName = QStringLiteral("房产销售已收帐款查询");
    p.LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    p.LayoutKey = p.FormName;
    p.FindCaption = QStringLiteral("房产销售已收帐款资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_PAY_MONEY_TABLE  ");
    p.NoDataCondition = QStringLiteral(" A.PAY_RECORD_ID = 'MONEY_TYPE'");
    // True offers the sales representative as a search field in this window; the drill-down passes
    // false.
    DefineReceiptList(p, true);
    p.VerifyTable = kReceiptTable;
    p.VerifyKeys = {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")};
    p.PrintSlot = p.FormName;
    p.FindPickers = {{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("PAY_ROOM_NAME"), QStringLiteral("SelectPayRoomName")}};
}

void TSellRoomMoneyForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // Reads the row being painted by its number, not the current row as the buttons do.
    const bool unverified = ReportRowText(Query, row, QStringLiteral("STATUS")) == kUnverified;
    const bool planned = !ReportRowText(Query, row, QStringLiteral("CHARGE_OUGHT_ID")).isEmpty();
    // Unverified rows use one colour for both arguments: 0xFF97CB with a plan, 0xDCFFD0 without. A
    // verified row with a plan gets 0xFFCEE7 and 0xFF97CB, and a verified row without one is not
    // painted here.
    if (unverified)
        PaintReportRow(canvas, state, planned ? kPlanUnverified : kOtherUnverified,
                       planned ? kPlanUnverified : kOtherUnverified);
    else if (planned)
        PaintReportRow(canvas, state, kPlanVerified, kPlanUnverified);
}

void TSellRoomMoneyForm::SpeedButton10Click()
{
    ShowRoomOfCurrentRow(QStringLiteral("没有房产销售收款资料,不能有相关房产和客户资料"),
                         QStringLiteral("没有该收款资料的相关房产和客户资料"), SpeedButton10);
}

void TSellRoomMoneyForm::SpeedButton1Click()
{
    // Returns without a message, and before the field is read, since an empty list has no current
    // row.
    if (!Query->Active() || Query->IsEmpty())
        return;
    // An empty id means the receipt was not taken against a plan, so the user is told and nothing
    // opens.
    if (Query->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).AsString().isEmpty()) {
        ShowMsg(QStringLiteral("该收款不是依据房产销售付款计划收取的"));
        return;
    }
    TShowClientOughtChargeItemInput input;
    // The same Query serves as room and as instalment source: its current row holds both
    // ROOM_RECORD_ID and CHARGE_OUGHT_ID, and an instalment is identified by the two together.
    input.QyRoom = Query;
    input.QyOughtSource = Query;
    SpeedButton1->setEnabled(false);
    // The guard enables the button again however the call below ends, even by an exception.
    const auto enable = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    RunFormWithInput(input, this);
}

// --- TShowSellRoomMoneyForm ----------------------------------------------------------------

TShowSellRoomMoneyForm::TShowSellRoomMoneyForm(QWidget* owner) : TSalesReportDrillForm(owner) {}

TShowSellRoomMoneyForm::~TShowSellRoomMoneyForm() { RunDestroyHandlers(); }

void TShowSellRoomMoneyForm::DefineReport(TReportListParams& p)
{
    p.FormName = QStringLiteral("ShowSellRoomMoneyForm");
    p.Caption = QStringLiteral("房产销售收款明细记录显示窗口");
    p.LayoutTable = QStringLiteral("QZ_SHOW_ROOM_MONEY_TABLE");
    p.LayoutKey = p.FormName;
    DefineReceiptList(p, false);
    // Must follow the FormName assignment, as the slot is a copy of it.
    p.PrintSlot = p.FormName;
}

void TShowSellRoomMoneyForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // Only the verification state counts here; the plan colours belong to the main window.
    PaintUnverifiedRow(Query, row, canvas, state);
}
