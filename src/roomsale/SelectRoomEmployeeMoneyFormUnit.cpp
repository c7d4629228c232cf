/*
 * Lists the sales staff of one room with their base, rate and commission, as an editing window and
 * a display window built by one class around the m_display switch. The caller hands over the room
 * through TakeInput; FormShow then fills the heading and opens that room's rows. While a row is
 * edited, the text of the focused editor drives one of three rules, which writes the dependent
 * figure into the Query field. Saving and deleting pass a callback that stores the commission sum
 * in the room, and printing hands rows, room fields and footer sums to RunPrint.
 */
#include "SelectRoomEmployeeMoneyFormUnit.h"

#include "QZErrorUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"

#include <QGridLayout>

namespace {
// The uniqueness check and the row table both use this name, so they have to change together.
const QString kTable = QStringLiteral("QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE");
const QString kPayMoney = QStringLiteral("SELL_EMPLOYEE_PAY_MONEY");
const QString kRate = QStringLiteral("SELL_EMPLOYEE_RATE");
const QString kMoney = QStringLiteral("SELL_EMPLOYEE_MONEY");
// A print offers at most this many fields.
constexpr int kPrintFieldCount = 68;
// Kept as a decimal so that the percentage rules calculate in TQZDecimal throughout, without
// passing through floating point.
const TQZDecimal kHundred = TQZDecimal::Parse(u"100").value();
} // namespace

TRoomEmployeeMoneyListForm::TRoomEmployeeMoneyListForm(bool display, QWidget* owner)
    : TRoomMoneyListForm(owner), m_display(display)
{
    // The object name differs between the two windows, and PrintStaffCommission builds its detail
    // data set reference from it.
    setObjectName(display ? QStringLiteral("ShowRoomEmployeeMoneyForm") : QStringLiteral("SelectRoomEmployeeMoneyForm"));
    setWindowTitle(display ? QStringLiteral("房产销售人员销售佣金资料显示窗口")
                           : QStringLiteral("房产销售人员销售佣金资料录入编辑窗口"));
    setFixedSize(680, 400);
    Heading = AddRoomHeading();
    NameEdit = AddComboEdit(EditPanel, "QZDBComboEdit_SELL_EMPLOYEE_NAME", QStringLiteral("SELL_EMPLOYEE_NAME"), true, 20);
    PayMoneyEdit = AddUnitEdit(EditPanel, "QZLDBComboEdit_SELL_EMPLOYEE_PAY_MONEY", kPayMoney, QStringLiteral("元"), 15);
    RateEdit = AddUnitEdit(EditPanel, "QZLDBComboEdit_SELL_EMPLOYEE_RATE", kRate, QStringLiteral("%"), 6);
    MoneyEdit = AddUnitEdit(EditPanel, "QZLDBComboEdit_SELL_EMPLOYEE_MONEY", kMoney, QStringLiteral("元"), display ? 10 : 15);
    NoteEdit = AddEdit(EditPanel, "QZDBEdit_NOTE", QStringLiteral("NOTE"), etString, 180);
    auto* grid = new QGridLayout(EditPanel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    AddLabeled(grid, 0, 0, QStringLiteral("销售人员"), NameEdit);
    if (display) {
        AddLabeled(grid, 0, 2, QStringLiteral("销售佣金"), MoneyEdit);
        // Both editors are still created in the display window because the handlers below are
        // attached to them unconditionally. They are only left out of the grid and hidden.
        PayMoneyEdit->setVisible(false);
        RateEdit->setVisible(false);
        for (QWidget* b : {static_cast<QWidget*>(button_add), static_cast<QWidget*>(button_edit),
                           static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                           static_cast<QWidget*>(button_cancel)})
            b->setVisible(false);
    } else {
        AddLabeled(grid, 0, 2, QStringLiteral("销售金额"), PayMoneyEdit);
        AddLabeled(grid, 1, 0, QStringLiteral("佣金比例"), RateEdit);
        AddLabeled(grid, 1, 2, QStringLiteral("销售佣金"), MoneyEdit);
    }
    AddLabeled(grid, 2, 0, QStringLiteral("备注"), NoteEdit, 3);
    button_Ok->setVisible(false);
    NameEdit->OnButtonClick = [this](QObject*) { PickSellEmployee(); };
    Button_Print->OnClick = [this](QObject*) { PrintStaffCommission(); };

    // Each rule runs while its own editor has the focus: a value a rule
    // writes never starts the opposite rule.
    PayMoneyEdit->OnEnter = [this](QObject*) { m_inPayMoney = true; };
    // Lowering the flag on exit matters as much as raising it on entry: a flag left up would let
    // this rule answer a value written by another one.
    PayMoneyEdit->OnExit = [this](QObject*) { m_inPayMoney = false; };
    RateEdit->OnEnter = [this](QObject*) { m_inRate = true; };
    RateEdit->OnExit = [this](QObject*) { m_inRate = false; };
    MoneyEdit->OnEnter = [this](QObject*) { m_inMoney = true; };
    MoneyEdit->OnExit = [this](QObject*) { m_inMoney = false; };
    // QLineEdit emits textChanged for text set by the program as well as for typing, so loading a
    // row or writing a field can reach these handlers. The focus flags tell the two apart.
    connect(PayMoneyEdit, &QLineEdit::textChanged, this, QZGuarded([this] { PayMoneyChanged(); }, this));
    connect(RateEdit, &QLineEdit::textChanged, this, QZGuarded([this] { RateChanged(); }, this));
    connect(MoneyEdit, &QLineEdit::textChanged, this, QZGuarded([this] { MoneyChanged(); }, this));

    // Joins address and room number into one value, which the print fields use as the single
    // column ROOM_ADD.
    AddRoomColumn(QStringLiteral("ROOM_ADD"), 120,
                  [this] { return RoomText(QStringLiteral("HOUSE_ADD")) + RoomText(QStringLiteral("ROOM_ID")); });
    // The workbook's first columns show the room on every row.
    AddRoomColumn(QStringLiteral("HOUSE_ADD"), 120, [this] { return RoomText(QStringLiteral("HOUSE_ADD")); });
    AddRoomColumn(QStringLiteral("ROOM_ID"), 20, [this] { return RoomText(QStringLiteral("ROOM_ID")); });
}

// Called from this destructor, the handlers run while the members of this class still exist; by
// the time a base destructor runs they are gone.
TRoomEmployeeMoneyListForm::~TRoomEmployeeMoneyListForm() { RunDestroyHandlers(); }

void TRoomEmployeeMoneyListForm::FormCreate()
{
    // Needs the editors made by the constructor, since the check below points at NameEdit. The
    // layout chosen here depends on m_display, which is fixed for the life of the window.
    TRoomMoneyListForm::FormCreate();
    TFieldsData payMoney = Column(kPayMoney, QStringLiteral("销售金额"), QStringLiteral("C"), QStringLiteral("@Sum"), true, 12);
    TFieldsData money = Column(kMoney, QStringLiteral("销售佣金"), QStringLiteral("C"), QStringLiteral("@Sum"), true, 12);
    MoneyCells(payMoney);
    MoneyCells(money);
    // The display window keeps base and rate in the field list but hidden, so both windows work on
    // the same set of fields. The commission is shown and summed in both.
    FieldsData = {Column(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), QStringLiteral("C"), {}, true),
                  m_display ? Hidden(kPayMoney, QStringLiteral("销售金额")) : payMoney,
                  m_display ? Hidden(kRate, QStringLiteral("佣金比例"))
                            : Column(kRate, QStringLiteral("佣金比例"), QStringLiteral("C"), {}, true, 8),
                  money,
                  Column(QStringLiteral("NOTE"), QStringLiteral("备注")),
                  Column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")),
                  Column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
                  Column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
                  Column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
                  Hidden(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), true),
                  Hidden(QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("纪录编号")),
                  Hidden(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")),
                  Hidden(QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")),
                  Hidden(QStringLiteral("ROOM_ID"), QStringLiteral("房号"))};
    CheckData = {UniqueCheck(kTable, {QStringLiteral("MONEY_RECORD_ID")}, QStringLiteral("纪录编号重复"),
                             QStringLiteral("MONEY_RECORD_ID"))};
    // Index 0 is the single check assigned just above; putting another check in front of it would
    // move the focus control to the wrong one.
    CheckData[0].FocusControl = NameEdit;
    SetRowTable(kTable, {QStringLiteral("MONEY_RECORD_ID")},
                {QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("SELL_EMPLOYEE_NAME"),
                 kPayMoney, kRate, kMoney, QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                 QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")});
}

void TRoomEmployeeMoneyListForm::FormShow()
{
    // The layout name is fixed instead of taken from objectName, so both windows use the same one.
    SetGridLayout(QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE"), QStringLiteral("SelectRoomEmployeeMoneyForm"));
    TRoomMoneyListForm::FormShow();
    InsertData = {Stamp(QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("E"), QStringLiteral("纪录编号"))};
    AuditValues();
    ShowRoomHeading(Heading);
    // All flags go down before the rows are opened, so that filling the editors from the first row
    // recalculates nothing.
    m_inPayMoney = m_inRate = m_inMoney = false;
    OpenRows(QStringLiteral("ROOM_RECORD_ID = ?"), {RoomText(QStringLiteral("ROOM_RECORD_ID"))}, kMoney);
}

// --- the rules ---------------------------------------------------------------------------------

void TRoomEmployeeMoneyListForm::PayMoneyChanged()
{
    if (!m_inPayMoney || !Query->IsEditing())
        return;
    // The figure being typed comes from the editor and the rate from the record. A base of 200000
    // at a rate of 1.5 gives 200000 * 1.5 / 100 = 3000, then rounded with the caller's decimals
    // and rounding mode.
    const TQZDecimal base = MoneyTextToDecimal(PayMoneyEdit->text());
    const TQZDecimal rate = MoneyTextToDecimal(Query->FieldByName(kRate).AsString());
    Query->FieldByName(kMoney).SetAsString(
        RoundFloat(MoneyDecimalNumber, MoneySetAbandon, (base * rate / kHundred).ToString()));
}

void TRoomEmployeeMoneyListForm::RateChanged()
{
    if (!m_inRate || !Query->IsEditing())
        return;
    // Mirror of PayMoneyChanged: here the rate is the typed text and the base comes from the
    // record. Changing the rate from 1.5 to 2 on a base of 200000 moves the commission from 3000
    // to 4000.
    const TQZDecimal rate = MoneyTextToDecimal(RateEdit->text());
    const TQZDecimal base = MoneyTextToDecimal(Query->FieldByName(kPayMoney).AsString());
    Query->FieldByName(kMoney).SetAsString(
        RoundFloat(MoneyDecimalNumber, MoneySetAbandon, (rate * base / kHundred).ToString()));
}

void TRoomEmployeeMoneyListForm::MoneyChanged()
{
    if (!m_inMoney || !Query->IsEditing())
        return;
    // Works backwards from a typed commission to the rate and leaves the base alone.
    const TQZDecimal money = MoneyTextToDecimal(MoneyEdit->text());
    const TQZDecimal base = MoneyTextToDecimal(PayMoneyEdit->text());
    // No commission, or a commission on no base, leaves no rate.
    if (money.IsZero() || base.IsZero()) {
        // Leaving here also keeps a zero base away from the division below.
        Query->FieldByName(kRate).Clear();
        return;
    }
    // A commission of 3000 on a base of 200000 gives 3000 * 100 / 200000 = 1.5. The rate is
    // rounded to 2 places whatever MoneyDecimalNumber says, so recalculating the commission from
    // it may not return exactly the typed amount.
    Query->FieldByName(kRate).SetAsString(
        RoundFloat(2, QString(), (money * kHundred / base).ToString()));
}

void TRoomEmployeeMoneyListForm::PickSellEmployee()
{
    // The focus moves on only after a person was picked. Entering the base editor raises
    // m_inPayMoney, so the next typing there already updates the commission.
    if (PickEmployee(QStringLiteral("SELL_EMPLOYEE_NAME")))
        PayMoneyEdit->setFocus();
}

// --- saving ------------------------------------------------------------------------------------

void TRoomEmployeeMoneyListForm::WriteBackStaffCommission()
{
    // Without a room data set there is no place for the sum, and the write-back is skipped.
    if (QyRoom)
        StoreRoomSums(*QyRoom, {StaffCommissionSum()});
}

void TRoomEmployeeMoneyListForm::button_saveClick(QObject* Sender)
{
    // The write-back travels as a callback instead of following the call, so SaveJoined decides
    // when it runs. Sums written outside it could part from the stored rows.
    SaveJoined(Sender, [this](TQZDataSet&, TUpdateKind) { WriteBackStaffCommission(); });
}

void TRoomEmployeeMoneyListForm::button_deleteClick(QObject* Sender)
{
    // A deletion changes the sum just as a save does, so it hands over the same write-back.
    DeleteJoined(Sender, [this](TQZDataSet&, TUpdateKind) { WriteBackStaffCommission(); });
}

// --- printing ----------------------------------------------------------------------------------

TPrintFieldsArray TRoomEmployeeMoneyListForm::StaffPrintFields() const
{
    // The staff rows are the template's detail lines, whichever window
    // prints them (both share the print slot and its templates).
    const QString d = QStringLiteral("D");
    TPrintFieldsArray fields{PrintField(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置"), d, false, true),
                             PrintField(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员"), d, false, true)};
    // Base and rate are offered only where the window shows them. They are added at this point to
    // stand between the name and the commission.
    if (!m_display) {
        fields.push_back(PrintField(kPayMoney, QStringLiteral("销售金额"), d, false, true));
        fields.push_back(PrintField(kRate, QStringLiteral("佣金比例"), d, false, true));
    }
    for (const TPrintFields& f : TPrintFieldsArray{PrintField(kMoney, QStringLiteral("销售佣金"), d, false, true),
                                                   PrintField(QStringLiteral("NOTE"), QStringLiteral("备注"), d, false, true),
                                                   PrintField(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), d, false, true),
                                                   PrintField(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), d, false, true),
                                                   PrintField(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), d, false, true),
                                                   PrintField(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), d, false, true)})
        fields.push_back(f);
    for (const TPrintFields& room : PrintFields) {
        // The list's own fields come first and are never cut: 10 in the editing window and 8 in
        // the display window, which leaves space for 58 or 60 room fields. Further room fields are
        // dropped from the end.
        if (int(fields.size()) >= kPrintFieldCount)
            break;
        // Changes a copy, so the field list received from the caller stays as it was for the next
        // print.
        TPrintFields master = room;
        master.AsColumn = false;
        fields.push_back(master);
    }
    return fields;
}

void TRoomEmployeeMoneyListForm::PrintStaffCommission()
{
    TSelectPrintTableInput p;
    p.PrintIndex = QStringLiteral("SelectRoomEmployeeMoneyForm");
    p.TemplateTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");
    p.KindCaption = QStringLiteral("设置房产销售人员销售佣金资料(单表报表模版)");
    p.TemplateKind = 2;
    p.MasterDetailPrintFields = StaffPrintFields();
    p.MasterDataSetRef = MasterName;
    // Gives "D,SelectRoomEmployeeMoneyForm.Query" or "D,ShowRoomEmployeeMoneyForm.Query",
    // depending on the window.
    p.DetailDataSetRef = QStringLiteral("D,") + objectName() + QStringLiteral(".Query");
    p.DefaultDataSet = Query;
    p.ExcelEnabled = true;
    p.ExcelDataSet = Query;
    p.ExcelReportName = QStringLiteral("房产销售人员销售佣金资料");
    p.ExportRowNumbers = false;
    // In the display window this title is the only place where the workbook names the room,
    // because its columns leave address and number out.
    p.ExcelTitleLines = {ExcelCell(RoomText(QStringLiteral("HOUSE_ADD")) + RoomText(QStringLiteral("ROOM_ID")))};
    // Taken from the grid's footer, so the workbook shows the same total as the window.
    const QString moneySum = GetGridFooterValue(DBGrid, kMoney);
    if (m_display) {
        // Footer cells match columns by position: the label stands under the name and the sum
        // under the commission.
        p.ExcelColumns = {ExcelCell(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")),
                          ExcelCell(kMoney, QStringLiteral("销售佣金")), ExcelCell(QStringLiteral("NOTE"), QStringLiteral("备注"))};
        p.ExcelFooter = {ExcelCell(QStringLiteral("合计:")), ExcelCell(moneySum)};
    } else {
        p.ExcelColumns = {ExcelCell(QStringLiteral("HOUSE_ADD"), QStringLiteral("房产地址")),
                          ExcelCell(QStringLiteral("ROOM_ID"), QStringLiteral("房号")),
                          ExcelCell(QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("销售人员")),
                          ExcelCell(kPayMoney, QStringLiteral("销售金额")),
                          ExcelCell(kMoney, QStringLiteral("销售佣金")),
                          ExcelCell(QStringLiteral("NOTE"), QStringLiteral("备注"))};
        // Two empty cells keep the totals in place: the label falls under the address, the blanks
        // under room number and name, then base and commission under their own columns.
        p.ExcelFooter = {ExcelCell(QStringLiteral("合计:")), ExcelCell({}), ExcelCell({}),
                         ExcelCell(GetGridFooterValue(DBGrid, kPayMoney)), ExcelCell(moneySum)};
    }
    RunPrint(p);
}

// --- the two windows ---------------------------------------------------------------------------

TSelectRoomEmployeeMoneyForm::TSelectRoomEmployeeMoneyForm(QWidget* owner) : TRoomEmployeeMoneyListForm(false, owner) {}

void TSelectRoomEmployeeMoneyForm::TakeInput(const TSelectRoomEmployeeMoneyInput& input)
{
    // Has to happen before the window is shown, since FormShow reads the room's texts for the
    // heading and the row filter.
    QyRoom = input.QyRoom;
    EmployeePicker = input.EmployeePicker;
    MasterName = input.MasterName;
    PrintFields = input.PrintFields;
    MoneyDecimalNumber = input.MoneyDecimalNumber;
    MoneySetAbandon = input.MoneySetAbandon;
    Rights = input.Rights;
}

TShowRoomEmployeeMoneyForm::TShowRoomEmployeeMoneyForm(QWidget* owner) : TRoomEmployeeMoneyListForm(true, owner) {}

void TShowRoomEmployeeMoneyForm::TakeInput(const TShowRoomEmployeeMoneyInput& input)
{
    // Takes no rounding settings, so the defaults of the class remain; the rules that use them run
    // only while a row is edited.
    QyRoom = input.QyRoom;
    EmployeePicker = input.EmployeePicker;
    MasterName = input.MasterName;
    PrintFields = input.PrintFields;
    // Copied first and reduced afterwards; in the reverse order the caller's rights would come
    // back.
    Rights = input.Rights;
    // Nothing is changed here, whatever the caller grants.
    Rights.Add = Rights.Edit = Rights.Delete = false;
}
