#include "PropertyFormsUnit.h"

#include "QZFormRegistry.h"
#include "SelectRoomExcelIntoFormUnit.h"

void RegisterPropertyForms()
{
    RegisterFormOpener(TSelectRoomExcelIntoInput::FormName,
                       [](QWidget* owner) { return new TSelectRoomExcelIntoForm(owner); });
}
