#pragma once
// The sales staff of a room and their commission: the editing dialog
// "房产销售人员销售佣金资料录入编辑窗口", which keeps each person's paid base,
// rate and commission consistent while the user types and after every save
// and delete writes the sum of the room's commissions into the room's
// SELL_EMPLOYEE_MONEY (empty when no row is left), and its display twin
// "房产销售人员销售佣金资料显示窗口" (nothing changed there).
#include "QZFormInputUnit.h"
#include "RoomMoneyListUnit.h"
#include "RoomRecordUnit.h"

class TRoomEmployeeMoneyListForm : public TRoomMoneyListForm {
    Q_OBJECT
public:
    TRoomEmployeeMoneyListForm(bool display, QWidget* owner = nullptr);
    ~TRoomEmployeeMoneyListForm() override;

    // Set by the caller: the master reference of its room data set and the
    // room's print fields (for printing only), and its money rounding.
    QString MasterName;
    TPrintFieldsArray PrintFields;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");

    TRoomHeading Heading;
    TQZDBComboEdit* NameEdit = nullptr;
    TQZLDBComboEdit* PayMoneyEdit = nullptr; // the paid base, "元"
    TQZLDBComboEdit* RateEdit = nullptr;     // "%"
    TQZLDBComboEdit* MoneyEdit = nullptr;    // the commission, "元"
    TQZDBEdit* NoteEdit = nullptr;

    void PickSellEmployee();
    void PrintStaffCommission();
    // The print fields of a print: this list's own, then the room's as
    // master fields, 68 at most.
    TPrintFieldsArray StaffPrintFields() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;

private:
    // The three rules, each run only while its own editor has the focus.
    void PayMoneyChanged();
    void RateChanged();
    void MoneyChanged();
    void WriteBackStaffCommission();
    bool m_display;
    bool m_inPayMoney = false;
    bool m_inRate = false;
    bool m_inMoney = false;
};

class TSelectRoomEmployeeMoneyForm : public TRoomEmployeeMoneyListForm,
                                     public IQZFormInput<TSelectRoomEmployeeMoneyInput> {
    Q_OBJECT
public:
    explicit TSelectRoomEmployeeMoneyForm(QWidget* owner = nullptr);
    void TakeInput(const TSelectRoomEmployeeMoneyInput& input) override;
};

class TShowRoomEmployeeMoneyForm : public TRoomEmployeeMoneyListForm, public IQZFormInput<TShowRoomEmployeeMoneyInput> {
    Q_OBJECT
public:
    explicit TShowRoomEmployeeMoneyForm(QWidget* owner = nullptr);
    void TakeInput(const TShowRoomEmployeeMoneyInput& input) override;
};
