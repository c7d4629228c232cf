// The sale-side room editor's body: editing, saving, the money rules, the
// pickers, the windows of the sale, the verify and the print.
#include "ShowEditRoomFormUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZFormInputUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRoomSlotLayoutUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "RoomEditorPickersUnit.h"
#include "RoomWriteBackUnit.h"
#include "QZUpdateSQL.h"

#include <QEvent>
#include <QScopeGuard>

namespace {

const QString kReceiptsProgram = QStringLiteral("房产销售收款资料管理");
const QString kNoReceiptsRight = QStringLiteral("您没有房产销售收付款资料的浏览权限");
const QString kNoProject = QStringLiteral("必须选择一个房产项目");

QString Column(const char* name) { return QString::fromLatin1(name); }

// A typing flag: set while its control has the focus. The flags are shared
// with the window, whose controls may still lose the focus while it goes.
class TFocusFlag : public QObject {
public:
    TFocusFlag(QWidget* control, std::shared_ptr<TRoomMoneyFlags> flags, TRoomMoneyInput input)
        : QObject(control), m_flags(std::move(flags)), m_input(input)
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_flags->insert(m_input);
        else if (event->type() == QEvent::FocusOut)
            m_flags->remove(m_input);
        return false;
    }

private:
    std::shared_ptr<TRoomMoneyFlags> m_flags;
    TRoomMoneyInput m_input;
};

// A side button stays off while its window is up.
template <class F> void WhileOpen(QWidget* button, F&& open)
{
    if (!button) {
        open();
        return;
    }
    button->setEnabled(false);
    auto enable = qScopeGuard([button] { button->setEnabled(true); });
    open();
}

} // namespace

// --- set-up -----------------------------------------------------------------------------------------

void TShowEditRoomForm::BindBody()
{
    // No room is added, deleted or found here.
    for (QPointer<QWidget>* b : {&DS->ButtonAdd, &DS->ButtonDelete, &DS->ButtonFind})
        *b = nullptr;
    Button_add->setEnabled(false);
    button_delete->setEnabled(false);
    // The verify only while the room is browsed: it would drop an edit in progress.
    DS->ButtonCheck = button_Ok;
    Button_Print->OnClick = [this](QObject*) { Button_PrintClick(); };

    // The whole-row writer leaves the status and the money of the windows of
    // a sale to their own writers.
    SetupRoomRowWriter(*RowWriter);
    SetupRoomStatusWriter(*StatusWriter);
    QyShow->SetCachedUpdates(true);
    QyShow->SetUpdateObject(RowWriter);
    QyShow->BeforePost = [this](TQZDataSet& room) { RoomBeforePost(room); };
    // An edit in progress keeps the window open with the pop-up's own message.
    SetQZTag(QyShow, 1);

    BindRoomMoneyEditors(Panel1, DS);
    BindMoneyRules();
    BindPickers();
    BindSideButtons();
    DS->OnStateChange = [this](QObject*) { EditStateChange(); };
}

void TShowEditRoomForm::BindMoneyRules()
{
    struct TRuleEditor {
        TRoomMoneyInput Input;
        const char* Name;
    };
    // The editors whose typing starts a rule.
    const TRuleEditor typed[] = {
        {TRoomMoneyInput::PublicArea, "QZDBEdit_PUBLIC_AREA"},   {TRoomMoneyInput::InsideArea, "QZDBEdit_INSIDE_AREA"},
        {TRoomMoneyInput::BuildArea, "QZDBEdit_BUILD_AREA"},     {TRoomMoneyInput::SellPrice, "QZDBEdit_REAL_SELL_PRICE"},
        {TRoomMoneyInput::RoomMoney, "QZDBEdit_REAL_ROOM_MONEY"}};
    for (const TRuleEditor& r : typed)
        if (auto* e = Editor<QLineEdit>(QString::fromLatin1(r.Name))) {
            const TRoomMoneyInput input = r.Input;
            connect(e, &QLineEdit::textEdited, this,
                    [this, input](const QString& text) { QZGuard([&] { RunMoneyRule(input, text); }, this); });
        }
    auto* basis = Editor<TQZDBComboBox>(QStringLiteral("QZDBComboBox_SELL_AREA"));
    if (basis)
        connect(basis, &QComboBox::textActivated, this, [this](const QString& text) {
            QZGuard([&] { RunMoneyRule(TRoomMoneyInput::SellArea, text); }, this);
        });
    // The six typing flags.
    const TRuleEditor flagged[] = {{TRoomMoneyInput::PublicArea, "QZDBEdit_PUBLIC_AREA"},
                                   {TRoomMoneyInput::SellArea, "QZDBComboBox_SELL_AREA"},
                                   {TRoomMoneyInput::SellPrice, "QZDBEdit_REAL_SELL_PRICE"},
                                   {TRoomMoneyInput::RoomMoney, "QZDBEdit_REAL_ROOM_MONEY"},
                                   {TRoomMoneyInput::CommissionPayMoney, "QZDBComboEdit_COMMISSION_PAY_MONEY"},
                                   {TRoomMoneyInput::CommissionMoney, "QZDBComboEdit_COMMISSION_MONEY"}};
    for (const TRuleEditor& r : flagged)
        if (QWidget* w = Editor(QString::fromLatin1(r.Name)))
            new TFocusFlag(w, m_typing, r.Input);
}

void TShowEditRoomForm::BindPickers()
{
    for (const char* f : {"SELL_DATE", "ROOM_DATE_FIELD1", "ROOM_DATE_FIELD2"}) {
        auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + Column(f));
        if (!e)
            continue;
        const QString column = Column(f);
        e->OnButtonClick = [this, column](QObject*) { QZGuard([&] { PickDate(column); }, this); };
        // Enter in an empty date opens the picker; without a choice the focus stays.
        e->OnSelect = [this, e, column](bool& keep) {
            if (Editing() && e->text().trimmed().isEmpty())
                keep = !PickDate(column);
        };
    }
    for (int n = 1; n <= 9; ++n) {
        const QString column = QStringLiteral("ROOM_TEXT_FIELD") + QString::number(n);
        auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + column);
        if (!e)
            continue;
        e->OnButtonClick = [this, column](QObject*) { QZGuard([&] { PickRoomTextValue(column); }, this); };
        e->OnSelect = [this, column](bool& keep) {
            if (Editing())
                keep = !PickRoomTextValue(column);
        };
    }
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_SELL_EMPLOYEE_NAME")))
        e->OnButtonClick = [this](QObject*) { QZGuard([&] { PickSellEmployee(); }, this); };
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_ROOM_MODEL")))
        e->OnButtonClick = [this](QObject*) { QZGuard([&] { PickRoomModel(); }, this); };
    // The buttons of the money columns that the windows of the sale keep.
    auto money = [&](const char* f, std::function<void()> open) {
        if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_") + Column(f)))
            e->OnButtonClick = [this, open = std::move(open)](QObject*) { QZGuard(open, this); };
    };
    money("REAL_PERTAIN_ROOM_MONEY", [this] { OpenPertainRooms(true); });
    money("REAL_PERTAIN_FACILITY_MONEY", [this] { OpenPertainFacilities(true); });
    money("COMMISSION_MONEY", [this] { OpenCommission(true); });
    money("COMMISSION_PAY_MONEY", [this] { OpenCommissionReceipts(true); });
    money("ROOM_PAY_MONEY", [this] { OpenReceipts(true); });
    money("ROOM_FIRST_PAY_MONEY", [this] { OpenReceipts(true); });
}

void TShowEditRoomForm::BindSideButtons()
{
    // The viewer's handlers of these buttons give the viewer's rights; the
    // editor hands over its own and takes the sums back into an edit.
    const QList<QPair<QToolButton*, std::function<void()>>> own{
        {SpeedButton3, [this] { OpenPertainRooms(false); }},  {SpeedButton5, [this] { OpenPertainFacilities(false); }},
        {SpeedButton4, [this] { OpenReceipts(false); }},      {SpeedButton7, [this] { OpenFees(); }},
        {SpeedButton8, [this] { OpenSalesStaff(); }}};
    for (const auto& [button, open] : own) {
        disconnect(button, &QToolButton::clicked, this, nullptr);
        connect(button, &QToolButton::clicked, this, QZGuarded(open, this));
    }
}

bool TShowEditRoomForm::Editing() const { return QyShow->Active() && QyShow->IsEditing(); }

void TShowEditRoomForm::EditStateChange()
{
    // While the room is edited the list and the editors with a button are in
    // front; otherwise (and while the verify or a window's sum writes the
    // row) their plain read-only twins.
    const bool editing = Editing() && !QyShow->ProgramEdit;
    for (const TDisplayTwin& pair : LayoutHost().DisplayTwins) {
        QWidget* editor = Editor(pair.Editor);
        QWidget* twin = Editor(pair.Twin);
        if (editor && twin)
            (editing ? editor : twin)->raise();
    }
    ShowRoomStatus();
}

// --- the room's save --------------------------------------------------------------------------------

void TShowEditRoomForm::RoomBeforePost(TQZDataSet& room)
{
    // The status writer writes its five columns only.
    if (QyShow->UpdateObject() != RowWriter)
        return;
    // The status and the money of the windows of a sale as stored, the totals from them ...
    ApplyRoomSaveRule(room, true);
    // ... and, by this window's rules, the owed amount of a room not yet sold
    // and the agency contract from the total.
    TRoomMoneyRules::Apply(room, MoneyRules().Run(TRoomMoneyInput::SumMoney, RoomMoneyRowOf(room), {}));
}

// --- commands ---------------------------------------------------------------------------------------

void TShowEditRoomForm::button_editClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_editClick(Sender);
    if (!Editing())
        return;
    if (QWidget* number = Editor(QStringLiteral("QZDBEdit_ROOM_ID")))
        number->setFocus(Qt::OtherFocusReason);
}

void TShowEditRoomForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    auto* number = Editor<TQZDBEdit>(QStringLiteral("QZDBEdit_ROOM_ID"));
    const QString typed = number && number->DataSource() ? number->text() : RoomText("ROOM_ID");
    if (typed.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("房号字段必须输入"));
        return;
    }
    if (RoomText("REGION_RECORD_ID").trimmed().isEmpty()) {
        ShowMsg(kNoProject);
        return;
    }
    TQZBasePopEditShowForm::button_saveClick(Sender);
    ShowRoomTitle();
}

void TShowEditRoomForm::button_cancelClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_cancelClick(Sender);
    ShowRoomStatus();
    ShowRoomTitle();
}

void TShowEditRoomForm::button_OkClick(QObject*)
{
    if (!HasRoom() || Editing())
        return;
    VerifyRoomStatus(*QyShow, *StatusWriter, *RowWriter, this);
    ShowRoomStatus();
}

void TShowEditRoomForm::Button_PrintClick()
{
    if (HasRoom())
        PrintRoomOrReceipts();
}

// --- the money rules --------------------------------------------------------------------------------

TRoomMoneyRules TShowEditRoomForm::MoneyRules() const
{
    TRoomMoneySettings s;
    s.MoneyDecimalNumber = MoneyDecimalNumber;
    s.MoneySetAbandon = MoneySetAbandon;
    s.PriceDecimalNumber = PriceDecimalNumber;
    s.PriceSetAbandon = PriceSetAbandon;
    s.MeasuredAreas = false;
    s.BuildAreaNeedsInsideArea = true;
    s.OwedNeedsBuyer = true;
    return TRoomMoneyRules(s);
}

void TShowEditRoomForm::RunMoneyRule(TRoomMoneyInput input, const std::optional<QString>& typed)
{
    if (m_applyingRules || !Editing())
        return;
    TRoomMoneyRow row = RoomMoneyRowOf(*QyShow);
    // The buyer as typed so far.
    if (auto* client = Editor<TQZDBEdit>(QStringLiteral("QZDBEdit_CLIENT_NAME")); client && client->DataSource())
        row.insert(QStringLiteral("CLIENT_NAME"), client->text());
    const TRoomMoneyWrites writes = MoneyRules().Run(input, row, *m_typing, typed);
    m_applyingRules = true;
    auto done = qScopeGuard([this] { m_applyingRules = false; });
    TRoomMoneyRules::Apply(*QyShow, writes);
}

// --- pickers ----------------------------------------------------------------------------------------

bool TShowEditRoomForm::PickDate(const QString& column)
{
    if (!Editing())
        return false;
    auto* e = Editor<QLineEdit>(QStringLiteral("QZDBComboEdit_") + column);
    const QString date = SelectDate(e ? e->text().trimmed() : QString(), SessionWorkDate);
    if (date.isEmpty())
        return false;
    QyShow->FieldByName(column).SetAsString(date);
    return true;
}

bool TShowEditRoomForm::PickRoomTextValue(const QString& column)
{
    const std::optional<QString> value = Editing() ? ChooseRoomTextValue(this, column) : std::nullopt;
    if (value)
        QyShow->FieldByName(column).SetAsString(*value);
    return value.has_value();
}

bool TShowEditRoomForm::PickSellEmployee()
{
    const std::optional<QString> name = Editing() ? ChooseSellEmployee(EmployeePicker) : std::nullopt;
    if (name)
        QyShow->FieldByName(QStringLiteral("SELL_EMPLOYEE_NAME")).SetAsString(*name);
    return name.has_value();
}

void TShowEditRoomForm::PickRoomModel()
{
    if (!Editing())
        return;
    ChooseRoomModel(this, *QyShow, Rights, QyRoomModel, DS, [this] {
        RunMoneyRule(TRoomMoneyInput::PublicArea);
        RunMoneyRule(TRoomMoneyInput::InsideArea);
        RunMoneyRule(TRoomMoneyInput::BuildArea);
    });
}

// --- the windows of the sale ------------------------------------------------------------------------

void TShowEditRoomForm::TakeOver(const TRoomSum& sum, TRoomMoneyInput input)
{
    // The window's rows as stored: the room's column and its totals written
    // from the stored row. A browsed room takes what follows its new total
    // (the agency contract) at once; an edit in progress keeps its other
    // changes pending, its totals following them on screen.
    if (Editing())
        TakeOverRoomSum(*QyShow, sum, input, {}, [this](TRoomMoneyInput changed) { RunMoneyRule(changed); });
    else
        StoreWriteBack(sum);
    DS->ApplyRights();
}

template <class TInput>
void TShowEditRoomForm::OpenSummed(QToolButton* side, bool fromEditor, TSideRights off, const TRoomSum& sum,
                                   TRoomMoneyInput input)
{
    if (!HasRoom() || (fromEditor && !Editing()))
        return;
    TInput window;
    window.QyRoom = QyShow;
    window.Rights = Rights;
    // The side button hands the editor's rights over with some off; a money editor's button unchanged.
    if (!fromEditor) {
        window.Rights.Add = window.Rights.Add && !off.Add;
        window.Rights.Verify = window.Rights.Verify && !off.Verify;
    }
    WhileOpen(fromEditor ? nullptr : side, [&] { RunFormWithInput(window, nullptr); });
    TakeOver(sum, input);
}

template <class TInput> void TShowEditRoomForm::OpenPaid(QToolButton* side, bool fromEditor, TRoomMoneyInput input)
{
    if (!HasRoom() || (fromEditor && !Editing()))
        return;
    TInput window;
    if (!SideRights(kReceiptsProgram, kNoReceiptsRight, window.Rights))
        return;
    if (!fromEditor)
        window.Rights.Add = false;
    window.QyRoom = QyShow;
    window.EmployeePicker = EmployeePicker;
    WhileOpen(fromEditor ? nullptr : side, [&] { RunFormWithInput(window, nullptr); });
    // The window wrote the amounts paid into the room; the owed amounts of an edit follow.
    if (Editing())
        FollowRoomWriteBack(input, [this](TRoomMoneyInput changed) { RunMoneyRule(changed); });
}

void TShowEditRoomForm::OpenPertainRooms(bool fromEditor)
{
    OpenSummed<TSelectClientRoomPertainRoomInput>(SpeedButton3, fromEditor, {false, true}, PertainRoomSum(),
                                                  TRoomMoneyInput::PertainRoomMoney);
}

void TShowEditRoomForm::OpenPertainFacilities(bool fromEditor)
{
    OpenSummed<TSelectClientRoomPertainFacilityInput>(SpeedButton5, fromEditor, {true, true}, PertainFacilitySum(),
                                                      TRoomMoneyInput::PertainFacilityMoney);
}

void TShowEditRoomForm::OpenCommission(bool fromEditor)
{
    OpenSummed<TSelectRoomClientCommissionInput>(SpeedButton7, fromEditor, {true, false}, CommissionChargedSum(),
                                                 TRoomMoneyInput::CommissionMoney);
}

void TShowEditRoomForm::OpenReceipts(bool fromEditor)
{
    OpenPaid<TSelectRoomIntoMneyEditInput>(SpeedButton4, fromEditor, TRoomMoneyInput::PayMoney);
}

void TShowEditRoomForm::OpenCommissionReceipts(bool fromEditor)
{
    OpenPaid<TSelectRoomClientCommissionPayMoneyInput>(SpeedButton7, fromEditor, TRoomMoneyInput::CommissionPayMoney);
}

void TShowEditRoomForm::OpenFees()
{
    if (!HasRoom())
        return;
    const int choice = SelectRadioItem(1, QStringLiteral("应收代办费用资料"), QStringLiteral("已收代办费用资料"),
                                       QStringLiteral("操作选择"));
    if (choice == 1)
        OpenCommission(false);
    else if (choice == 2)
        OpenCommissionReceipts(false);
}

void TShowEditRoomForm::OpenSalesStaff()
{
    // Opens on an empty room too.
    TSelectRoomEmployeeMoneyInput input;
    if (!SideRights(QStringLiteral("销售人员销售佣金管理"), QStringLiteral("您没有房产销售人员佣金管理的浏览权限"),
                    input.Rights))
        return;
    input.QyRoom = QyShow;
    input.EmployeePicker = EmployeePicker;
    input.MasterName = MasterName();
    input.PrintFields = ViewColumns.PrintFields;
    input.MoneyDecimalNumber = MoneyDecimalNumber;
    input.MoneySetAbandon = MoneySetAbandon;
    WhileOpen(SpeedButton8, [&] { RunFormWithInput(input, nullptr); });
}
