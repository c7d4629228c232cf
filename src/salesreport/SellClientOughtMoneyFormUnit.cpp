/*
 * Defines the list of payment plan instalments for several windows and runs the query window built
 * on it. PlanFields makes the field set for one of three uses, and DefinePlanList turns it into
 * columns, sort orders, print fields and export columns. The query window and the statistics'
 * drill-down both take their list from there and colour rows through PaintPlanRow, so a change to
 * these helpers reaches both. From the current row the window opens the room or the receipts, and
 * the receipts window works on this window's own dataset.
 */
#include "SellClientOughtMoneyFormUnit.h"

#include "ClientOughtPlanFormUnit.h"
#include "QZChildUnit.h"
#include "QZColorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "SelectOughtIntoMneyFormUnit.h"

#include <QScopeGuard>

namespace {

// An inner join, so an instalment without a room record does not appear. The text already has its
// WHERE, so a further condition has to be joined with AND, and conditions must use the letters A
// for the instalment and B for the room.
const QString kPlanSelect = QStringLiteral("SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID FROM "
                                           "QZ_CLIENT_OUGHT_MONEY_TABLE A,QZ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = "
                                           "B.ROOM_RECORD_ID ");

// Field name and caption of each amount. Both the field definitions and the print list loop over
// this table, so a row added here turns up in both, in this order.
const char* const kMoneyFields[][2] = {{"CHARGE_CORPUS_MONEY", "应付本金"},
                                       {"CHARGE_ACCRUAL_MONEY", "应付利息"},
                                       {"CHARGE_SUM_MONEY", "应付合计"},
                                       {"CHARGE_PAY_MONEY", "已付金额"},
                                       {"CHARGE_OWE_MONEY", "未付金额"}};

// A column missing from the dataset gives an empty text instead of a null dereference, so the row
// colouring can ask for fields by name.
QString RowText(TQZDataSet* ds, int row, const QString& field)
{
    const TQZField* f = ds->FindField(field);
    return f ? ds->RowText(row, f->Index()) : QString();
}

// Works on a copy and hands it back, so it can wrap a ReportField call. DisplayWidth is written
// even when no width is given: CHARGE_LIMIT_DATE ends up with 0.
TFieldsData Required(TFieldsData f, int width = 0)
{
    f.Required = true;
    f.DisplayWidth = width;
    return f;
}

} // namespace

// The order of the pushes matters, because DefinePlanList copies it into the column order.
TFieldsDataArray PlanFields(TPlanFields kind)
{
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C"), t = QStringLiteral("T"),
                  d = QStringLiteral("D");
    // The statistics' rows are regions, so their field set leaves out the room's address, the
    // client and the two key fields.
    const bool rooms = kind != TPlanFields::Statistics;
    TFieldsDataArray f;
    f.push_back(Required(ReportField(QStringLiteral("STATUS"), QStringLiteral("状态"), c, QStringLiteral("B"), a, true,
                                     QStringLiteral("合计"), QStringLiteral("未审核;已审核")),
                         8));
    if (rooms) {
        f.push_back(ReportField(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置"), c, {}, {}, true,
                                kind == TPlanFields::Query ? QStringLiteral("@Count") : QString()));
        // Applies to the field pushed just before, so nothing may be inserted between the two
        // statements.
        f.back().DisplayWidth = 30;
        f.push_back(ReportField(QStringLiteral("CLIENT_NAME"), SessionClientNameCaption, c, t, b));
    }
    // The count's condition is the reverse of the one on ROOM_ADD, so for each kind exactly one of
    // the two fields carries "@Count".
    f.push_back(Required(ReportField(QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("款项名称"), c, t, a, true,
                                     kind == TPlanFields::Query ? QString() : QStringLiteral("@Count")),
                         20));
    f.push_back(Required(ReportField(QStringLiteral("CHARGE_LIMIT_DATE"), QStringLiteral("付款期限"), d, d, a)));
    for (const auto& [field, caption] : kMoneyFields) {
        f.push_back(ReportField(QString::fromLatin1(field), QString::fromUtf8(caption), QStringLiteral("N"), t, a, true,
                                QStringLiteral("@Sum")));
        LedgerMoney(f.back(), 8, 15);
    }
    // The room's sales representative: typed in the find, never a column.
    if (kind != TPlanFields::Drill && !SessionSellEmployeeCaption.isEmpty())
        f.push_back(ReportField(QStringLiteral("SELL_EMPLOYEE_NAME"), SessionSellEmployeeCaption, c, t, b));
    f.push_back(ReportField(QStringLiteral("NOTE"), QStringLiteral("备注"), c, t, a));
    for (const auto& [field, caption] : {std::pair{"CREATE_NAME", "建档人员"}, std::pair{"CREATE_DATE", "建档日期"},
                                         std::pair{"EDIT_NAME", "修改人员"}, std::pair{"EDIT_DATE", "修改日期"},
                                         std::pair{"VERIFY_NAME", "审核人员"}, std::pair{"VERIFY_DATE", "审核日期"}}) {
        // The name's ending picks the type codes: CREATE_DATE gets "D" for both, CREATE_NAME gets
        // "C" and "T". A new date field in this list must end in "_DATE" to be treated as one.
        const bool date = QByteArray(field).endsWith("_DATE");
        f.push_back(ReportField(QString::fromLatin1(field), QString::fromUtf8(caption), date ? d : c, date ? d : t, a));
    }
    if (rooms) {
        f.push_back(ReportField(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), c, {}, {}, false));
        // Together with ROOM_RECORD_ID this identifies an instalment; the query window names the
        // same pair as its verify keys.
        f.push_back(ReportField(QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("序号"), c, {}, {}, false));
    }
    return f;
}

// Fields must be filled first, since the column order and the captions are read from it. The
// column, print and export lists are appended to, not replaced, so a second call on the same
// params would double their entries.
void DefinePlanList(TReportListParams& p, TPlanFields kind)
{
    p.Fields = PlanFields(kind);
    for (const TFieldsData& f : p.Fields)
        p.ColumnOrder << f.FieldName;
    p.RoomAddField = true;
    p.SelectText = kPlanSelect;
    // The drill-down's orders after the first keep the room before the date.
    const bool list = kind == TPlanFields::Query;
    // The two lists break ties differently. For equal amounts the query list goes by room and then
    // due date, the drill-down by due date and then room. In the address order the drill-down puts
    // the client's name before the date.
    p.Sorts = {{QStringLiteral("按付款期限排序"),
                QStringLiteral(" ORDER BY A.CHARGE_LIMIT_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.CHARGE_SUM_MONEY DESC")},
               {QStringLiteral("按房产地址排序"),
                list ? QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,A.CHARGE_LIMIT_DATE,B.CLIENT_NAME,A.CHARGE_SUM_MONEY DESC")
                     : QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.CHARGE_LIMIT_DATE,A.CHARGE_SUM_MONEY DESC")},
               {QStringLiteral("按应付金额排序"),
                list ? QStringLiteral(" ORDER BY A.CHARGE_SUM_MONEY DESC,B.HOUSE_ORDER_ID,B.ROOM_ID,A.CHARGE_LIMIT_DATE,B.CLIENT_NAME")
                     : QStringLiteral(" ORDER BY A.CHARGE_SUM_MONEY DESC,A.CHARGE_LIMIT_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME")},
               {QStringLiteral("按未付金额排序"),
                list ? QStringLiteral(" ORDER BY A.CHARGE_OWE_MONEY DESC,B.HOUSE_ORDER_ID,B.ROOM_ID,A.CHARGE_LIMIT_DATE,B.CLIENT_NAME")
                     : QStringLiteral(" ORDER BY A.CHARGE_OWE_MONEY DESC,A.CHARGE_LIMIT_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME")}};
    p.PrintTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");

    // The print fields are the list's columns, named "D" and read from the
    // list itself (no name is registered for it); the export takes them all,
    // with the grid's sums under the money columns.
    auto caption = [&p](const QString& field) {
        for (const TFieldsData& f : p.Fields)
            if (f.FieldName == field)
                return f.DisplayLabel;
        return QString();
    };
    QStringList printed{QStringLiteral("STATUS"), QStringLiteral("HOUSE_ADD"), QStringLiteral("ROOM_ID"),
                        QStringLiteral("ROOM_ADD"), QStringLiteral("CLIENT_NAME"), QStringLiteral("CHARGE_ITEM_NAME"),
                        QStringLiteral("CHARGE_LIMIT_DATE")};
    for (const auto& money : kMoneyFields)
        printed << QString::fromLatin1(money[0]);
    // An empty caption means PlanFields left the field out, as it does for the drill-down or when
    // the session has no caption for the representative; the field is then not printed or exported
    // either.
    if (!caption(QStringLiteral("SELL_EMPLOYEE_NAME")).isEmpty())
        printed << QStringLiteral("SELL_EMPLOYEE_NAME");
    printed << QStringLiteral("NOTE") << QStringLiteral("CREATE_NAME") << QStringLiteral("CREATE_DATE")
            << QStringLiteral("EDIT_NAME") << QStringLiteral("EDIT_DATE") << QStringLiteral("VERIFY_NAME")
            << QStringLiteral("VERIFY_DATE");
    for (const QString& field : printed) {
        // HOUSE_ADD and ROOM_ID come from the select but are not among the list's fields, so
        // caption() would find nothing for them and their titles are given here.
        const QString title = field == QLatin1String("HOUSE_ADD") ? QStringLiteral("房产地址")
                              : field == QLatin1String("ROOM_ID") ? QStringLiteral("房号")
                                                                  : caption(field);
        p.PrintFields.push_back(TPrintFields{field, title, QStringLiteral("D"), false, true});
        p.ExcelColumns << ReportExcelColumn(field, title);
        // One footer cell goes in for each export column, empty ones too, so the two lists stay
        // aligned. CHARGE_OWE_MONEY gets a cell with its field name, NOTE a blank one. The test is
        // on the name, so a new column with "_MONEY" in it would get a filled cell as well.
        p.ExcelFooter << (field.contains(QLatin1String("_MONEY")) ? TReportFooterCell{{}, field} : TReportFooterCell{});
    }
}

void PaintPlanRow(TQZDataSet* list, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // The room sale's plan windows draw their instalments by the same rule.
    const std::optional<QColor> colour =
        PlanRowColor(RowText(list, row, QStringLiteral("STATUS")), RowText(list, row, QStringLiteral("CHARGE_LIMIT_DATE")),
                     RowText(list, row, QStringLiteral("CHARGE_OWE_MONEY")), SessionWorkDateValue);
    // No colour means the row is left to the normal drawing.
    if (colour)
        PaintReportRow(canvas, state, TColorOf(*colour), TColorOf(*colour));
}

// --- TSellClientOughtMoneyForm ---------------------------------------------------------------

TSellClientOughtMoneyForm::TSellClientOughtMoneyForm(QWidget* owner) : TSalesReportForm(owner)
{
    Button_Other->setText(QStringLiteral("设置"));
    Button_Other->setVisible(true);
    Button_Other->OnClick = [this](QObject*) { Button_OtherClick(); };
    SpeedButton10 = AddDrillButton("SpeedButton10", QStringLiteral("相关房产和客户资料"), [this] { SpeedButton10Click(); });
    SpeedButton1 = AddDrillButton("SpeedButton1", QStringLiteral("相关收款资料"), [this] { SpeedButton1Click(); });
}

TSellClientOughtMoneyForm::~TSellClientOughtMoneyForm() { RunDestroyHandlers(); }

// FormName is set first because LayoutKey copies it.
void TSellClientOughtMoneyForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellClientOughtMoneyForm");
    p.Caption = QStringLiteral("房产销售付款计划查询窗口");
    p.ComposeName = QStringLiteral("房产销售管理");
    p.ProgramName = QStringLiteral("房产销售付款计划查询");
    p.LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    p.LayoutKey = p.FormName;
    p.FindCaption = QStringLiteral("房产销售付款计划");
    p.FindBaseText = QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE  ");
    // The letter A has to match the one kPlanSelect gives the instalment table.
    p.NoDataCondition = QStringLiteral(" A.ROOM_RECORD_ID = 'MONEY_TYPE'");
    DefinePlanList(p, TPlanFields::Query);
    p.VerifyTable = QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE");
    p.VerifyKeys = {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("CHARGE_OUGHT_ID")};
    p.PrintSlot = QStringLiteral("SellClientOughtMoney");
    p.ExcelTitle = QStringLiteral("房产销售付款计划报表");
}

// With DuePrompt set, the base's opening step is skipped and the condition already stored through
// the "Condition" property stands. The text shown is a description and filters nothing: PromptDays
// of 7 reads "距离付款期限小于等于7天".
void TSellClientOughtMoneyForm::OpeningFind()
{
    if (!DuePrompt) {
        TSalesReportForm::OpeningFind();
        return;
    }
    // The start-up's condition stays until a find replaces it.
    ShowCondition(QStringLiteral("距离付款期限小于等于%1天").arg(PromptDays));
}

void TSellClientOughtMoneyForm::RowColours(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    PaintPlanRow(Query, row, canvas, state);
}

void TSellClientOughtMoneyForm::Button_OtherClick() { RunFormWithInput(TSetPayDatePromptInput{}, this); }

void TSellClientOughtMoneyForm::SpeedButton10Click()
{
    ShowRoomOfCurrentRow({}, QStringLiteral("没有该房产销售付款计划的相关房产和客户资料"), SpeedButton10);
}

// Opens the receipts of the current instalment. Without a row, or when the rights cannot be
// loaded, it returns before any window is made.
void TSellClientOughtMoneyForm::SpeedButton1Click()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    // Read at the click: the rights may have changed since the window opened.
    TProgramRights rights;
    if (!LoadInstalmentReceiptRights(*QZChild, rights))
        return;
    // Taken away whatever the user's own rights are, since no receipt is booked from that window;
    // the other rights pass through as loaded.
    rights.Add = false;
    auto receipts = MakeForm<TSelectOughtIntoMneyForm>();
    // The receipts window borrows this list and does not own it. Stepping there moves the cursor
    // here, so after closing, the current row may be another than the one clicked from.
    receipts->QyClientOught = Query;
    receipts->QyRoom = Query;
    receipts->Rights = rights;
    SpeedButton1->setEnabled(false);
    // Runs on each way out of the method, an exception included, so the button cannot stay
    // disabled. It is declared after receipts and therefore runs before that form is released.
    const auto enable = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    ForceFocus(receipts.get());
    RunModal(*receipts);
}
