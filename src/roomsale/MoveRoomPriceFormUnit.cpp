/*
 * Raises or lowers the prices of the listed rooms and recalculates the money that depends on them.
 * The dialog turns the chosen button and figure into a TPriceMove and a decimal, and
 * RunRoomPriceMove applies them to every listed room that is still stored and unsold. For each
 * such room MoveRoomPrice computes a new row from the stored one without touching the database,
 * and the run queues the result for writing in groups. The column lists tie these steps together:
 * one decides what is fetched, the other what is written and in which order. The list query is
 * used for the room ids and reloaded after the commit.
 */
#include "MoveRoomPriceFormUnit.h"

#include "QZBatchUnit.h"
#include "QZConnection.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "RoomRecordUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// These texts are the stored values of SELL_AREA that decide how a room is priced, so they must
// match the data character for character. kByArea is also written into rooms with an empty basis.
const QString kByArea = QStringLiteral("按建筑面积");
const QString kByInside = QStringLiteral("按套内面积");
const QString kByRoom = QStringLiteral("按房屋销售");

TQZDecimal Amount(const TRoomRow& room, const QString& column)
{
    return MoneyValueToDecimal(room.value(column));
}

} // namespace

// The run works on rows fetched with exactly these columns. A column that MoveRoomPrice or
// RoomIsSold starts to use must be added here, and so must anything DeriveRoomTotals asks for
// through its callback.
const QStringList& PriceRunReadColumns()
{
    static const QStringList columns{QStringLiteral("SELL_AREA"),
                                     QStringLiteral("REAL_SELL_PRICE"),
                                     QStringLiteral("REAL_ROOM_MONEY"),
                                     QStringLiteral("INSIDE_AREA"),
                                     QStringLiteral("BUILD_AREA"),
                                     QStringLiteral("REAL_PERTAIN_ROOM_MONEY"),
                                     QStringLiteral("REAL_PERTAIN_FACILITY_MONEY"),
                                     QStringLiteral("ROOM_PAY_MONEY"),
                                     QStringLiteral("CLIENT_NAME"),
                                     QStringLiteral("ROOM_STATUS_ID")};
    return columns;
}

// The order matters: the writer is built from this list, and RunRoomPriceMove queues the values by
// walking the same list.
const QStringList& PriceRunWrittenColumns()
{
    static const QStringList columns{QStringLiteral("REAL_SELL_PRICE"), QStringLiteral("REAL_ROOM_MONEY"),
                                     QStringLiteral("REAL_ROOM_SUM_MONEY"), QStringLiteral("ROOM_OWE_MONEY"),
                                     QStringLiteral("SELL_AREA")};
    return columns;
}

// Works on a copy and leaves the given row alone. For a room priced by building area at 5000 with
// an area of 100, raising by 3 percent gives 5000 * 3 / 100 + 5000 = 5150 and room money of
// 515000, before rounding. For a room sold at one price, lowering 500000 by 2000 gives room money
// of 498000 and leaves the unit price alone.
TRoomRow MoveRoomPrice(const TRoomRow& room, TPriceMove move, const TQZDecimal& figure, const TPriceRounding& rounding)
{
    TRoomRow out = room;
    const QString basis = VariantToText(room.value(QStringLiteral("SELL_AREA"))).trimmed();
    const bool byRoom = basis == kByRoom;
    const TQZDecimal x = Amount(room, byRoom ? QStringLiteral("REAL_ROOM_MONEY") : QStringLiteral("REAL_SELL_PRICE"));
    const TQZDecimal hundred = TQZDecimal::FromInteger(100);
    TQZDecimal moved = x;
    switch (move) {
    case TPriceMove::RaiseAmount: moved = x + figure; break;
    case TPriceMove::LowerAmount: moved = x - figure; break;
    case TPriceMove::RaisePercent: moved = x * figure / hundred + x; break;
    case TPriceMove::LowerPercent: moved = x - x * figure / hundred; break;
    // Returns before the totals and the empty basis are handled, so the row comes back exactly as
    // it was given.
    case TPriceMove::None: return out;
    }
    if (byRoom) {
        out[QStringLiteral("REAL_ROOM_MONEY")] = RoundFloat(rounding.MoneyDecimalNumber, rounding.MoneySetAbandon, moved);
    } else {
        // The price is rounded first and the room money is computed from the rounded text, so the
        // stored price times the area agrees with the stored money. If 4849.03 is rounded to
        // 4849.0, an area of 100 gives 484900 and not 484903.
        const QString price = RoundFloat(rounding.PriceDecimalNumber, rounding.PriceSetAbandon, moved);
        out[QStringLiteral("REAL_SELL_PRICE")] = price;
        // A basis that is neither of the two area texts, an empty one included, yields no area
        // column; the price moves but the room money stays.
        const QString area = basis == kByInside ? QStringLiteral("INSIDE_AREA")
                             : basis == kByArea ? QStringLiteral("BUILD_AREA")
                                                : QString();
        if (!area.isEmpty())
            out[QStringLiteral("REAL_ROOM_MONEY")] = RoundFloat(rounding.MoneyDecimalNumber, rounding.MoneySetAbandon,
                                                                Amount(room, area) * MoneyTextToDecimal(price));
    }
    // The total leaves the measured top-up out, as the room list stores it.
    const TRoomTotals totals =
        DeriveRoomTotals([&out](const QString& column) { return Amount(out, column); });
    // The totals were read through out, which already holds the new room money; reading them from
    // room would store the old total beside the new price.
    out[QStringLiteral("REAL_ROOM_SUM_MONEY")] = totals.SumMoney.ToString();
    out[QStringLiteral("ROOM_OWE_MONEY")] = totals.OweMoney.ToString();
    // Filled in last, so this call still treats the basis as empty. Once stored, the next
    // adjustment of the room computes its money from BUILD_AREA.
    if (basis.isEmpty())
        out[QStringLiteral("SELL_AREA")] = kByArea;
    return out;
}

QStringList CompletedRoomStatusIds()
{
    QStringList ids;
    // The loop reads a row before it first calls next, so it relies on the query arriving
    // positioned on its first row. Without a query or rows the list is empty, and only a buyer
    // then marks a room as sold.
    auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_STATUS_TABLE WHERE STATUS_TYPE = ?"),
                       {QStringLiteral("完成状态")});
    for (; q && q->isValid(); q->next())
        ids << q->value(0).toString();
    return ids;
}

// A buyer name made only of blanks counts as no buyer. The status id is compared as exact text,
// without trimming.
bool RoomIsSold(const TRoomRow& room, const QStringList& completedStatusIds)
{
    if (!VariantToText(room.value(QStringLiteral("CLIENT_NAME"))).trimmed().isEmpty())
        return true;
    return completedStatusIds.contains(VariantToText(room.value(QStringLiteral("ROOM_STATUS_ID"))));
}

// Collects the ids from the list, then locks, recalculates and writes the stored rows in one
// transaction, and reloads the list. An exception leaves before the reload, so the caller has to
// refresh the list itself, as Button_okClick does.
int RunRoomPriceMove(TQZQuery& rooms, TPriceMove move, const TQZDecimal& figure, const TPriceRounding& rounding,
                     TQZThread* progress)
{
    const QStringList completed = CompletedRoomStatusIds();
    const int n = rooms.RecordCount();
    QStringList ids;
    ids.reserve(n);
    const int idField = rooms.FieldByName(QStringLiteral("ROOM_RECORD_ID")).Index();
    // The ids keep the order of the list, which lets ids[i - 1] below belong to progress position
    // i.
    for (int row = 0; row < n; ++row)
        ids << rooms.RowText(row, idField);
    int sold = 0;
    TQZDatabase& db = rooms.Database();
    {
        // Every listed room as stored now, locked until the run commits: a
        // sale or an edit made elsewhere since the list was read is kept,
        // and a room sold meanwhile keeps its price.
        TQZTransaction tx(db);
        const QHash<QString, TRoomRow> stored = LockStoredRooms(db, ids, PriceRunReadColumns());
        TRoomColumnsWriter writer(db, PriceRunWrittenColumns());
        for (int i = 1; i <= n; ++i) {
            if (progress)
                progress->SetPosition1(i);
            const auto room = stored.constFind(ids[i - 1]);
            if (room == stored.constEnd())
                continue; // deleted elsewhere: nothing to adjust
            // Judged by the row just locked, not by what the list shows. The room is counted for
            // the closing message and nothing is queued for it.
            if (RoomIsSold(*room, completed)) {
                ++sold;
                continue;
            }
            const TRoomRow moved = MoveRoomPrice(*room, move, figure, rounding);
            QVariantList values;
            for (const QString& column : PriceRunWrittenColumns())
                values << moved.value(column);
            writer.Queue(values, {ids[i - 1]});
            // Keeps the queue bounded on long lists by sending each full group. These writes still
            // belong to the open transaction and are undone if a later room fails.
            if (writer.Queued() >= kBatchGroup)
                writer.Send();
        }
        // Sends the last, incomplete group. It has to come before the commit, or those rooms would
        // be missing from it.
        writer.Send();
        tx.Commit();
    }
    // The list shows the rooms as they are stored now.
    const int at = rooms.RecNo();
    rooms.DisableControls();
    const auto resume = qScopeGuard([&rooms] { rooms.EnableControls(); });
    rooms.CloseData();
    rooms.OpenData();
    // Goes back to the same row number, not to the same room. If the list shrank from 12 rows to
    // 10 and the cursor stood on 12, it lands on 10; an empty list is left alone.
    if (at > 0 && rooms.RecordCount() > 0)
        rooms.SetRecNo(qMin(at, rooms.RecordCount()));
    return sold;
}

// --- the window --------------------------------------------------------------------------------

TMoveRoomPriceForm::TMoveRoomPriceForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(TMoveRoomPriceInput::FormName);
    setWindowTitle(TMoveRoomPriceInput::FormCaption);
    GroupBox1 = new QGroupBox(QStringLiteral("调价方式"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto radio = [this](const char* name, const QString& caption) {
        // All four buttons share GroupBox1 as parent, which makes them exclusive across both rows.
        // ChosenMove depends on this, as it returns the first checked button.
        auto* r = new QRadioButton(caption, GroupBox1);
        r->setObjectName(QString::fromLatin1(name));
        // One handler serves all four buttons and works out from their checked state which box to
        // open. The clicked signal does not fire for setChecked, so code that checks a button must
        // call the handler itself.
        connect(r, &QRadioButton::clicked, this, QZGuarded([this] { RadioButton4Click(); }, this));
        return r;
    };
    auto box = [this](const char* name) {
        auto* e = new TQZEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEditType(etFloat);
        e->SetMaxLength(12);
        e->SetColorOnFocus(SessionFocusColor);
        return e;
    };
    RadioButton4 = radio("RadioButton4", QStringLiteral("上浮"));
    RadioButton5 = radio("RadioButton5", QStringLiteral("下调"));
    QZEdit1 = box("QZEdit1");
    RadioButton6 = radio("RadioButton6", QStringLiteral("上浮"));
    RadioButton7 = radio("RadioButton7", QStringLiteral("下调"));
    QZEdit2 = box("QZEdit2");
    // Both boxes start closed because no button is checked yet; RadioButton4Click opens the one
    // that fits the choice.
    SetBoxOpen(QZEdit1, false);
    SetBoxOpen(QZEdit2, false);

    auto* rows = new QGridLayout(GroupBox1);
    rows->addWidget(RadioButton4, 0, 0);
    rows->addWidget(RadioButton5, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("金额"), GroupBox1), 0, 2, Qt::AlignRight);
    rows->addWidget(QZEdit1, 0, 3);
    rows->addWidget(RadioButton6, 1, 0);
    rows->addWidget(RadioButton7, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("%[百分比]"), GroupBox1), 1, 2, Qt::AlignRight);
    rows->addWidget(QZEdit2, 1, 3);
    rows->setColumnStretch(3, 1);

    auto* body = new QVBoxLayout;
    body->addWidget(GroupBox1);
    for (const QString& note : {QStringLiteral("房屋调价只是对销售单价上调、下调指定金额或指定的百分比。"),
                                QStringLiteral("房屋调价只对当前显示的房产调价。")})
        body->addWidget(new QLabel(note, this));
    const QList<QPushButton*> buttons =
        LayOut(body, {{"Button_ok", QStringLiteral("确定")}, {"Button_Close", QStringLiteral("关闭")}});
    // The buttons are taken by position, so the order of the pairs passed to LayOut must match
    // these two lines.
    Button_ok = buttons.value(0);
    Button_Close = buttons.value(1);
    // Esc presses "确定": its checks and its question stand before any change.
    SetCancelButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    QZThread = new TQZThread(this);
    QZThread->setObjectName(QStringLiteral("QZThread"));
    QZThread->SetCaption(QStringLiteral("正在调价，请稍候......"));
    setFixedSize(420, 190);
    ApplyControlSettings(this, SessionImeName);
}

// Must run before the user confirms, since without a query Button_okClick stops before the run.
// QyRoom does not own the query and turns null if the query is destroyed.
void TMoveRoomPriceForm::TakeInput(const TMoveRoomPriceInput& input)
{
    QyRoom = input.QyRoom;
    MoneyDecimalNumber = input.MoneyDecimalNumber;
    MoneySetAbandon = input.MoneySetAbandon;
    PriceDecimalNumber = input.PriceDecimalNumber;
    PriceSetAbandon = input.PriceSetAbandon;
}

void TMoveRoomPriceForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // The first thing to do is to choose how: a figure means nothing before.
    if (!m_shown) {
        // A later show leaves the focus where it was. Setting the focus does not check the button,
        // so ChosenMove still returns None until the user picks a way.
        m_shown = true;
        RadioButton4->setFocus(Qt::OtherFocusReason);
    }
}

// The focus policy controls how the box can be reached, the read-only flag what can be entered in
// it; the two must change together.
void TMoveRoomPriceForm::SetBoxOpen(TQZEdit* box, bool open)
{
    // A closed box takes no figure: neither Tab nor a click leads into it.
    box->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
    box->SetReadOnly(!open);
    const TColor color = open ? SessionEditColor : SessionFormColor;
    box->SetColor(color);
    box->SetExitColor(color);
}

TPriceMove TMoveRoomPriceForm::ChosenMove() const
{
    if (RadioButton4->isChecked())
        return TPriceMove::RaiseAmount;
    if (RadioButton5->isChecked())
        return TPriceMove::LowerAmount;
    if (RadioButton6->isChecked())
        return TPriceMove::RaisePercent;
    if (RadioButton7->isChecked())
        return TPriceMove::LowerPercent;
    return TPriceMove::None;
}

// Switching between up and down in the same row keeps the typed figure, while switching rows
// clears it. With 200 typed as an amount, choosing the other amount button keeps 200; choosing a
// percentage button empties that box, so it cannot show a figure that is not used.
void TMoveRoomPriceForm::RadioButton4Click()
{
    const bool byAmount = RadioButton4->isChecked() || RadioButton5->isChecked();
    TQZEdit* open = byAmount ? QZEdit1 : QZEdit2;
    TQZEdit* closed = byAmount ? QZEdit2 : QZEdit1;
    closed->clear();
    SetBoxOpen(closed, false);
    SetBoxOpen(open, true);
    open->setFocus(Qt::OtherFocusReason);
}

// Checks the input, asks for confirmation, runs the adjustment behind the progress window and
// reports the result. A refused check, a declined question or a failed run leaves the dialog open;
// only a finished run sets mrOk.
void TMoveRoomPriceForm::Button_okClick()
{
    const TPriceMove move = ChosenMove();
    const bool byAmount = move == TPriceMove::RaiseAmount || move == TPriceMove::LowerAmount;
    TQZEdit* box = byAmount ? QZEdit1 : QZEdit2;
    const TQZDecimal figure = MoneyTextToDecimal(box->text());
    // Stays false while no way is chosen, so at most one of the five conditions below holds and
    // the user gets the message that fits.
    const bool zero = move != TPriceMove::None && figure.IsZero();
    if (!PassInputChecks({
            {move == TPriceMove::None, QStringLiteral("必须选择调价方式"), nullptr},
            {zero && move == TPriceMove::RaiseAmount, QStringLiteral("必须输入每平方米销售价格上浮金额"), QZEdit1},
            {zero && move == TPriceMove::LowerAmount, QStringLiteral("必须输入每平方米销售价格下调金额"), QZEdit1},
            {zero && move == TPriceMove::RaisePercent, QStringLiteral("必须输入每平方米销售价格上浮百分几"), QZEdit2},
            {zero && move == TPriceMove::LowerPercent, QStringLiteral("必须输入每平方米销售价格下调百分几"), QZEdit2},
        }))
        return;
    if (!AskYesNo(QStringLiteral("是否对只对当前显示的房产调价")))
        return;
    if (!QyRoom || !QyRoom->Active())
        return;
    TQZQuery& rooms = *QyRoom;
    // Filled by position, with number and text alternating. Swapping the money and price pairs
    // would still compile, so the order must follow TPriceRounding.
    const TPriceRounding rounding{MoneyDecimalNumber, MoneySetAbandon, PriceDecimalNumber, PriceSetAbandon};
    int sold = 0;
    bool failed = false;
    {
        QZThread->SetProgressBar1(true);
        // The maximum is the same record count the run walks through, so the last position it
        // reports, n, fills the bar.
        QZThread->SetMax1(rooms.RecordCount());
        QZThread->SetPosition1(0);
        TQZProgressScope shown(*QZThread);
        try {
            sold = RunRoomPriceMove(rooms, move, figure, rounding, QZThread);
        } catch (const std::exception& e) {
            failed = true;
            // EAbort skips the detailed error report but still counts as a failure, so the list is
            // reloaded and the general message appears.
            if (!dynamic_cast<const EAbort*>(&e))
                HandleAppException(this, e);
        }
    }
    if (failed) {
        // Nothing of the run is stored: the list shows the rooms as they are.
        QZGuard(
            [&rooms] {
                // An open edit is cancelled before the query is closed and read again. By now the
                // progress scope has ended, so the progress window no longer covers the message
                // that follows.
                if (rooms.IsEditing())
                    rooms.CancelRecord();
                rooms.CloseData();
                rooms.OpenData();
            },
            this);
        ShowErrorMsg(QStringLiteral("房产调价价格数据修改过程发生错误"));
        return;
    }
    QString done = QStringLiteral("房产调价价格数据修改完成");
    // The count of skipped rooms is added only when there are some, so an ordinary run ends with
    // the plain message.
    if (sold > 0)
        done += QStringLiteral("（已售房产未调价：%1套）").arg(sold);
    ShowMsg(done);
    SetModalResult(mrOk);
}
