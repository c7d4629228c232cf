/*
 * Sums the instalments by region and opens the details behind a result row. The statistics are
 * described once as data, and a build runs them for the chosen node under the find's condition. A
 * drill-down joins that condition with the row's region to select instalments; the plan list takes
 * the result as it is, while the receipts list needs it wrapped in a subquery. The node of the
 * last build is kept as shared state, because a row's region is worked out against it.
 */
#include "SellClientOughtMoneySumFormUnit.h"

#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZThreadUnit.h"
#include "SellClientOughtMoneyFormUnit.h"
#include "SellRoomMoneyFormUnit.h"

#include <QScopeGuard>

namespace {
// Column names and captions of the result, in print and export order. The region's name has to
// stay first, because the export footer puts its "合计:" label under the first column.
const char* const kSumColumns[][2] = {{"REGION_NAME", "房产名称"},          {"OUGHT_NUMBER", "计划数量"},
                                      {"CHARGE_CORPUS_MONEY", "应付本金"},  {"CHARGE_ACCRUAL_MONEY", "应付利息"},
                                      {"CHARGE_SUM_MONEY", "应付合计"},     {"CHARGE_PAY_MONEY", "已付金额"},
                                      {"CHARGE_OWE_MONEY", "未付金额"}};
} // namespace

// The description is built at the first call and shared afterwards as a constant; what differs
// between builds, such as node and condition, is passed separately.
const TRegionStatistics& ClientOughtStatistics()
{
    static const TRegionStatistics plans = [] {
        TRegionStatistics s;
        s.ResultSql = QStringLiteral(
            "SELECT  *  FROM  QZ_SUM_CLIENT_OUGHT_MONEY_TABLE  WHERE REGION_RECORD_ID = 'REGION_RECORD_ID' ");
        s.From = QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE A,QZ_ROOM_TABLE B");
        s.Join = QStringLiteral("A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
        s.CountColumn = QStringLiteral("OUGHT_NUMBER");
        s.CountExpr = QStringLiteral("A.ROOM_RECORD_ID");
        // Each amount keeps its name in the result and is read from the instalment:
        // CHARGE_SUM_MONEY is paired with "A.CHARGE_SUM_MONEY". The letter has to match From
        // above.
        for (const char* column : {"CHARGE_CORPUS_MONEY", "CHARGE_ACCRUAL_MONEY", "CHARGE_SUM_MONEY", "CHARGE_PAY_MONEY",
                                   "CHARGE_OWE_MONEY"})
            s.Measures.push_back({QString::fromLatin1(column), QStringLiteral("A.") + QString::fromLatin1(column)});
        return s;
    }();
    return plans;
}

// Turns a condition on instalments into one on receipts. It first builds a complete select of the
// matching instalments' keys, with the condition added behind the join by AND.
TSqlCondition ReceiptsOfInstalments(const TSqlCondition& instalments)
{
    // The instalments are read under their own letters A and B (the find's
    // fields carry them), apart from the receipt A of the list around it.
    TBoundSQL plans = WithCondition(QStringLiteral("SELECT A.ROOM_RECORD_ID,A.CHARGE_OUGHT_ID FROM "
                                                   "QZ_CLIENT_OUGHT_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE "
                                                   "A.ROOM_RECORD_ID = B.ROOM_RECORD_ID"),
                                    QStringLiteral(" AND "), instalments);
    // The select sits in a derived table O, so its inner A is hidden and the A compared with O is
    // the receipt. Both keys are compared, since together they name an instalment. EXISTS keeps a
    // receipt from being listed twice, and the parameters travel along because their placeholders
    // are now inside this text.
    return {QStringLiteral("EXISTS (SELECT 1 FROM (") + plans.Sql
                + QStringLiteral(") O WHERE O.ROOM_RECORD_ID = A.ROOM_RECORD_ID AND O.CHARGE_OUGHT_ID = A.CHARGE_OUGHT_ID)"),
            plans.Params};
}

// --- TSellClientOughtMoneySumForm ------------------------------------------------------------

TSellClientOughtMoneySumForm::TSellClientOughtMoneySumForm(QWidget* owner) : TSalesReportForm(owner)
{
    // Created with the window as parent and handed to each statistics build.
    QZThread = new TQZThread(this);
    SpeedButton2 = AddDrillButton("SpeedButton2", QStringLiteral("相应付款计划明细"), [this] { SpeedButton2Click(); });
    SpeedButton1 = AddDrillButton("SpeedButton1", QStringLiteral("相应收款明细记录"), [this] { SpeedButton1Click(); });
}

TSellClientOughtMoneySumForm::~TSellClientOughtMoneySumForm() { RunDestroyHandlers(); }

void TSellClientOughtMoneySumForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellClientOughtMoneySumForm");
    p.Caption = QStringLiteral("房产销售付款计划统计报表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = QStringLiteral("房产销售付款计划统计报表");
    p.LayoutTable = QStringLiteral("SYS_SELL_ROOM_SUM_TABLE");
    // Differs from FormName, unlike in the two list windows, so the two names cannot be swapped
    // for each other.
    p.LayoutKey = QStringLiteral("SellClientOughtSumForm");
    p.FindCaption = QStringLiteral("房产销售付款计划");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE  ");
    p.NoDataCondition = QStringLiteral(" REGION_RECORD_ID = 'MONEY_TYPE'");
    p.EnsureRoomLayout = false;
    p.BottomBarHeight = 25;
    // The instalments' fields serve the find dialog, and their money fields
    // are the result's; the result's own columns follow.
    p.Fields = PlanFields(TPlanFields::Statistics);
    const QString c = QStringLiteral("C");
    p.Fields.push_back(ReportField(QStringLiteral("REGION_NAME"), QStringLiteral("房产名称"), c, {}, {}, true,
                                   QStringLiteral("合计:")));
    p.Fields.push_back(ReportField(QStringLiteral("OUGHT_NUMBER"), QStringLiteral("计划数量"), QStringLiteral("N"), {}, {},
                                   true, QStringLiteral("@Sum")));
    p.Fields.push_back(ReportField(QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_RECORD_ID"), c, {}, {}, false));
    p.PrintSlot = QStringLiteral("SellClientOughtSumForm");
    p.PrintTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售付款计划统计报表");
    for (const auto& [field, caption] : kSumColumns) {
        p.PrintFields.push_back(ReportPrintField(QString::fromLatin1(field), QString::fromUtf8(caption)));
        p.ExcelColumns << ReportExcelColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
        // The footer is empty just for the first column, which therefore gets the label; each
        // later one gets a cell with its field name. Under REGION_NAME stands "合计:", under
        // OUGHT_NUMBER the cell for that field.
        p.ExcelFooter << (p.ExcelFooter.isEmpty() ? TReportFooterCell{QStringLiteral("合计:"), {}}
                                                  : TReportFooterCell{{}, QString::fromLatin1(field)});
    }
}

void TSellClientOughtMoneySumForm::BuildClientOughtStatistics()
{
    // Remembers the node these rows are built for. The user may choose another region afterwards,
    // and a drill-down must still resolve the row against this one.
    StatisticsNode = NodeID;
    RunRegionStatistics(*Query, ClientOughtStatistics(), {NodeID, NodeName, FindCondition, Rights.Currency}, QZThread);
}

// Builds the condition for the instalments behind the current row. On false the message has been
// shown and the output is left untouched, so callers simply return.
bool TSellClientOughtMoneySumForm::RowInstalments(const QString& emptyMessage, TSqlCondition& instalments) const
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(emptyMessage);
        return false;
    }
    // Both parts must hold: with a find for unverified instalments and the cursor on one region,
    // the result is the unverified instalments of that region.
    instalments = FindCondition
                  & StatisticsRowRegion(Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), StatisticsNode);
    return true;
}

void TSellClientOughtMoneySumForm::SpeedButton2Click()
{
    TSqlCondition instalments;
    if (!RowInstalments(QStringLiteral("没有房产付款计划统计资料,不能有相关明细资料"), instalments))
        return;
    // The condition can be passed on directly, since the plan list's select uses the same letters
    // A and B.
    RunRowDrill(MakeForm<TShowSellClientOughtForm>(), instalments, SpeedButton2);
}

void TSellClientOughtMoneySumForm::SpeedButton1Click()
{
    TSqlCondition instalments;
    if (!RowInstalments(QStringLiteral("没有房产付款计划统计资料,不能有相关收款明细资料"), instalments))
        return;
    // In the receipts list A is the receipt, so the instalment condition has to be converted
    // first; used directly it would test the wrong table.
    RunRowDrill(MakeForm<TShowSellRoomMoneyForm>(), ReceiptsOfInstalments(instalments), SpeedButton1);
}

// Takes over the form and releases it when the modal run is done. It reads the current row without
// checking for one, so RowInstalments must have succeeded before.
void TSellClientOughtMoneySumForm::RunRowDrill(TQZFormPtr<TSalesReportDrillForm> drill, const TSqlCondition& where,
                                               QWidget* button)
{
    // Title, condition and rights are set before the run, so the form has them when it is shown.
    drill->DrillTitle = Query->FieldByName(QStringLiteral("REGION_NAME")).AsString();
    drill->DrillWhere = where;
    drill->Rights = Rights;
    button->setEnabled(false);
    // Turns the clicked button on again however the run ends; it stays off meanwhile so that a
    // second click cannot open another window.
    const auto enable = qScopeGuard([button] { button->setEnabled(true); });
    ForceFocus(drill.get());
    RunModal(*drill);
}

// --- TShowSellClientOughtForm ------------------------------------------------------------------

TShowSellClientOughtForm::TShowSellClientOughtForm(QWidget* owner) : TSalesReportDrillForm(owner) {}

TShowSellClientOughtForm::~TShowSellClientOughtForm() { RunDestroyHandlers(); }

// Sets the window's own names and leaves fields, orders and printing to the shared definition, in
// its drill-down form. FormName comes first because the layout key and the print slot copy it.
void TShowSellClientOughtForm::DefineReport(TReportListParams& p)
{
    p.FormName = QStringLiteral("ShowSellClientOughtForm");
    p.Caption = QStringLiteral("房产销售付款计划明细显示窗口");
    p.LayoutTable = QStringLiteral("QZ_SHOW_ROOM_MONEY_TABLE");
    p.LayoutKey = p.FormName;
    DefinePlanList(p, TPlanFields::Drill);
    p.PrintSlot = p.FormName;
    p.ExcelTitle = QStringLiteral("房产销售付款计划资料报表");
}

// Same colouring as the query window, so an instalment looks alike in both lists.
void TShowSellClientOughtForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    PaintPlanRow(Query, row, canvas, state);
}

// The title alone: the row's region is not put before it.
QString TShowSellClientOughtForm::ExcelTitle() { return Params().ExcelTitle; }
