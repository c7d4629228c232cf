#include "RoomSaleFormsUnit.h"

#include "QZFormRegistry.h"

void RegisterRoomSaleForms()
{
}
