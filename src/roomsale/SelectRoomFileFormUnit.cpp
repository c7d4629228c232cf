#include "SelectRoomFileFormUnit.h"

const TAttachmentKind& RoomFiles()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.ListFormName = QStringLiteral("SelectRoomFileForm");
        k.ListCaption = QStringLiteral("房产电子文档保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRoomFileForm");
        k.EditCaption = QStringLiteral("房产电子文档保存窗口");
        k.ListTable = QStringLiteral("QZ_ROOM_MASTER_FILE_TABLE");
        k.BlobTable = QStringLiteral("QZ_ROOM_DETAIL_FILE_TABLE");
        k.OwnerColumn = QStringLiteral("ROOM_RECORD_ID");
        k.IdColumn = QStringLiteral("FILE_RECORD_ID");
        k.TitleColumn = QStringLiteral("FILE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("FILE_ORDER");
        k.BlobColumn = QStringLiteral("FILE_SAVE_NAME");
        k.IdPrefix = QStringLiteral("A");
        k.TitleCaption = QStringLiteral("文档题目");
        k.TitleLabel = QStringLiteral("文件名称");
        k.OwnerCaption = QStringLiteral("ROOM_RECORD_ID");
        // The list is still in the order of the numbers; the grid does not show them.
        k.OrderShown = false;
        k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
        k.LayoutFormName = QStringLiteral("SelectRoomFileForm");
        k.ViewButtonCaption = QStringLiteral("浏览电子文档");
        k.Messages = DocumentMessages(QStringLiteral("没有房产电子文档资料"));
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
