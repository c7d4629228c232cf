#pragma once
// The return of a sold room: when a buyer withdraws, the sale moves into the
// returned sales (QZ_RETURN_ROOM_TABLE) under the room's ROOM_RECORD_ID, and
// the room is stored again under a new id, ready to be sold again. Every
// money row of the sale (receipts, agency fees, plan, staff, attached items)
// is keyed by the old id and so stays with the returned sale: nothing is
// copied or moved row by row, so nothing is lost or counted twice.
//
// The returned row, the delete of the room and its re-insert are one
// transaction: any failure leaves the room and the returned sales as they
// were.
#include "QZComboEditUnit.h"
#include "QZDialogUnit.h"
#include "QZLEditUnit.h"
#include "QZQueryUnit.h"

#include <QPointer>
#include <QPushButton>

// What the return dialog collects.
struct TRoomReturnData {
    QString ReturnDate;     // "yyyy-MM-dd"
    QString Penalty;        // RETURN_FELL_BACK_MONEY; empty: 0
    QString Remaining;      // RETURN_OWE_MONEY; empty: the paid amount
    QString EmployeeName;   // RETURN_EMPLOYEE_NAME
    QString Cause;          // RETURN_ROOM_CAUSE
};

// The id of the first returned-sales status of the type "初始状态"; empty when there is none.
QString InitialReturnStatusID();

// Moves the sale of the current room of `rooms` (in browse state) into the
// returned sales with `returnStatusId`, and stores the room again under a
// new id through `rooms` (its insert values and its rules apply): the sale
// reset (ResetRoomSale), no staff commission, not verified; its number,
// place, areas, price, model, measured areas, contract, generic columns and
// creator kept. Ends on the re-stored room. Raises when any step fails; then
// nothing is stored and the list shows the room as before.
void ReturnRoomSale(TQZQuery& rooms, const TRoomReturnData& data, const QString& returnStatusId);

// The dialog of a return ("购房客户退房管理窗口").
class TEditNewReturnRoomClientForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TEditNewReturnRoomClientForm(QWidget* parent = nullptr);

    // Set by the room editor before showing.
    double PaidMoney = 0;
    QPointer<QWidget> EmployeePicker;

    TQZComboEdit* QZDBComboEdit100 = nullptr;  // 退房日期
    TQZLComboEdit* QZLDBComboEdit211 = nullptr; // 违约罚金
    TQZLComboEdit* QZLDBComboEdit191 = nullptr; // 未退金额
    TQZComboEdit* QZDBComboEdit111 = nullptr;  // 经办人员
    TQZComboEdit* QZDBComboEdit80 = nullptr;   // 退房原因
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // What was typed, as the return stores it.
    TRoomReturnData ReturnData() const;

    void Button_okClick();
    void PickReturnDate();
    void PickReturnEmployee();
    void PickReturnCause();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PenaltyChange();
};
