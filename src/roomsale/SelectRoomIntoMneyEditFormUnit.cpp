/*
 * Shows and edits the payments received for one room, on top of the common receipt list. TakeInput
 * supplies the room, FormShow reads its total price and opens its rows, and WriteTotals and
 * ShowTotals carry the new sums through m_sums into the heading. Receipts that carry a
 * CHARGE_OUGHT_ID belong to a payment plan: they are refused for editing and deleting here,
 * coloured differently, and can be opened through the plan button.
 */
#include "SelectRoomIntoMneyEditFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"

#include <QHBoxLayout>
#include <QScopeGuard>

TSelectRoomIntoMneyEditForm::TSelectRoomIntoMneyEditForm(QWidget* owner)
    : TRoomReceiptListForm(RoomReceiptColumns(), owner)
{
    setObjectName(QStringLiteral("SelectRoomIntoMneyEditForm"));
    setWindowTitle(QStringLiteral("房产销售付款数据录入编辑窗口"));
    setFixedSize(680, 400);
    Heading = AddRoomHeading();

    Button_ClientOught = new TQZToolButton(QStringLiteral("房产付款计划"), Panel2);
    Button_ClientOught->setObjectName(QStringLiteral("Button_ClientOught"));
    // The cast is unchecked, so Panel2 must keep a horizontal box layout.
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    row->insertWidget(row->indexOf(button_close), Button_ClientOught);
    // Nine commands in the window's fixed width: each only as wide as its
    // caption needs (at the bar's usual 72 pixels they lie over each other).
    row->setSpacing(2);
    for (TQZToolButton* b : Panel2->findChildren<TQZToolButton*>(Qt::FindDirectChildrenOnly))
        b->setMinimumWidth(b->sizeHint().width());
    Button_ClientOught->OnClick = [this](QObject*) { Button_ClientOughtClick(); };
    // Usable only while no receipt is being added or edited.
    DS->SpeedButton1 = Button_ClientOught;
    Button_Print->OnClick = [this](QObject*) { PrintReceipts(); };
    VerifiedDeleteMessage = QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该付款记录");
    AddRoomColumn(QStringLiteral("ROOM_ADD"), 160, [this] { return RoomAndClient(); });
}

TSelectRoomIntoMneyEditForm::~TSelectRoomIntoMneyEditForm() { RunDestroyHandlers(); }

void TSelectRoomIntoMneyEditForm::TakeInput(const TSelectRoomIntoMneyEditInput& input)
{
    QyRoom = input.QyRoom;
    EmployeePicker = input.EmployeePicker;
    Rights = input.Rights;
}

void TSelectRoomIntoMneyEditForm::FormShow()
{
    SetGridLayout(QStringLiteral("SYS_SELECT_PAY_MONEY_TABLE"), QStringLiteral("SelectRoomIntoMneyEditForm"));
    TRoomReceiptListForm::FormShow();
    ShowRoomHeading(Heading);
    // Read each time the window is shown and kept, because ShowTotals subtracts the paid sum from
    // it after every change.
    m_total = MoneyTextToDecimal(RoomText(QStringLiteral("REAL_ROOM_SUM_MONEY")));
    OpenRows(QStringLiteral("ROOM_RECORD_ID = ?"), {RoomText(QStringLiteral("ROOM_RECORD_ID"))},
             QStringLiteral("PAY_ROOM_DATE, PAY_TYPE, PAY_ROOM_ID"));
}

bool TSelectRoomIntoMneyEditForm::Booked() const
{
    // Looks at the current row only. The open and empty tests come first, so the field is not read
    // when there is no record.
    return Query->Active() && !Query->IsEmpty()
           && !Query->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).AsString().trimmed().isEmpty();
}

void TSelectRoomIntoMneyEditForm::button_editClick(QObject* Sender)
{
    // The refusal comes before the base class is called, so a planned receipt never enters
    // editing.
    if (Booked()) {
        ShowMsg(QStringLiteral("该付款记录是依据房产销售付款计划收取的,只能在房产销售付款计划窗口里修改该付款数据"));
        return;
    }
    TRoomReceiptListForm::button_editClick(Sender);
}

void TSelectRoomIntoMneyEditForm::button_deleteClick(QObject* Sender)
{
    if (Booked()) {
        ShowMsg(QStringLiteral("该付款记录是依据房产销售付款计划收取的,只能在房产销售付款计划窗口里删除该付款记录"));
        return;
    }
    TRoomReceiptListForm::button_deleteClick(Sender);
}

void TSelectRoomIntoMneyEditForm::WriteTotals()
{
    // The order is a contract with ShowTotals: first payments at index 0, all payments at index 1.
    if (QyRoom)
        m_sums = StoreRoomSums(*QyRoom, {RoomFirstPaySum(), RoomPaySum()});
}

void TSelectRoomIntoMneyEditForm::ShowTotals()
{
    // Until both sums have been stored, the heading keeps the figures ShowRoomHeading put there.
    if (m_sums.Sums.size() != 2)
        return;
    // No sum counts as zero paid, so the whole price is owed. With a price of 500000 and 120000
    // paid, 380000 remains.
    const TQZDecimal paid = m_sums.Sums[1].value_or(TQZDecimal());
    Heading.FirstPayMoney->setText(PlainAmount(m_sums.Sums[0]));
    Heading.PayMoney->setText(paid.ToString());
    Heading.OweMoney->setText((m_total - paid).ToString());
}

std::optional<TRowColors> TSelectRoomIntoMneyEditForm::RowColors(int row) const
{
    const TQZField* status = Query->FindField(QStringLiteral("STATUS"));
    const TQZField* ought = Query->FindField(QStringLiteral("CHARGE_OUGHT_ID"));
    // Without both columns the row's state is unknown, and it keeps the default colours.
    if (!status || !ought)
        return std::nullopt;
    // Reads by row number instead of through the current record, since the colours are asked for
    // any row, not just the selected one.
    const bool unverified = Query->RowText(row, status->Index()) == kUnverified;
    const bool booked = !Query->RowText(row, ought->Index()).trimmed().isEmpty();
    const QColor green(208, 255, 220);
    const QColor violet(203, 151, 255);
    // Unverified rows are violet when planned and green when not. Verified planned rows get a
    // paler violet paired with the full one, and other verified rows keep the default.
    if (unverified)
        return booked ? TRowColors{violet, violet} : TRowColors{green, green};
    if (booked)
        return TRowColors{QColor(231, 206, 255), violet};
    return std::nullopt;
}

void TSelectRoomIntoMneyEditForm::PrintReceipts() { RunPrint(RoomReceiptsPrint(QStringLiteral("房产销售收款单据"))); }

void TSelectRoomIntoMneyEditForm::Button_ClientOughtClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (!Booked()) {
        ShowMsg(QStringLiteral("该收款不是依据房产销售付款计划收取的"));
        return;
    }
    TShowClientOughtChargeItemInput input;
    input.QyRoom = QyRoom;
    input.QyOughtSource = Query;
    Button_ClientOught->setEnabled(false);
    // The guard restores the button on every way out, exceptions included, and leaves it disabled
    // if the list is in editing by then.
    const auto enable = qScopeGuard([this] { Button_ClientOught->setEnabled(!Query->IsEditing()); });
    RunFormWithInput(input, this);
}
