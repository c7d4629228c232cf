#include "SelectRoomPictureFormUnit.h"

const TAttachmentKind& RoomPictures()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.ListFormName = QStringLiteral("SelectRoomPictureForm");
        k.ListCaption = QStringLiteral("房产图片资料保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRoomPictureForm");
        k.EditCaption = QStringLiteral("房产图片保存窗口");
        k.ListTable = QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE");
        k.BlobTable = QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE");
        k.OwnerColumn = QStringLiteral("ROOM_RECORD_ID");
        k.IdColumn = QStringLiteral("PICTURE_RECORD_ID");
        k.TitleColumn = QStringLiteral("PICTURE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("PICTURE_ORDER");
        k.BlobColumn = QStringLiteral("PICTURE_SAVE_NAME");
        k.IdPrefix = QStringLiteral("A");
        k.TitleCaption = QStringLiteral("图片名称");
        k.TitleLabel = QStringLiteral("图片名称");
        k.OwnerCaption = QStringLiteral("ROOM_RECORD_ID");
        k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE");
        k.LayoutFormName = QStringLiteral("SelectRoomPictureForm");
        k.Pictures = true;
        k.ViewButtonCaption = QStringLiteral("浏览图片");
        k.ViewerCaption = QStringLiteral("房产图片显示窗口");
        k.Messages = PictureMessages(QStringLiteral("没有房产图片资料"));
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
