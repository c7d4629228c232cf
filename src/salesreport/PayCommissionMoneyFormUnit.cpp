/*
 * Two report windows over the fee payments of room sales: a query window with search, verification
 * and a jump to the payment's room, and a drill-down window that lists payment details. Both take
 * their columns, joined query, sort orders, print list and Excel footer from
 * DefinePayCommissionList, and each DefineReport adds its own names and layout storage. Rows of
 * both are coloured by PaintUnverifiedRow. A change to the shared list therefore shows in both
 * windows.
 */
#include "PayCommissionMoneyFormUnit.h"

#include "QZSessionUnit.h"

namespace {

// Names the table for verification only; the SELECT texts below spell the same name out, so a
// rename has to reach them too.
const QString kPaymentTable = QStringLiteral("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE");

} // namespace

TFieldsDataArray PayCommissionFields()
{
    const QString a = QStringLiteral("A"), c = QStringLiteral("C"), t = QStringLiteral("T");
    // The order matters, because the lines after the list address fields by position. CLIENT_NAME
    // carries B where the payment's own columns carry A, matching the table aliases of the joined
    // query in DefinePayCommissionList.
    TFieldsDataArray f{
        ReportField(QStringLiteral("STATUS"), QStringLiteral("状态"), c, QStringLiteral("B"), a, true,
                    QStringLiteral("合计:"), QStringLiteral("已审核;未审核")),
        ReportField(QStringLiteral("PAY_COMMISSION_DATE"), QStringLiteral("付款日期"), QStringLiteral("D"),
                    QStringLiteral("D"), a, true, QStringLiteral("@Count")),
        ReportField(QStringLiteral("CLIENT_NAME"), SessionClientNameCaption, c, t, QStringLiteral("B")),
        ReportField(QStringLiteral("PAY_COMMISSION_NAME"), QStringLiteral("帐款名称"), c, QStringLiteral("DT"), a),
        ReportField(QStringLiteral("PAY_COMMISSION_MONEY"), QStringLiteral("付款金额"), QStringLiteral("N"), t, a, true,
                    QStringLiteral("@Sum")),
        ReportField(QStringLiteral("PAY_COMMISSION_ID"), QStringLiteral("票据编号"), c, t, a),
        ReportField(QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("经办人员"), c, QStringLiteral("DT"), a),
        ReportField(QStringLiteral("NOTE"), QStringLiteral("备注"), c, t, a),
    };
    f[2].DisplayWidth = 20;
    // Positions 0, 1 and 4 are STATUS, PAY_COMMISSION_DATE and PAY_COMMISSION_MONEY; a field
    // inserted ahead of them shifts these indexes and the f[2] and f[4] beside them.
    for (int i : {0, 1, 4})
        f[size_t(i)].Required = true;
    LedgerMoney(f[4]);
    AppendAuditFields(f, a);
    return f;
}

void DefinePayCommissionList(TReportListParams& p)
{
    const QString c = QStringLiteral("C"), a = QStringLiteral("A");
    p.Fields = PayCommissionFields();
    p.Fields.push_back(ReportField(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), c, {}, a, false));
    p.Fields.push_back(ReportField(QStringLiteral("PAY_RECORD_ID"), QStringLiteral("纪录编号"), c, {}, a, false));
    // Reaches ROOM_RECORD_ID, the last but one: with n fields before the two pushes the size is n
    // + 2, so size - 2 is n. This has to run before AppendRoomPlaceFields, while the two ids are
    // still at the end.
    p.Fields[p.Fields.size() - 2].Required = true;
    p.Fields.back().Required = true;
    AppendRoomPlaceFields(p.Fields);
    p.RoomAddField = true;
    // The inner join drops a payment whose room record does not exist. The aliases A and B are
    // relied on by the sort orders here and by the query window's NoDataCondition.
    p.SelectText = QStringLiteral("SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID FROM "
                                  "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = "
                                  "B.ROOM_RECORD_ID ");
    // Each order starts with a space so it can follow a condition directly. DESC binds to the
    // amount alone: in the first order, payments of one date go by house order, room and client,
    // and then the largest amount comes first.
    p.Sorts = {{QStringLiteral("按收款日期排序"), QStringLiteral(" ORDER BY A.PAY_COMMISSION_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,"
                                                                 "B.CLIENT_NAME,A.PAY_COMMISSION_MONEY DESC")},
               {QStringLiteral("按房产地址排序"), QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,"
                                                                 "A.PAY_COMMISSION_DATE,A.PAY_COMMISSION_MONEY DESC")},
               {QStringLiteral("按收款金额排序"), QStringLiteral(" ORDER BY A.PAY_COMMISSION_MONEY DESC,A.PAY_COMMISSION_DATE,"
                                                                 "B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME")}};
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售已收代办费用资料报表");
    // One list serves both the print entries and the column order, so the two stay in the same
    // sequence.
    const QList<std::pair<QString, QString>> printed = QList<std::pair<QString, QString>>{
        {QStringLiteral("STATUS"), QStringLiteral("状态")},
        {QStringLiteral("PAY_COMMISSION_DATE"), QStringLiteral("付款日期")},
        {QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")},
        {QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")},
        {QStringLiteral("ROOM_ID"), QStringLiteral("房号")},
        {QStringLiteral("CLIENT_NAME"), SessionClientNameCaption},
        {QStringLiteral("PAY_COMMISSION_NAME"), QStringLiteral("帐款名称")},
        {QStringLiteral("PAY_COMMISSION_MONEY"), QStringLiteral("付款金额")},
        {QStringLiteral("PAY_COMMISSION_ID"), QStringLiteral("票据编号")},
        {QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("经办人员")},
        {QStringLiteral("NOTE"), QStringLiteral("备注")}}
        + AuditPrintEntries();
    // 11 equals the number of entries written out above, without those added by AuditPrintEntries.
    SetReportPrintList(p, printed, 11);
    for (const auto& entry : printed)
        p.ColumnOrder << entry.first;
    // Six blank cells come first, so the label lands at index 6 and the sum at index 7, the
    // positions PAY_COMMISSION_NAME and PAY_COMMISSION_MONEY hold in the printed list. Adding or
    // moving a column before the amount means changing this count.
    p.ExcelFooter = QList<TReportFooterCell>(6);
    p.ExcelFooter << TReportFooterCell{QStringLiteral("合计:"), {}}
                  << TReportFooterCell{{}, QStringLiteral("PAY_COMMISSION_MONEY")};
}

// --- TPayCommissionMoneyForm ---------------------------------------------------------------

TPayCommissionMoneyForm::TPayCommissionMoneyForm(QWidget* owner) : TSalesReportForm(owner)
{
    SpeedButton10 = AddDrillButton("SpeedButton10", QStringLiteral("相关房产和客户资料"), [this] { SpeedButton10Click(); });
}

// Run here, while the object is still a full TPayCommissionMoneyForm; once a base destructor runs,
// virtual calls no longer reach this class's overrides.
TPayCommissionMoneyForm::~TPayCommissionMoneyForm() { RunDestroyHandlers(); }

void TPayCommissionMoneyForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("PayCommissionMoneyForm");
    p.Caption = QStringLiteral("房产已收代办费用查询窗口");
    p.ComposeName = QStringLiteral("房产销售管理");
    p.ProgramName = QStringLiteral("房产已收代办费用查询");
    p.LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    p.LayoutKey = QStringLiteral("PayCommissionMoney");
    p.FindCaption = QStringLiteral("房产已收代办费用资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE  ");
    // Uses alias A, so it fits the joined SelectText but not FindBaseText, which gives its table
    // no alias.
    p.NoDataCondition = QStringLiteral(" A.PAY_RECORD_ID = 'MONEY_TYPE'");
    DefinePayCommissionList(p);
    p.VerifyTable = kPaymentTable;
    // A payment is identified by its room and its own id together; both columns reach the query
    // through A.*.
    p.VerifyKeys = {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")};
    // Copies the key, so LayoutKey must be set before this line.
    p.PrintSlot = p.LayoutKey;
    p.FindPickers = {{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("PAY_COMMISSION_NAME"), QStringLiteral("SelectPayCommissionName")}};
}

void TPayCommissionMoneyForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // The field is ignored, so the colour depends on the row and not on the column.
    PaintUnverifiedRow(Query, row, canvas, state);
}

void TPayCommissionMoneyForm::SpeedButton10Click()
{
    // The first message is for a list with no payment to start from, the second for a payment
    // whose room cannot be found.
    ShowRoomOfCurrentRow(QStringLiteral("没有房产销售代办费用收款资料,不能有相关房产和客户资料"),
                         QStringLiteral("没有该房产销售代办费用收款资料的相关房产和客户资料"), SpeedButton10);
}

// --- TShowPayCommissionMoneyForm -------------------------------------------------------------

TShowPayCommissionMoneyForm::TShowPayCommissionMoneyForm(QWidget* owner) : TSalesReportDrillForm(owner) {}

TShowPayCommissionMoneyForm::~TShowPayCommissionMoneyForm() { RunDestroyHandlers(); }

void TShowPayCommissionMoneyForm::DefineReport(TReportListParams& p)
{
    p.FormName = QStringLiteral("ShowPayCommissionMoneyForm");
    p.Caption = QStringLiteral("房产销售已收代办费用明细记录显示窗口");
    p.LayoutTable = QStringLiteral("QZ_SHOW_ROOM_MONEY_TABLE");
    p.LayoutKey = QStringLiteral("ShowPayCommissionMoney");
    // Fills only the shared part; unlike the query window, this one sets no verify table, search
    // texts or pickers.
    DefinePayCommissionList(p);
    p.PrintSlot = p.LayoutKey;
}

void TShowPayCommissionMoneyForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    PaintUnverifiedRow(Query, row, canvas, state);
}
