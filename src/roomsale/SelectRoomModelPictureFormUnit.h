#pragma once
// The pictures of a room model: the list "户型图片资料保存浏览窗口" and its edit
// window "户型图片保存窗口", the attachment design of QZAttachmentUnit.h with
// the model pictures' table. Opened by name with TSelectRoomModelPictureInput.
#include "QZAttachmentUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "RoomAttachmentKindsUnit.h"

class TEditRoomModelPictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditRoomModelPictureForm(QWidget* owner = nullptr);
    // Set by the list: the model of the picture.
    QString& ModelRecordID = OwnerID;
};

class TSelectRoomModelPictureForm : public TQZAttachmentListForm, public IQZFormInput<TSelectRoomModelPictureInput> {
    Q_OBJECT
public:
    explicit TSelectRoomModelPictureForm(QWidget* owner = nullptr);
    // Set by the caller: the model whose pictures are listed.
    QString& ModelRecordID = OwnerID;
    void TakeInput(const TSelectRoomModelPictureInput& input) override { TakeListInput(input); }

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};
