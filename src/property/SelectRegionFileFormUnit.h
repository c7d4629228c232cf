#pragma once
// The documents of a region (the project of the browser's selected node): the
// list "房产电子文档保存浏览窗口" and its edit window "房产电子文档保存窗口", the
// attachment design of QZAttachmentUnit.h with the region documents' table.
#include "QZAttachmentUnit.h"

// What the region documents differ in.
const TAttachmentKind& RegionFiles();

class TEditRegionFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditRegionFileForm(QWidget* owner = nullptr);
    // Set by the list: the region of the document.
    QString& RegionRecordID = OwnerID;
};

class TSelectRegionFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectRegionFileForm(QWidget* owner = nullptr);
    // Set by the caller: the region whose documents are listed.
    QString& RegionRecordID = OwnerID;

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};
