/*
 * Ties the shared attachment list and edit windows to RoomFiles() and makes the list open the
 * matching edit window.
 */
#include "SelectRoomFileFormUnit.h"

TEditRoomFileForm::TEditRoomFileForm(QWidget* owner) : TQZAttachmentEditForm(RoomFiles(), owner) {}

TSelectRoomFileForm::TSelectRoomFileForm(QWidget* owner) : TQZAttachmentListForm(RoomFiles(), owner) {}

TQZFormPtr<TQZAttachmentEditForm> TSelectRoomFileForm::NewEditForm()
{
    return MakeForm<TEditRoomFileForm>(this);
}
