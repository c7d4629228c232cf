#pragma once
// The sale-side room editor ("房产和客户资料编辑显示窗口"), opened by a room's
// id from the reminder window and the sales-control chart: the room laid out
// as in the viewer (no measured-area row), its commands following the
// user's rights for "房产和客户资料录入编辑". Editing, saving, verifying,
// printing and the side windows of the sale are not offered yet: those
// commands stay disabled.
#include "QZFormInputUnit.h"
#include "RoomShowFormUnit.h"

class TShowEditRoomForm : public TRoomShowForm, public IQZFormInput<TShowEditRoomInput> {
    Q_OBJECT
public:
    explicit TShowEditRoomForm(QWidget* owner = nullptr);
    void TakeInput(const TShowEditRoomInput& input) override;

    // The date picker of ROOM_DATE_FIELD1, acting only while the room is edited.
    void QZDBComboEdit_ROOM_DATE_FIELD1ButtonClick();
    void QZDBComboEdit_ROOM_DATE_FIELD1Select(bool& Value);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

private:
    bool PickRoomDate();
    std::shared_ptr<QString> m_statusColorBack;
};
