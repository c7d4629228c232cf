#pragma once
// The documents of a room: the list "房产电子文档保存浏览窗口" and its edit
// window "房产电子文档保存窗口", the attachment design of QZAttachmentUnit.h with
// the room documents' table. Opened by name with TSelectRoomFileInput.
#include "QZAttachmentUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "RoomAttachmentKindsUnit.h"

class TEditRoomFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditRoomFileForm(QWidget* owner = nullptr);
    // Set by the list: the room of the document.
    QString& RoomRecordID = OwnerID;
};

class TSelectRoomFileForm : public TQZAttachmentListForm, public IQZFormInput<TSelectRoomFileInput> {
    Q_OBJECT
public:
    explicit TSelectRoomFileForm(QWidget* owner = nullptr);
    // Set by the caller: the room whose documents are listed.
    QString& RoomRecordID = OwnerID;
    void TakeInput(const TSelectRoomFileInput& input) override { TakeListInput(input); }

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};
