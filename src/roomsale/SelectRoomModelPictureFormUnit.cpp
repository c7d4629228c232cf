/*
 * Ties the shared attachment list and edit windows to RoomModelPictures(), so that the list of
 * model pictures opens its own edit window.
 */
#include "SelectRoomModelPictureFormUnit.h"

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
