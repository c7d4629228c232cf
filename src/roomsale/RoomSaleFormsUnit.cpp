#include "RoomSaleFormsUnit.h"

#include "QZFormRegistry.h"
#include "SelectClientRoomPertainRoomFormUnit.h"
#include "SelectOughtIntoMneyEditFormUnit.h"
#include "SelectRoomClientCommissionFormUnit.h"
#include "SelectRoomClientCommissionPayMoneyFormUnit.h"
#include "SelectRoomEmployeeMoneyFormUnit.h"
#include "SelectRoomIntoMneyEditFormUnit.h"

void RegisterRoomSaleForms()
{
    RegisterFormOpener(TSelectRoomIntoMneyEditInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectRoomIntoMneyEditForm>(owner); });
    RegisterFormOpener(TSelectOughtIntoMneyEditInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectOughtIntoMneyEditForm>(owner); });
    RegisterFormOpener(TSelectOughtIntoMneyShowInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectOughtIntoMneyShowForm>(owner); });
    RegisterFormOpener(TSelectRoomClientCommissionInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectRoomClientCommissionForm>(owner); });
    RegisterFormOpener(TSelectRoomClientCommissionPayMoneyInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectRoomClientCommissionPayMoneyForm>(owner); });
    RegisterFormOpener(TSelectClientRoomPertainRoomInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectClientRoomPertainRoomForm>(owner); });
    RegisterFormOpener(TSelectClientRoomPertainFacilityInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectClientRoomPertainFacilityForm>(owner); });
    RegisterFormOpener(TSelectRoomEmployeeMoneyInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectRoomEmployeeMoneyForm>(owner); });
    RegisterFormOpener(TShowRoomEmployeeMoneyInput::FormName,
                       [](QWidget* owner) { return NewForm<TShowRoomEmployeeMoneyForm>(owner); });
}
