#pragma once
// "房产销控图设置窗口": how many rooms the sales-control chart puts in one row
// and how wide each cell is, for the logged-on user (his row of
// SYS_ROOM_PICTURE_TABLE). The caller writes the current values into the two
// boxes, shows the dialog and, after OK, reads them back; the dialog stores
// the row itself. Esc presses "确定", "关闭" stores nothing.
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QLabel>
#include <QPushButton>

// A user's stored chart settings; 0 where nothing (or nothing readable) is stored.
struct TRoomPictureSetting {
    int ColCount = 0;
    int ColWidth = 0;
};
TRoomPictureSetting ReadRoomPictureSetting(const QString& userId);

class TSetRoomPictureForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetRoomPictureForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TQZEdit* QZEdit1 = nullptr; // rooms per row
    TQZEdit* QZEdit2 = nullptr; // cell width in pixels
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // Refuses a count or width not above 0 (the count first), stores the
    // user's row (inserted on first use) and closes with OK. A database
    // error passes to the error handler and the dialog stays open.
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
