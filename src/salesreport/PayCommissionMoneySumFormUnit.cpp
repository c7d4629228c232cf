/*
 * Defines a report window that counts the agency fee payments per region and sums their amounts.
 * DefineReport gives the frame its captions, columns and print settings, while
 * PayCommissionStatistics tells RunRegionStatistics what to join, count and sum. The header routes
 * RefreshQuery to BuildPayCommissionStatistics, so showing the window, choosing another node or a
 * new find runs the statistics in place of the frame's list statement. The node of that run stays
 * in StatisticsNode, because the drill-down needs it to tell the node's own row from a child's
 * row.
 */
#include "PayCommissionMoneySumFormUnit.h"

#include "PayCommissionMoneyFormUnit.h"
#include "QZThreadUnit.h"

const TRegionStatistics& PayCommissionStatistics()
{
    static const TRegionStatistics payments = [] {
        TRegionStatistics s;
        s.ResultSql = QStringLiteral(
            "SELECT  *  FROM  QZ_SUM_PAY_COMMISSION_MONEY_TABLE WHERE REGION_RECORD_ID = 'REGION_RECORD_ID'");
        s.From = QStringLiteral("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE A,QZ_ROOM_TABLE B");
        s.Join = QStringLiteral("A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
        // The count has no DISTINCT, so a room with three payments adds 3 to MONEY_NUMBER.
        s.CountColumn = QStringLiteral("MONEY_NUMBER");
        s.CountExpr = QStringLiteral("A.ROOM_RECORD_ID");
        // Without a scale here, RunRegionStatistics takes the one of the result's column, or 2
        // decimals if the column has none.
        s.Measures = {{QStringLiteral("PAY_COMMISSION_MONEY"), QStringLiteral("A.PAY_COMMISSION_MONEY")}};
        return s;
    }();
    return payments;
}

TPayCommissionMoneySumForm::TPayCommissionMoneySumForm(QWidget* owner) : TSalesReportForm(owner)
{
    QZThread = new TQZThread(this);
    SpeedButton1 = AddDrillButton("SpeedButton1", QStringLiteral("相收款明细记录"), [this] { SpeedButton1Click(); });
}

TPayCommissionMoneySumForm::~TPayCommissionMoneySumForm() { RunDestroyHandlers(); }

void TPayCommissionMoneySumForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("PayCommissionMoneySumForm");
    p.Caption = QStringLiteral("房产已收代办费用统计报表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = QStringLiteral("房产已收代办费用统计报表");
    p.LayoutTable = QStringLiteral("SYS_SELL_ROOM_SUM_TABLE");
    p.LayoutKey = QStringLiteral("PayCommissionMoneySum");
    p.FindCaption = QStringLiteral("房产销售已收代办费用资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE  ");
    p.NoDataCondition = QStringLiteral(" REGION_RECORD_ID = 'MONEY_TYPE'");
    p.BottomBarHeight = 25;
    // The payments' fields serve the find dialog; the result's columns come
    // after them, so that their definitions decide how the grid shows them.
    p.Fields = PayCommissionFields();
    // An empty entry parts the two groups; FormCreate hands the whole array to the query, the grid
    // and the find dialog alike.
    p.Fields.push_back({});
    const QString c = QStringLiteral("C"), n = QStringLiteral("N");
    p.Fields.push_back(ReportField(QStringLiteral("REGION_NAME"), QStringLiteral("房产名称"), c, {}, {}, true,
                                   QStringLiteral("合计:")));
    p.Fields.push_back(ReportField(QStringLiteral("MONEY_NUMBER"), QStringLiteral("单据数量"), n, {}, {}, true,
                                   QStringLiteral("@Sum")));
    p.Fields.push_back(ReportField(QStringLiteral("PAY_COMMISSION_MONEY"), QStringLiteral("付款金额"), n, {}, {}, true,
                                   QStringLiteral("@Sum")));
    // LedgerMoney changes the entry pushed last, so this call must directly follow the push of the
    // amount.
    LedgerMoney(p.Fields.back());
    // Hidden but needed: the run writes each row's region id here, and DrillStatisticsRow reads it
    // back to build its condition.
    p.Fields.push_back(ReportField(QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_RECORD_ID"), c, {}, {}, false));
    p.PrintSlot = p.LayoutKey;
    p.PrintTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售已收代办费用统计报表");
    SetReportPrintList(p,
                       {{QStringLiteral("REGION_NAME"), QStringLiteral("房产名称")},
                        {QStringLiteral("MONEY_NUMBER"), QStringLiteral("单据数量")},
                        {QStringLiteral("PAY_COMMISSION_MONEY"), QStringLiteral("付款金额")}},
                       3);
    // One footer cell for each of the three Excel columns, in the same order: a fixed text, then
    // two values taken from the grid's footer.
    p.ExcelFooter = {{QStringLiteral("合计:"), {}}, {{}, QStringLiteral("MONEY_NUMBER")},
                     {{}, QStringLiteral("PAY_COMMISSION_MONEY")}};
    p.FindPickers = {{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("PAY_COMMISSION_NAME"), QStringLiteral("SelectPayCommissionName")}};
}

void TPayCommissionMoneySumForm::BuildPayCommissionStatistics()
{
    // Noted together with the run, so the drill-down judges the rows by the node they were
    // computed for.
    StatisticsNode = NodeID;
    RunRegionStatistics(*Query, PayCommissionStatistics(), {NodeID, NodeName, FindCondition, Rights.Currency}, QZThread);
}

void TPayCommissionMoneySumForm::SpeedButton1Click()
{
    // The drill window is made by the lambda only after a row is known to exist; an empty result
    // just shows the message.
    DrillStatisticsRow(QStringLiteral("没有房产销售已收代办费统计资料,不能有相关明细资料"), StatisticsNode, SpeedButton1,
                       [] { return MakeForm<TShowPayCommissionMoneyForm>(); });
}
