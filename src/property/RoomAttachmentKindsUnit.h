#pragma once
// What the pictures and documents of rooms and the pictures of room models
// differ in, on the attachment design of QZAttachmentUnit.h. Their windows
// live with the room windows; the tables stand here because deleting a room,
// a model or a whole project removes these attachments too.
#include "QZAttachmentUnit.h"

const TAttachmentKind& RoomPictures();
const TAttachmentKind& RoomFiles();
const TAttachmentKind& RoomModelPictures();
