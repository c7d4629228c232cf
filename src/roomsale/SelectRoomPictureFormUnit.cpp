#include "SelectRoomPictureFormUnit.h"

const TAttachmentKind& RoomPictures()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = PictureKind(QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"),
                                        QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE"), QStringLiteral("ROOM_RECORD_ID"),
                                        QStringLiteral("没有房产图片资料"));
        k.ListFormName = QStringLiteral("SelectRoomPictureForm");
        k.ListCaption = QStringLiteral("房产图片资料保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRoomPictureForm");
        k.EditCaption = QStringLiteral("房产图片保存窗口");
        k.LayoutFormName = QStringLiteral("SelectRoomPictureForm");
        k.ViewerCaption = QStringLiteral("房产图片显示窗口");
        return k;
    }();
    return kind;
}

TEditRoomPictureForm::TEditRoomPictureForm(QWidget* owner) : TQZAttachmentEditForm(RoomPictures(), owner) {}

TSelectRoomPictureForm::TSelectRoomPictureForm(QWidget* owner) : TQZAttachmentListForm(RoomPictures(), owner) {}

TQZFormPtr<TQZAttachmentEditForm> TSelectRoomPictureForm::NewEditForm()
{
    return MakeForm<TEditRoomPictureForm>(this);
}
