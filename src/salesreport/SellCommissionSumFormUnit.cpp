/*
 * Totals the fee money per fee name in a single grouped statement over the joined rooms. The field
 * definitions come from the fee list, while the sum and its sort expression come from the SQL
 * dialect of the connection, both built on the same column constant.
 */
#include "SellCommissionSumFormUnit.h"

#include "QZConnection.h"
#include "QZDialect.h"
#include "SellCommissionMoneyFormUnit.h"

namespace {

const QString kMoney = QStringLiteral("A.COMMISSION_MONEY");

// The sorts on the summed column follow its value, not its text.
QList<TReportSortChoice> CommissionSumSorts(const TSqlDialect& dialect)
{
    // Takes the same column and the same 2 as the ExactSum in DefineReport, so the order ranks the
    // figure that is shown.
    const QString sum = dialect.ExactSumOrder(kMoney, 2);
    // Grouping leaves one row per fee name, so in the first choice the name alone settles the
    // order; in the second the name separates equal sums.
    return {{QStringLiteral("按代办费用名称排序"), QStringLiteral(" ORDER BY A.COMMISSION_NAME,") + sum + QStringLiteral(" DESC")},
            {QStringLiteral("按费用金额排序"), QStringLiteral(" ORDER BY ") + sum + QStringLiteral(" DESC,A.COMMISSION_NAME")}};
}

} // namespace

TSellCommissionSumForm::TSellCommissionSumForm(QWidget* owner) : TSalesReportForm(owner) {}

TSellCommissionSumForm::~TSellCommissionSumForm() { RunDestroyHandlers(); }

void TSellCommissionSumForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellCommissionSumForm");
    p.Caption = QStringLiteral("房产销售收代办费用统计报表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = QStringLiteral("房产销售代办费用统计报表");
    p.LayoutTable = QStringLiteral("SYS_SELL_ROOM_SUM_TABLE");
    p.LayoutKey = QStringLiteral("SellCommissionMoneySum");
    p.FindCaption = QStringLiteral("房产销售代办费用资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_COMMISSION_MONEY_TABLE  ");
    p.NoDataCondition = QStringLiteral(" A.ROOM_RECORD_ID = 'MONEY_TYPE'");
    // The same definitions as the list: the two grouped columns are shown,
    // the others let the find dialog choose the items summed.
    p.Fields = CommissionFields();
    const TSqlDialect& dialect = AliasDataBase(kDataBaseAlias).Dialect();
    // The alias repeats the plain column name, which is how the field definition, ExactSumColumns,
    // the print list and the footer refer to the sum.
    p.SelectText = QStringLiteral("SELECT A.COMMISSION_NAME,") + dialect.ExactSum(kMoney, 2)
                   + QStringLiteral(" AS COMMISSION_MONEY FROM QZ_ROOM_COMMISSION_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE "
                                    "A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");
    // Held apart from SelectText because conditions added to the WHERE must stand before the
    // grouping.
    p.GroupBy = QStringLiteral(" GROUP BY A.COMMISSION_NAME ");
    p.ExactSumColumns = {QStringLiteral("COMMISSION_MONEY")};
    p.Sorts = CommissionSumSorts(dialect);
    p.PrintSlot = p.FormName;
    p.PrintTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售代办费用统计报表");
    SetReportPrintList(p,
                       {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称")},
                        {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("代办金额")}},
                       2);
    p.ExcelFooter = {{QStringLiteral("合计:"), {}}, {{}, QStringLiteral("COMMISSION_MONEY")}};
    p.FindPickers = {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("SelectCommissionName")}};
}
