#pragma once
// The reminder editor of the reminder window: the reminder's place is chosen
// with the location button (a room, or a region of a project), and the next
// new reminder starts in the project of the one saved last. A reminder of a
// region stores the empty text as its room. The location must be set before
// a save ("必须选择一个房产位置"). The title shows the location.
//
// The reminder window's list carries the display columns HOUSE_ADD (the
// room's address and number), ROOM_ADD (the project's name) and NEW_ROOM_ADD
// (the first of them that is not empty); the editor shows NEW_ROOM_ADD.
#include "AwakeEditFormUnit.h"

class TEditRoomAwakeForm : public TAwakeEditForm {
    Q_OBJECT
public:
    explicit TEditRoomAwakeForm(QWidget* owner = nullptr);
    ~TEditRoomAwakeForm() override;

    // The place the next new reminder starts in: updated by each save.
    QString RootRegionRecordID;
    QString RoomAdd;

    QLabel* Label2 = nullptr;
    TQZDBComboEdit* QZDBComboEdit2 = nullptr;

    // The title from the current reminder's region.
    void ShowAwakeRegionTitle();
    // The location: the room picker; a room gives its address, a region its project's name.
    void QZDBComboEdit2ButtonClick();

    void Button_addClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;

protected:
    void FormShow() override;
    void RefreshNavigationTitle() override { ShowAwakeRegionTitle(); }
    bool PreselectOtherStatus() const override { return false; }

private:
    QString LocationText() const;
};
