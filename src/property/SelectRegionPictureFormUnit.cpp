/*
 * Sets up the list and edit windows for region pictures: one TAttachmentKind names the tables, key
 * column and captions, and both base constructors receive it. NewEditForm gives the list the edit
 * form of the same kind.
 */
#include "SelectRegionPictureFormUnit.h"

const TAttachmentKind& RegionPictures()
{
    // Filled once by the lambda on the first call, then shared; the const reference keeps callers
    // from changing it for both windows.
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = PictureKind(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"),
                                        QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"),
                                        QStringLiteral("REGION_RECORD_ID"), QStringLiteral("没有图片资料"));
        k.ListFormName = QStringLiteral("SelectRegionPictureForm");
        k.ListCaption = QStringLiteral("房产图片保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRegionPictureForm");
        k.EditCaption = QStringLiteral("房产图片保存窗口");
        k.LayoutFormName = QStringLiteral("SelectRegionPictureForm");
        k.CheckStoredBeforeViewer = true;
        return k;
    }();
    return kind;
}

TEditRegionPictureForm::TEditRegionPictureForm(QWidget* owner) : TQZAttachmentEditForm(RegionPictures(), owner) {}

TSelectRegionPictureForm::TSelectRegionPictureForm(QWidget* owner) : TQZAttachmentListForm(RegionPictures(), owner) {}

TQZFormPtr<TQZAttachmentEditForm> TSelectRegionPictureForm::NewEditForm()
{
    return MakeForm<TEditRegionPictureForm>(this);
}
