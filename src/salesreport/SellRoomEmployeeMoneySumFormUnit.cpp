/*
 * Shows one row per sales person with the exact sums of sales amount and commission over the rooms
 * of the chosen node. The region filter, the find choosers and the detail window come from the
 * commission list's unit. The drill button passes on the region and find condition behind the
 * current result together with the row's person, so the detail rows add up to the row they were
 * opened from.
 */
#include "SellRoomEmployeeMoneySumFormUnit.h"

#include "QZConnection.h"
#include "QZDialect.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZTreeConditionUnit.h"
#include "SelectPickersUnit.h"
#include "SellRoomEmployeeMoneyFormUnit.h"

#include <QScopeGuard>

TSellRoomEmployeeMoneySumForm::TSellRoomEmployeeMoneySumForm(QWidget* owner) : TSalesReportForm(owner)
{
    SpeedButton4 = AddDrillButton("SpeedButton4", QStringLiteral("佣金明细显示"), [this] { SpeedButton4Click(); });
}

TSellRoomEmployeeMoneySumForm::~TSellRoomEmployeeMoneySumForm() { RunDestroyHandlers(); }

void TSellRoomEmployeeMoneySumForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomEmployeeMoneySumForm");
    p.Caption = QStringLiteral("销售人员销售佣金统计报表窗口");
    p.ComposeName = QStringLiteral("房产销售统计报表");
    p.ProgramName = QStringLiteral("销售人员销售佣金统计报表");
    p.FindCaption = QStringLiteral("销售人员销售佣金");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE  ");
    p.NoDataCondition = QStringLiteral(" A.SELL_EMPLOYEE_NAME = 'MONEY_TYPE'");
    p.NoDataLabel = false;
    // The room layout is written only when a drill-down needs it.
    p.EnsureRoomLayout = false;

    const QString a = QStringLiteral("A"), c = QStringLiteral("C"), sum = QStringLiteral("@Sum");
    // The grouped statement returns just the name and the two sums. Other definitions, such as
    // NOTE, have no value in a result row.
    p.Fields = {
        ReportField(QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址"), c, QStringLiteral("BS"), {}, false),
        ReportField(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), c, QStringLiteral("DT"), a, true,
                    QStringLiteral("合计:")),
        ReportField(QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("销售金额"), c, {}, {}, true, sum),
        ReportField(QStringLiteral("SELL_EMPLOYEE_MONEY"), QStringLiteral("销售佣金"), QStringLiteral("N"),
                    QStringLiteral("T"), a, true, sum),
        ReportField(QStringLiteral("NOTE"), QStringLiteral("备注"), c, QStringLiteral("T"), a),
    };
    // Position 2 is the sales amount and position 3 the commission, so the order of the list above
    // matters.
    p.Fields[2].Required = true;
    LedgerMoney(p.Fields[2]);
    LedgerMoney(p.Fields[3]);
    AppendAuditFields(p.Fields, a, false);
    p.Fields.push_back(ReportField(QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("MONEY_RECORD_ID"), c, {}, {}, false));
    // Applies to the record id added just before; another push_back in between would mark the
    // wrong field.
    p.Fields.back().Required = true;
    p.Fields.push_back(ReportField(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), c, {}, {}, false));
    AppendRoomPlaceFields(p.Fields, QStringLiteral("合计:"));

    // Exact sums per person; the sorts on the commission follow its value.
    const TSqlDialect& dialect = AliasDataBase(kDataBaseAlias).Dialect();
    const QString pay = QStringLiteral("A.SELL_EMPLOYEE_PAY_MONEY"), money = QStringLiteral("A.SELL_EMPLOYEE_MONEY");
    // Each sum is aliased to its source column's name, so the fields, ExactSumColumns, the print
    // list and the footer find it under that name.
    p.SelectText = QStringLiteral("SELECT A.SELL_EMPLOYEE_NAME,") + dialect.ExactSum(pay, 2)
                   + QStringLiteral(" AS SELL_EMPLOYEE_PAY_MONEY,") + dialect.ExactSum(money, 2)
                   + QStringLiteral(" AS SELL_EMPLOYEE_MONEY  FROM QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE A,QZ_ROOM_TABLE B "
                                    "WHERE (A.ROOM_RECORD_ID = B.ROOM_RECORD_ID) ");
    // One row per name is what lets the drill-down identify a row by SELL_EMPLOYEE_NAME alone.
    p.GroupBy = QStringLiteral(" GROUP BY A.SELL_EMPLOYEE_NAME ");
    p.ExactSumColumns = {QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("SELL_EMPLOYEE_MONEY")};
    // Uses the same column and the same 2 as the select list, so the order agrees with the sum
    // displayed.
    const QString byMoney = dialect.ExactSumOrder(money, 2);
    p.Sorts = {{QStringLiteral("按销售人员排序"), QStringLiteral(" ORDER BY A.SELL_EMPLOYEE_NAME,") + byMoney},
               {QStringLiteral("按销售佣金排序"), QStringLiteral(" ORDER BY ") + byMoney + QStringLiteral(" DESC")}};

    p.PrintSlot = p.FormName;
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("销售人员销售佣金统计报表");
    SetReportPrintList(p,
                       {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")},
                        {QStringLiteral("SELL_EMPLOYEE_PAY_MONEY"), QStringLiteral("销售金额")},
                        {QStringLiteral("SELL_EMPLOYEE_MONEY"), QStringLiteral("销售佣金")}},
                       3, false);
    p.ExcelFooter = {{QStringLiteral("合计:"), {}}, {{}, QStringLiteral("SELL_EMPLOYEE_PAY_MONEY")},
                     {{}, QStringLiteral("SELL_EMPLOYEE_MONEY")}};
    p.FindPickers = EmployeeMoneyFindPickers();
}

TSqlCondition TSellRoomEmployeeMoneySumForm::RegionFilterFor(const QString& nodeId) const
{
    return EmployeeMoneyRegionFilter(nodeId, Rights.Currency);
}

void TSellRoomEmployeeMoneySumForm::SpeedButton4Click()
{
    // Checked before anything else because the person is read from the current row further down,
    // and an empty result has none.
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有销售人员销售佣金统计资料,不能有相关明细资料"));
        return;
    }
    SpeedButton4->setEnabled(false);
    // Enables the button again on every way out of the method, an exception included.
    const auto enable = qScopeGuard([this] { SpeedButton4->setEnabled(true); });
    // Makes up for EnsureRoomLayout being false in DefineReport. It has to run before the layout
    // is handed to the drill-down, which passes it on to the room window; an open layout is left
    // as it is.
    if (!QyFieldName->Active())
        EnsureDefaultRoomFields(*QyFieldName);
    auto drill = MakeForm<TShowSellRoomEmployeeMoneyForm>();
    drill->EmployeePicker = &EmployeePicker();
    // An empty name at the root makes the drill-down's title leave out the address part.
    drill->DrillNodeName = NodeID == kTreeRootID ? QString() : NodeName;
    // Copied into the form's own string, so the detail rows do not depend on where Query stands
    // afterwards.
    drill->DrillEmployee = Query->FieldByName(QStringLiteral("SELL_EMPLOYEE_NAME")).AsString();
    // The rows summed: the same region and find condition.
    drill->DrillWhere = FindCondition & RegionFilter;
    drill->QyFieldName = QyFieldName;
    drill->Rights = Rights;
    // Everything the drill-down needs must be assigned by now, since its title and condition are
    // built from those members.
    RunModal(*drill);
}
