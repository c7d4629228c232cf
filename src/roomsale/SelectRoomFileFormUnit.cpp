#include "SelectRoomFileFormUnit.h"

const TAttachmentKind& RoomFiles()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = DocumentKind(QStringLiteral("QZ_ROOM_MASTER_FILE_TABLE"),
                                         QStringLiteral("QZ_ROOM_DETAIL_FILE_TABLE"), QStringLiteral("ROOM_RECORD_ID"),
                                         QStringLiteral("没有房产电子文档资料"));
        k.ListFormName = QStringLiteral("SelectRoomFileForm");
        k.ListCaption = QStringLiteral("房产电子文档保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRoomFileForm");
        k.EditCaption = QStringLiteral("房产电子文档保存窗口");
        k.LayoutFormName = QStringLiteral("SelectRoomFileForm");
        // The list is still in the order of the numbers; the grid does not show them.
        k.OrderShown = false;
        return k;
    }();
    return kind;
}

TEditRoomFileForm::TEditRoomFileForm(QWidget* owner) : TQZAttachmentEditForm(RoomFiles(), owner) {}

TSelectRoomFileForm::TSelectRoomFileForm(QWidget* owner) : TQZAttachmentListForm(RoomFiles(), owner) {}

TQZFormPtr<TQZAttachmentEditForm> TSelectRoomFileForm::NewEditForm()
{
    return MakeForm<TEditRoomFileForm>(this);
}
