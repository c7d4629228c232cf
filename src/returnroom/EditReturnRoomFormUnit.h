#pragma once
// The returned-room editor "退房客户资料录入编辑窗口": the room editor turned to
// the returned sales. It shows, adds, copies, verifies, moves and deletes the
// current row of the returned-client window's list (it has no data set of
// its own: the list's rules after insert, before post and before delete run
// for everything done here), laid out by the office's room layout with the
// two rows of the return under the remark: date, penalty, refund still owed,
// staff member, cause. No return command and no measured areas; the money
// follows the returned-room variant of the room's money rules, the penalty
// and the amount paid giving the refund still owed.
//
// Opened by name with TEditReturnRoomInput.
#include "EditRoomFormUnit.h"
#include "ReturnRoomInputsUnit.h"

class TQZDBComboEdit;
class TQZLDBComboEdit;

// The returned-room forms' layout host: the room layout's claiming table
// (the room-model caption blue in the editor only), the return rows under
// the remark, the seven display twins; the field panel of `panelHeight`.
TSlotLayoutHost ReturnRoomLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows, bool editor,
                                 int panelHeight);
// The return rows' captions and editors, as the forms are designed: one and
// two rows under the remark, bound to their columns.
void CreateReturnRowEditors(QWidget* panel);
// Label44 … Label61 and QZDBComboEdit100 … QZDBComboEdit80.
std::vector<TFixedRow> ReturnRows();

class TEditReturnRoomForm : public TEditRoomForm, public IQZFormInput<TEditReturnRoomInput> {
    Q_OBJECT
public:
    explicit TEditReturnRoomForm(QWidget* owner = nullptr);
    ~TEditReturnRoomForm() override;
    void TakeInput(const TEditReturnRoomInput& input) override;

    TQZDBComboEdit* QZDBComboEdit100 = nullptr;   // 退房日期
    TQZLDBComboEdit* QZLDBComboEdit211 = nullptr; // 违约罚金
    TQZLDBComboEdit* QZLDBComboEdit191 = nullptr; // 未退金额
    TQZDBComboEdit* QZDBComboEdit111 = nullptr;   // 经办人员
    TQZDBComboEdit* QZDBComboEdit80 = nullptr;    // 退房原因

    // "审核[F3]": a returned-room status, locked, read again and written in one transaction.
    void button_OkClick(QObject* Sender) override;
    void PickReturnDate();
    void PickReturnEmployee();
    // True when the cause list was shown (the focus stays in the cause edit).
    bool PickReturnCause();

protected:
    void FormCreate() override;
    TSlotLayoutHost MakeLayout() override;
    TRoomMoneyRules MoneyRules() const override;
};
