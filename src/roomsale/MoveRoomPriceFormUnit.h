#pragma once
// The price adjustment of the listed rooms ("房产销售单价调整窗口"): every
// room that the property browser lists gets its unit price (or, for a room
// sold at one price, its room money) raised or lowered by an amount per
// square metre or by a percentage, with the room money, total and amount
// owed following, in one run behind the progress window.
//
// The run is one transaction: a room that cannot be written rolls back the
// rooms before it, so a list is adjusted whole or not at all. Each listed
// room is read again as stored, its row locked for the run: sold rooms (a
// status of the type "完成状态", or a buyer, as stored now) keep the price
// they were sold at, and of the others only the price, the room money, the
// total and the amount owed (and an empty basis) are written, so that
// whatever another workstation stored meanwhile stays. The closing message
// counts the sold rooms; the list is read again afterwards.
//
// The window opens with the focus on the first way (上浮 by an amount); the
// box of the chosen way opens and takes the focus, the other stays closed
// to the keyboard.
#include "QZDecimal.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZQueryUnit.h"
#include "QZThreadUnit.h"
#include "RoomRecordUnit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

enum class TPriceMove { None, RaiseAmount, LowerAmount, RaisePercent, LowerPercent };

struct TPriceRounding {
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
};

// The room columns the run reads, and those it writes.
const QStringList& PriceRunReadColumns();
const QStringList& PriceRunWrittenColumns();

// The new values of one stored room row: REAL_SELL_PRICE or, sold at one
// price, REAL_ROOM_MONEY moved by the figure; the room money of an area
// basis from the new price; the total and the amount owed; an empty basis
// becomes "按建筑面积" (its room money stays as it was).
TRoomRow MoveRoomPrice(const TRoomRow& room, TPriceMove move, const TQZDecimal& figure, const TPriceRounding& rounding);

// Whether a room is sold: a buyer, or a status among `completedStatusIds`.
bool RoomIsSold(const TRoomRow& room, const QStringList& completedStatusIds);
// The ROOM_STATUS_IDs of the room statuses of the type "完成状态".
QStringList CompletedRoomStatusIds();

// Adjusts every unsold listed room of `rooms` as stored, all in one
// transaction; `progress`, when given, is moved to each row. Returns the
// number of sold rooms left out. Raises when a room cannot be written
// (nothing is stored then). The list is read again after a run.
int RunRoomPriceMove(TQZQuery& rooms, TPriceMove move, const TQZDecimal& figure, const TPriceRounding& rounding,
                     TQZThread* progress = nullptr);

class TMoveRoomPriceForm : public TQZDialog, public IQZFormInput<TMoveRoomPriceInput> {
    Q_OBJECT
public:
    explicit TMoveRoomPriceForm(QWidget* parent = nullptr);

    void TakeInput(const TMoveRoomPriceInput& input) override;

    // Set by the opener (the property browser).
    QPointer<TQZQuery> QyRoom;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");

    QGroupBox* GroupBox1 = nullptr;        // 调价方式
    QRadioButton* RadioButton4 = nullptr;  // 上浮 by amount
    QRadioButton* RadioButton5 = nullptr;  // 下调 by amount
    QRadioButton* RadioButton6 = nullptr;  // 上浮 by percentage
    QRadioButton* RadioButton7 = nullptr;  // 下调 by percentage
    TQZEdit* QZEdit1 = nullptr;            // 金额
    TQZEdit* QZEdit2 = nullptr;            // %[百分比]
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    TQZThread* QZThread = nullptr;

    TPriceMove ChosenMove() const;
    void RadioButton4Click();
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetBoxOpen(TQZEdit* box, bool open);
    bool m_shown = false;
};
