/*
 * Ties the shared attachment list and edit windows to RoomPictures(), with the list creating the
 * edit window for room pictures.
 */
#include "SelectRoomPictureFormUnit.h"

TEditRoomPictureForm::TEditRoomPictureForm(QWidget* owner) : TQZAttachmentEditForm(RoomPictures(), owner) {}

TSelectRoomPictureForm::TSelectRoomPictureForm(QWidget* owner) : TQZAttachmentListForm(RoomPictures(), owner) {}

TQZFormPtr<TQZAttachmentEditForm> TSelectRoomPictureForm::NewEditForm()
{
    return MakeForm<TEditRoomPictureForm>(this);
}
