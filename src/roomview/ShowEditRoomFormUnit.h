#pragma once
// The sale-side room editor ("房产和客户资料编辑显示窗口"), opened by a room's
// id from the reminder window and the sales-control chart: the room laid out
// as in the viewer (no measured-area row), its commands following the
// user's rights for "房产和客户资料录入编辑".
//
// The room is edited in the window's own query and saved by the whole-row
// writer of the room list, which leaves the status and the money the
// windows of a sale keep to their own writers; while it is edited its money
// follows the typing by TRoomMoneyRules (the sale-side variants). The side
// windows of the sale work in both states; what the attached-item and fees
// windows leave goes into the room by StoreRoomSums, and an edit in progress
// stays pending with its totals following. The verify writes the status
// alone (VerifyRoomStatus); the opener reads the status colour back.
#include "QZFormInputUnit.h"
#include "RoomMoneyRulesUnit.h"
#include "RoomRecordUnit.h"
#include "RoomShowFormUnit.h"

#include <memory>
#include <optional>

class TQZUpdateSQL;

class TShowEditRoomForm : public TRoomShowForm, public IQZFormInput<TShowEditRoomInput> {
    Q_OBJECT
public:
    explicit TShowEditRoomForm(QWidget* owner = nullptr);
    void TakeInput(const TShowEditRoomInput& input) override;

    // The date picker of ROOM_DATE_FIELD1, acting only while the room is edited.
    void QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick();
    void QZDBComboEdit_ROOM_DATE_FIELD1Select(bool& Value);

    // --- commands ----------------------------------------------------------------------------
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    // "审核[F3]": the room's status.
    void button_OkClick(QObject* Sender) override;
    // "打印[F11]": the room or its receipts.
    void Button_PrintClick();

    // --- the pickers, acting only while the room is edited; true when a value was taken ------
    bool PickDate(const QString& column);
    bool PickRoomTextValue(const QString& column);
    bool PickSellEmployee();
    void PickRoomModel();

    // --- the money rules -----------------------------------------------------------------------
    // The rules of the control of `input`, as after a change of its text
    // (`typed`, when it differs from the row), written into the room.
    void RunMoneyRule(TRoomMoneyInput input, const std::optional<QString>& typed = std::nullopt);
    const TRoomMoneyFlags& TypingFlags() const { return *m_typing; }

    // --- the windows of the sale (fromEditor: the button inside a money editor) ---------------
    void OpenPertainRooms(bool fromEditor);
    void OpenPertainFacilities(bool fromEditor);
    void OpenReceipts(bool fromEditor);
    void OpenFees();
    void OpenCommission(bool fromEditor);
    void OpenCommissionReceipts(bool fromEditor);
    void OpenSalesStaff();

    TQZUpdateSQL* const RowWriter;
    TQZUpdateSQL* const StatusWriter;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

private:
    void BindBody();
    void BindMoneyRules();
    void BindPickers();
    void BindSideButtons();
    void EditStateChange();
    void RoomBeforePost(TQZDataSet& room);
    TRoomMoneyRules MoneyRules() const;
    // The sum a window of the sale keeps into the room; an edit in progress
    // stays pending, its money following the new amount.
    void TakeOver(const TRoomSum& sum, TRoomMoneyInput input);
    bool Editing() const;
    // The rights a side button switches off in what it hands over.
    struct TSideRights {
        bool Add = false;
        bool Verify = false;
    };
    // A window whose rows' sum the room keeps, the sum taken over after it.
    template <class TInput>
    void OpenSummed(QToolButton* side, bool fromEditor, TSideRights off, const TRoomSum& sum, TRoomMoneyInput input);
    // A window of receipts, which writes the amounts paid into the room itself.
    template <class TInput> void OpenPaid(QToolButton* side, bool fromEditor, TRoomMoneyInput input);

    std::shared_ptr<QString> m_statusColorBack;
    std::shared_ptr<TRoomMoneyFlags> m_typing = std::make_shared<TRoomMoneyFlags>();
    bool m_applyingRules = false;
};
