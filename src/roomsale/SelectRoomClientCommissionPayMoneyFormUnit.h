#pragma once
// The agency-fee receipts of a room ("房产代办费用录入编辑窗口"): each payment
// of the agency fees charged to the buyer. After every save and delete the
// room's fees received and still owed follow the stored receipts.
#include "QZFormInputUnit.h"
#include "RoomReceiptListUnit.h"
#include "RoomRecordUnit.h"

class TSelectRoomClientCommissionPayMoneyForm : public TRoomReceiptListForm,
                                                public IQZFormInput<TSelectRoomClientCommissionPayMoneyInput> {
    Q_OBJECT
public:
    explicit TSelectRoomClientCommissionPayMoneyForm(QWidget* owner = nullptr);
    ~TSelectRoomClientCommissionPayMoneyForm() override;

    void TakeInput(const TSelectRoomClientCommissionPayMoneyInput& input) override;

    QLabel* LabelRoomAdd = nullptr;
    QLabel* LabelClientName = nullptr;
    QLabel* LabelCommissionMoney = nullptr;    // "代办金额:"
    QLabel* LabelCommissionPayMoney = nullptr; // "已收代办费用:"
    QLabel* LabelCommissionOweMoney = nullptr; // "未收代办费用:"

    void PrintCommissionReceipts();

protected:
    void FormShow() override;
    void WriteTotals() override;
    void ShowTotals() override;

private:
    // The fees charged as the heading shows them since the window opened.
    TQZDecimal m_charged;
    TRoomSumsResult m_sums;
};
