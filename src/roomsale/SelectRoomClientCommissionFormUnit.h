#pragma once
// The agency fees charged to the buyer of a room ("房产代办费用资料录入编辑
// 窗口"): at most one row per fee name. The window writes nothing into the
// room: when it closes, its opener stores the sum of the room's stored fees
// as the room's COMMISSION_MONEY (StoreRoomSums with CommissionChargedSum).
#include "QZ3DLabelUnit.h"
#include "QZFormInputUnit.h"
#include "RoomMoneyListUnit.h"

class TSelectRoomClientCommissionForm : public TRoomMoneyListForm,
                                        public IQZFormInput<TSelectRoomClientCommissionInput> {
    Q_OBJECT
public:
    explicit TSelectRoomClientCommissionForm(QWidget* owner = nullptr);
    ~TSelectRoomClientCommissionForm() override;

    void TakeInput(const TSelectRoomClientCommissionInput& input) override;

    TQZ3DLabel* TitleLabel = nullptr;
    TQZDBComboEdit* NameEdit = nullptr;
    TQZDBEdit* MoneyEdit = nullptr;
    TQZDBEdit* NoteEdit = nullptr;

    // The fee name's picker: the button always opens it, Enter only on an
    // empty name; true whenever it was shown (the focus then stays).
    bool PickCommissionName(bool fromButton);
    void PrintCommissionFees();

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_saveClick(QObject* Sender) override;
};
