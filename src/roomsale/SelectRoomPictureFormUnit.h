#pragma once
// The pictures of a room: the list "房产图片资料保存浏览窗口" and its edit
// window "房产图片保存窗口", the attachment design of QZAttachmentUnit.h with
// the room pictures' table. Opened by name with TSelectRoomPictureInput.
#include "QZAttachmentUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "RoomAttachmentKindsUnit.h"

class TEditRoomPictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditRoomPictureForm(QWidget* owner = nullptr);
    // Set by the list: the room of the picture.
    QString& RoomRecordID = OwnerID;
};

class TSelectRoomPictureForm : public TQZAttachmentListForm, public IQZFormInput<TSelectRoomPictureInput> {
    Q_OBJECT
public:
    explicit TSelectRoomPictureForm(QWidget* owner = nullptr);
    // Set by the caller: the room whose pictures are listed.
    QString& RoomRecordID = OwnerID;
    void TakeInput(const TSelectRoomPictureInput& input) override { TakeListInput(input); }

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};
