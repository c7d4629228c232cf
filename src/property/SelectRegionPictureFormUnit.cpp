#include "SelectRegionPictureFormUnit.h"

const TAttachmentKind& RegionPictures()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.ListFormName = QStringLiteral("SelectRegionPictureForm");
        k.ListCaption = QStringLiteral("房产图片保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRegionPictureForm");
        k.EditCaption = QStringLiteral("房产图片保存窗口");
        k.ListTable = QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE");
        k.BlobTable = QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE");
        k.OwnerColumn = QStringLiteral("REGION_RECORD_ID");
        k.IdColumn = QStringLiteral("PICTURE_RECORD_ID");
        k.TitleColumn = QStringLiteral("PICTURE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("PICTURE_ORDER");
        k.BlobColumn = QStringLiteral("PICTURE_SAVE_NAME");
        k.IdPrefix = QStringLiteral("A");
        k.TitleCaption = QStringLiteral("图片名称");
        k.TitleLabel = QStringLiteral("图片名称");
        k.OwnerCaption = QStringLiteral("REGION_RECORD_ID");
        k.OrderDigits = 4;
        k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE");
        k.LayoutFormName = QStringLiteral("SelectRegionPictureForm");
        k.Pictures = true;
        k.ViewButtonCaption = QStringLiteral("浏览图片");
        k.ViewerCaption = QStringLiteral("图片显示窗口");
        k.CheckStoredBeforeViewer = true;
        k.Messages = PictureMessages(QStringLiteral("没有图片资料"));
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
