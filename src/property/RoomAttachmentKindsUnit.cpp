/*
 * Builds three descriptions of picture and document attachments and hands out references to them.
 * Each starts from PictureKind or DocumentKind, given two tables, the owner's key column and the
 * text for an empty list, and then gets its window names and captions. Room deletes take their
 * tables and columns from the first two, so a table name changed here also changes what a delete
 * reaches.
 */
#include "RoomAttachmentKindsUnit.h"

const TAttachmentKind& RoomPictures()
{
    // The lambda runs at the first call and C++ runs it once even when threads race for it. Later
    // calls return the same object, so a caller may keep the reference or its address.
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

const TAttachmentKind& RoomModelPictures()
{
    // These rows hang on MODEL_RECORD_ID, not on a room. The room deletes loop over RoomPictures
    // and RoomFiles and so leave the model pictures alone.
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
