#pragma once
// The pictures of a region (the project of the browser's selected node): the
// list "房产图片保存浏览窗口" and its edit window "房产图片保存窗口", the
// attachment design of QZAttachmentUnit.h with the region pictures' table.
#include "QZAttachmentUnit.h"

// What the region pictures differ in.
const TAttachmentKind& RegionPictures();

class TEditRegionPictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditRegionPictureForm(QWidget* owner = nullptr);
    // Set by the list: the region of the picture.
    QString& RegionRecordID = OwnerID;
};

class TSelectRegionPictureForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectRegionPictureForm(QWidget* owner = nullptr);
    // Set by the caller: the region whose pictures are listed.
    QString& RegionRecordID = OwnerID;

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};
