#pragma once
// The receipts of a room ("房产销售付款数据录入编辑窗口"): every payment of
// the buyer, booked against the room or against one instalment of its
// payment plan. After every save and delete the room's paid, first-payment
// and owed amounts follow the stored receipts.
#include "QZFormInputUnit.h"
#include "RoomRecordUnit.h"
#include "RoomReceiptListUnit.h"

class TSelectRoomIntoMneyEditForm : public TRoomReceiptListForm, public IQZFormInput<TSelectRoomIntoMneyEditInput> {
    Q_OBJECT
public:
    explicit TSelectRoomIntoMneyEditForm(QWidget* owner = nullptr);
    ~TSelectRoomIntoMneyEditForm() override;

    void TakeInput(const TSelectRoomIntoMneyEditInput& input) override;

    // The room, its buyer and four of its money figures; the paid, first
    // and owed amounts follow the stored receipts after each save and delete.
    TRoomHeading Heading;
    // "房产付款计划": the instalment a receipt was booked against.
    TQZToolButton* Button_ClientOught = nullptr;

    void PrintReceipts();
    void Button_ClientOughtClick();

protected:
    void FormShow() override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    std::optional<TRowColors> RowColors(int row) const override;
    void WriteTotals() override;
    void ShowTotals() override;

private:
    bool Booked() const;
    TQZDecimal m_total;
    TRoomSumsResult m_sums;
};
