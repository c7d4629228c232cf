#pragma once
// The returned-room viewer "退房客户资料显示窗口": the returned room of the
// payment that is current in the returned-client window's payments list,
// read by its ROOM_RECORD_ID into the viewer's own data set and shown
// read-only in the returned-room layout (the return rows under the remark,
// the room-model caption black), stepped along the payments. It is the room
// viewer on the returned sales' table: the same prints, the same windows of
// the sale, the same write-backs (the targeted write into the returned sale).
#include "ShowRoomFormUnit.h"

struct TShowReturnRoomInput : TShowRoomInput {
    static inline const QString FormName = QStringLiteral("ShowReturnRoomForm");
    static inline const QString FormCaption = QStringLiteral("退房客户资料显示窗口");
};

class TShowReturnRoomForm : public TShowRoomForm, public IQZFormInput<TShowReturnRoomInput> {
    Q_OBJECT
public:
    explicit TShowReturnRoomForm(QWidget* owner = nullptr);
    void TakeInput(const TShowReturnRoomInput& input) override;

protected:
    // The windows of the sale open read-only but for the payment plan and
    // the staff: the documents, pictures and attached facilities with no
    // right at all, the attached rooms and fees due with the viewer's own
    // (which lack Add and Verify), the receipts and fees received with
    // their program's rights less Add.
    TProgramRights SideWindowRights(TSideWindow window, TProgramRights given) const override;
    // A written-back sum runs the returned sales' money rules.
    TRoomMoneySettings WriteBackSettings() const override;
};
