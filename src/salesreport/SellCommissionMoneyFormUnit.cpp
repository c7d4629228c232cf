/*
 * Lists the fee items of the rooms, each joined to its room row, and opens the room behind the
 * current one. DefineReport fills one parameter record with the field definitions from
 * CommissionFields, the statement, the sorts and the print and Excel layouts; the base form takes
 * everything from there. Row painting and the drill button both work on the base form's Query, so
 * they depend on the columns the statement selects.
 */
#include "SellCommissionMoneyFormUnit.h"

#include "QZSessionUnit.h"

TFieldsDataArray CommissionFields()
{
    const QString a = QStringLiteral("A"), c = QStringLiteral("C"), t = QStringLiteral("T");
    TFieldsDataArray f{
        ReportField(QStringLiteral("STATUS"), QStringLiteral("状态"), c, QStringLiteral("B"), a, true,
                    QStringLiteral("合计:"), QStringLiteral("已审核;未审核")),
        ReportField(QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称"), c, QStringLiteral("DT"), a, true,
                    QStringLiteral("@Count")),
        ReportField(QStringLiteral("CLIENT_NAME"), SessionClientNameCaption, c, t, QStringLiteral("B")),
        ReportField(QStringLiteral("COMMISSION_MONEY"), QStringLiteral("代办金额"), QStringLiteral("N"), t, a, true,
                    QStringLiteral("@Sum")),
        ReportField(QStringLiteral("NOTE"), QStringLiteral("备注"), c, t, a),
    };
    // Fields are addressed by position: f[2] is CLIENT_NAME and f[3] is COMMISSION_MONEY. A field
    // inserted before them shifts both settings onto the wrong column.
    f[2].DisplayWidth = 20;
    LedgerMoney(f[3]);
    AppendAuditFields(f, a);
    // Not shown, but defined because it is half of the key in VerifyKeys.
    f.push_back(ReportField(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), c, {}, a, false));
    return f;
}

TSellCommissionMoneyForm::TSellCommissionMoneyForm(QWidget* owner) : TSalesReportForm(owner)
{
    SpeedButton10 = AddDrillButton("SpeedButton10", QStringLiteral("相关房产和客户资料"), [this] { SpeedButton10Click(); });
}

// Called from the most derived destructor, so the handlers run while this class's members and
// overrides still exist.
TSellCommissionMoneyForm::~TSellCommissionMoneyForm() { RunDestroyHandlers(); }

void TSellCommissionMoneyForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellCommissionMoneyForm");
    p.Caption = QStringLiteral("房产销售代办费用查询窗口");
    p.ComposeName = QStringLiteral("房产销售管理");
    p.ProgramName = QStringLiteral("房产销售代办费用查询");
    p.LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    p.LayoutKey = QStringLiteral("SellCommissionMoney");
    p.FindCaption = QStringLiteral("房产销售代办费用资料");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_ROOM_COMMISSION_MONEY_TABLE  ");
    p.NoDataCondition = QStringLiteral(" A.ROOM_RECORD_ID = 'MONEY_TYPE'");
    p.Fields = CommissionFields();
    AppendRoomPlaceFields(p.Fields);
    p.RoomAddField = true;
    // The inner join drops a fee item without a room row. HOUSE_ORDER_ID is selected for the
    // sorts, and the text already holds its WHERE, so any further condition has to be joined with
    // AND.
    p.SelectText = QStringLiteral("SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID FROM "
                                  "QZ_ROOM_COMMISSION_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = "
                                  "B.ROOM_RECORD_ID ");
    p.Sorts = {{QStringLiteral("按费用名称排序"), QStringLiteral(" ORDER BY A.COMMISSION_NAME,B.HOUSE_ORDER_ID,B.ROOM_ID,"
                                                                 "B.CLIENT_NAME,A.COMMISSION_MONEY DESC")},
               {QStringLiteral("按房产地址排序"), QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,"
                                                                 "A.COMMISSION_NAME,A.COMMISSION_MONEY DESC")},
               {QStringLiteral("按费用金额排序"), QStringLiteral(" ORDER BY A.COMMISSION_MONEY DESC,A.COMMISSION_NAME,"
                                                                 "B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME")}};
    p.VerifyTable = QStringLiteral("QZ_ROOM_COMMISSION_MONEY_TABLE");
    p.VerifyKeys = {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("COMMISSION_NAME")};
    // Copies LayoutKey, so it must come after the key is set; here the key is not the form's name.
    p.PrintSlot = p.LayoutKey;
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    p.ExcelTitle = QStringLiteral("房产销售代办费用资料报表");
    // This one list feeds both the print list and the column order, so moving an entry changes
    // both.
    const QList<std::pair<QString, QString>> printed = QList<std::pair<QString, QString>>{
        {QStringLiteral("STATUS"), QStringLiteral("状态")},
        {QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")},
        {QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")},
        {QStringLiteral("ROOM_ID"), QStringLiteral("房号")},
        {QStringLiteral("CLIENT_NAME"), SessionClientNameCaption},
        {QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称")},
        {QStringLiteral("COMMISSION_MONEY"), QStringLiteral("代办金额")},
        {QStringLiteral("NOTE"), QStringLiteral("备注")}}
        + AuditPrintEntries();
    SetReportPrintList(p, printed, 8);
    for (const auto& entry : printed)
        p.ColumnOrder << entry.first;
    // Five blank cells push the label to the sixth place and the sum to the seventh. In the
    // printed order these are COMMISSION_NAME and COMMISSION_MONEY, so a column added before them
    // needs one more blank.
    p.ExcelFooter = QList<TReportFooterCell>(5);
    p.ExcelFooter << TReportFooterCell{QStringLiteral("合计:"), {}}
                  << TReportFooterCell{{}, QStringLiteral("COMMISSION_MONEY")};
    p.FindPickers = {{QStringLiteral("COMMISSION_NAME"), QStringLiteral("SelectCommissionName")}};
}

void TSellCommissionMoneyForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    PaintUnverifiedRow(Query, row, canvas, state);
}

void TSellCommissionMoneyForm::SpeedButton10Click()
{
    // The first text is for a list without rows, the second for a row whose room is not found.
    ShowRoomOfCurrentRow(QStringLiteral("没有房产销售应收代办费用资料,不能有相关房产和客户资料"),
                         QStringLiteral("没有该房产销售应收代办费用资料的相关房产和客户资料"), SpeedButton10);
}
