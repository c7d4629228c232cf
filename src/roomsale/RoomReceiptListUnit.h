#pragma once
// The receipt lists of a room: the buyer's payments (QZ_ROOM_PAY_MONEY_TABLE,
// booked against the room or against one instalment of its payment plan) and
// the agency-fee payments (QZ_ROOM_COMMISSION_PAY_MONEY_TABLE). One design for
// both: the date, account item, amount, bill number, employee and remark of a
// receipt; yearly bill numbers when "收款编号" is on, a bill number used before
// asked about; only "未审核" receipts edited or deleted; after every save and
// delete the room's sums written back, in the same transaction.
#include "RoomMoneyListUnit.h"

#include <QStackedWidget>

// The columns in which the two kinds of receipts differ.
struct TReceiptColumns {
    QString Table;
    QString Date;
    QString Name;       // the account item, from the value list NameTable
    QString NameTable;
    QString Bill;       // the bill number
    QString Money;
    // The payment type (PAY_TYPE) and the instalment (CHARGE_OUGHT_ID).
    bool PayTypes = false;
};
const TReceiptColumns& RoomReceiptColumns();
const TReceiptColumns& CommissionReceiptColumns();

// The payment types, in the order of the list.
const QStringList& PayTypeItems();

class TRoomReceiptListForm : public TRoomMoneyListForm {
    Q_OBJECT
public:
    TRoomReceiptListForm(const TReceiptColumns& columns, QWidget* owner = nullptr);
    ~TRoomReceiptListForm() override;

    const TReceiptColumns& Columns() const { return m_columns; }
    // Yearly bill numbers ("收款编号" of SYS_ID_TABLE, read when the window is made).
    bool AutoNumbering() const { return m_autoNumbering; }

    TQZDBComboEdit* DateEdit = nullptr;
    // The payment type: a list while the receipt is edited, its text otherwise.
    QStackedWidget* TypePlace = nullptr;
    TQZDBComboBox* TypeBox = nullptr;
    TQZDBEdit* TypeText = nullptr;
    TQZDBComboEdit* NameEdit = nullptr;
    TQZDBEdit* MoneyEdit = nullptr;
    TQZDBEdit* BillEdit = nullptr;
    TQZDBComboEdit* EmployeeEdit = nullptr;
    TQZDBEdit* NoteEdit = nullptr;

    // The account item's picker (its button, and Enter in it): false when a
    // name was chosen or the receipt is not edited, true when cancelled.
    bool PickPayName();
    // The employee's picker.
    void PickPayEmployee();

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_addClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;

    // The sums written back inside the save's or delete's transaction.
    virtual void WriteTotals() = 0;
    // The heading after a save or delete that went through.
    virtual void ShowTotals() = 0;
    // The insert values of a new receipt, with or without the bill number.
    void RegisterInsertValues(bool numbered);
    // The message of a save or delete refused because the receipt was
    // verified meanwhile.
    static QString VerifiedSaveMessage();

    // What both kinds print: the fields, the workbook's columns, heading and
    // footer (the sum under the amounts, "合计:" before it).
    TSelectPrintTableInput ReceiptsPrint() const;
    // The print request of the buyer's receipts (slot "SelectRoomIntoMneyEdit").
    TSelectPrintTableInput RoomReceiptsPrint(const QString& reportName) const;

private:
    void DSStateChange();
    TReceiptColumns m_columns;
    bool m_autoNumbering = false;
    // The bill number drawn for the receipt being added.
    QString m_drawnBill;
};
