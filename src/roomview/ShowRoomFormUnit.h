#pragma once
// The read-only room viewer ("房产和客户资料显示窗口"), opened from the
// reminder list and the sales reports: the room of the opener's current row,
// stepped along the opener's list, with the windows of its sale for viewing
// and its prints. Nothing here puts the room into edit: the add, edit,
// delete, save, cancel and verify commands are hidden, so their keys do
// nothing.
#include "QZFormInputUnit.h"
#include "RoomShowFormUnit.h"

class TShowRoomForm : public TRoomShowForm, public IQZFormInput<TShowRoomInput> {
    Q_OBJECT
public:
    explicit TShowRoomForm(QWidget* owner = nullptr);
    void TakeInput(const TShowRoomInput& input) override;

    // "打印[F11]": the room or its receipts.
    void Button_PrintClick();

protected:
    // A viewer of the same kind on another record (the returned sales'):
    // its name, caption, field panel and client heights and whether it has
    // the measured-area row.
    TShowRoomForm(const QString& formName, const QString& caption, int fieldPanelHeight, int clientHeight,
                  bool measuredAreaRow, QWidget* owner);
    void FormShow() override;
};
