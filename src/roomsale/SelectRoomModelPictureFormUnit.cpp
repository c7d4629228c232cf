#include "SelectRoomModelPictureFormUnit.h"

const TAttachmentKind& RoomModelPictures()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.ListFormName = QStringLiteral("SelectRoomModelPictureForm");
        k.ListCaption = QStringLiteral("户型图片资料保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRoomModelPictureForm");
        k.EditCaption = QStringLiteral("户型图片保存窗口");
        k.ListTable = QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE");
        k.BlobTable = QStringLiteral("QZ_MODEL_DETAIL_PICTURE_TABLE");
        k.OwnerColumn = QStringLiteral("MODEL_RECORD_ID");
        k.IdColumn = QStringLiteral("PICTURE_RECORD_ID");
        k.TitleColumn = QStringLiteral("PICTURE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("PICTURE_ORDER");
        k.BlobColumn = QStringLiteral("PICTURE_SAVE_NAME");
        k.IdPrefix = QStringLiteral("A");
        k.TitleCaption = QStringLiteral("图片名称");
        k.TitleLabel = QStringLiteral("图片名称");
        k.OwnerCaption = QStringLiteral("MODEL_RECORD_ID");
        // The model pictures keep their layout with the documents' lists.
        k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
        k.LayoutFormName = QStringLiteral("SelectRoomModelPictureForm");
        k.Pictures = true;
        k.ViewButtonCaption = QStringLiteral("浏览图片");
        k.ViewerCaption = QStringLiteral("图片显示窗口");
        k.Messages = PictureMessages(QStringLiteral("没有户型图片资料"));
        return k;
    }();
    return kind;
}

TEditRoomModelPictureForm::TEditRoomModelPictureForm(QWidget* owner) : TQZAttachmentEditForm(RoomModelPictures(), owner)
{
}

TSelectRoomModelPictureForm::TSelectRoomModelPictureForm(QWidget* owner)
    : TQZAttachmentListForm(RoomModelPictures(), owner)
{
}

TQZFormPtr<TQZAttachmentEditForm> TSelectRoomModelPictureForm::NewEditForm()
{
    return MakeForm<TEditRoomModelPictureForm>(this);
}
