/*
 * Counts and sums receipts per region in a report window and opens the receipts behind a result
 * row. DefineReport gives the frame its find fields, result columns, print and Excel layouts.
 * BuildPayMoneyStatistics, which also serves as the window's refresh, passes the node, the find
 * condition and the currency right to RunRegionStatistics together with the window's query.
 * StatisticsNode ties a result to its drill-down: each run sets it and the drill button reads it.
 */
#include "SellRoomMoneySumFormUnit.h"

#include "QZThreadUnit.h"
#include "SellRoomMoneyFormUnit.h"

const TRegionStatistics& PayMoneyStatistics()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid and
    // no caller can alter the definition.
    static const TRegionStatistics money = [] {
        TRegionStatistics s;
        s.ResultSql = QStringLiteral("SELECT  *  FROM  QZ_SUM_PAY_MONEY_TABLE WHERE REGION_RECORD_ID = 'REGION_RECORD_ID'");
        s.From = QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE A,QZ_ROOM_TABLE B");
        s.Join = QStringLiteral("A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
        s.CountColumn = QStringLiteral("MONEY_NUMBER");
        s.CountExpr = QStringLiteral("A.ROOM_RECORD_ID");
        // The first name is the result column, the second the expression behind it; the result
        // column has to match the PAY_ROOM_MONEY field that DefineReport gives the grid.
        s.Measures = {{QStringLiteral("PAY_ROOM_MONEY"), QStringLiteral("A.PAY_ROOM_MONEY")}};
        return s;
    }();
    return money;
}

TSellRoomMoneySumForm::TSellRoomMoneySumForm(QWidget* owner) : TSalesReportForm(owner)
{
    QZThread = new TQZThread(this);
    SpeedButton1 = AddDrillButton("SpeedButton1", QStringLiteral("相收款明细记录"), [this] { SpeedButton1Click(); });
}

TSellRoomMoneySumForm::~TSellRoomMoneySumForm() { RunDestroyHandlers(); }

void TSellRoomMoneySumForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomMoneySumForm");
    p.Caption = QStringLiteral("房产销售已收帐款统计报表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = QStringLiteral("房产销售已收帐款统计报表");
    p.LayoutTable = QStringLiteral("SYS_SELL_ROOM_SUM_TABLE");
    p.LayoutKey = p.FormName;
    p.FindCaption = QStringLiteral("房产销售收款资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_PAY_MONEY_TABLE  ");
    p.NoDataCondition = QStringLiteral(" REGION_RECORD_ID = 'MONEY_TYPE'");
    p.BottomBarHeight = 25;
    // The receipts' fields serve the find dialog; the result's columns come
    // after them, so that their definitions decide how the grid shows them.
    p.Fields = ReceiptFields(true, false);
    const QString c = QStringLiteral("C"), n = QStringLiteral("N");
    p.Fields.push_back(ReportField(QStringLiteral("REGION_NAME"), QStringLiteral("房产名称"), c, {}, {}, true,
                                   QStringLiteral("合计:")));
    p.Fields.push_back(ReportField(QStringLiteral("MONEY_NUMBER"), QStringLiteral("单据数量"), n, {}, {}, true,
                                   QStringLiteral("@Sum")));
    p.Fields.push_back(ReportField(QStringLiteral("PAY_ROOM_MONEY"), QStringLiteral("付款金额"), n, {}, {}, true,
                                   QStringLiteral("@Sum")));
    // back() is the amount pushed just above, so this call must stay directly behind it; a field
    // pushed in between would be treated as ledger money instead.
    LedgerMoney(p.Fields.back());
    p.Fields.push_back(ReportField(QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_RECORD_ID"), c, {}, {}, false));
    p.PrintSlot = p.FormName;
    p.PrintTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售已收款统计报表");
    // One list feeds both outputs, so print and Excel keep the same columns, order and captions.
    // The captions hold Chinese text and need fromUtf8; the field names are plain ASCII.
    for (const auto& [field, caption] : {std::pair{"REGION_NAME", "房产名称"}, std::pair{"MONEY_NUMBER", "单据数量"},
                                         std::pair{"PAY_ROOM_MONEY", "付款金额"}}) {
        p.PrintFields.push_back(ReportPrintField(QString::fromLatin1(field), QString::fromUtf8(caption)));
        p.ExcelColumns << ReportExcelColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    }
    // One entry per Excel column, in the order of the loop above: a fixed text under the name,
    // then the fields for the count and the amount.
    p.ExcelFooter = {{QStringLiteral("合计:"), {}}, {{}, QStringLiteral("MONEY_NUMBER")},
                     {{}, QStringLiteral("PAY_ROOM_MONEY")}};
    p.FindPickers = {{QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("PAY_ROOM_NAME"), QStringLiteral("SelectPayRoomName")}};
}

void TSellRoomMoneySumForm::BuildPayMoneyStatistics()
{
    // If NodeID changes before the next run, the rows on screen still belong to this node, so the
    // drill-down uses this copy and not NodeID.
    StatisticsNode = NodeID;
    RunRegionStatistics(*Query, PayMoneyStatistics(), {NodeID, NodeName, FindCondition, Rights.Currency}, QZThread);
}

void TSellRoomMoneySumForm::SpeedButton1Click()
{
    DrillStatisticsRow(QStringLiteral("没有房产统计资料,不能有相关明细资料"), StatisticsNode, SpeedButton1,
                       [] { return MakeForm<TShowSellRoomMoneyForm>(); });
}
