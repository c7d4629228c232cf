/*
 * Binds two form names to functions that create the matching window, so an opener needs only the
 * name.
 */
#include "RoomViewFormsUnit.h"

#include "QZFormRegistry.h"
#include "ShowEditRoomFormUnit.h"
#include "ShowRoomFormUnit.h"

void RegisterRoomViewForms()
{
    RegisterFormOpener(TShowRoomInput::FormName, [](QWidget* owner) { return NewForm<TShowRoomForm>(owner); });
    RegisterFormOpener(TShowEditRoomInput::FormName, [](QWidget* owner) { return NewForm<TShowEditRoomForm>(owner); });
}
