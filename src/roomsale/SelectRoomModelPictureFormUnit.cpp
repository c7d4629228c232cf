#include "SelectRoomModelPictureFormUnit.h"

const TAttachmentKind& RoomModelPictures()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = PictureKind(QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"),
                                        QStringLiteral("QZ_MODEL_DETAIL_PICTURE_TABLE"), QStringLiteral("MODEL_RECORD_ID"),
                                        QStringLiteral("没有户型图片资料"));
        k.ListFormName = QStringLiteral("SelectRoomModelPictureForm");
        k.ListCaption = QStringLiteral("户型图片资料保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRoomModelPictureForm");
        k.EditCaption = QStringLiteral("户型图片保存窗口");
        k.LayoutFormName = QStringLiteral("SelectRoomModelPictureForm");
        // The model pictures keep their column layout with the documents' lists.
        k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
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
