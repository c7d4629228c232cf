#include "RoomViewFormsUnit.h"

#include "QZFormRegistry.h"

void RegisterRoomViewForms()
{
}
