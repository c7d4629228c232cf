#include "RoomSaleFormsUnit.h"

#include "PaymentPlanFormsUnit.h"
#include "EditContractCompanyFormUnit.h"
#include "EditContractRoomFormUnit.h"
#include "QZFormRegistry.h"
#include "RoomModelEditFormUnit.h"
#include "SelectRoomFileFormUnit.h"
#include "SelectRoomModelPictureFormUnit.h"
#include "SelectRoomPictureFormUnit.h"
#include "ShowPictureFormUnit.h"

void RegisterRoomSaleForms()
{
    RegisterFormOpener(TShowPictureInput::FormName, [](QWidget* owner) { return NewForm<TShowPictureForm>(owner); });
    RegisterFormOpener(TRoomModelEditInput::FormName, [](QWidget* owner) { return NewForm<TRoomModelEditForm>(owner); });
    RegisterFormOpener(TSelectRoomPictureInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectRoomPictureForm>(owner); });
    RegisterFormOpener(TSelectRoomFileInput::FormName, [](QWidget* owner) { return NewForm<TSelectRoomFileForm>(owner); });
    RegisterFormOpener(TSelectRoomModelPictureInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectRoomModelPictureForm>(owner); });
    RegisterFormOpener(TEditContractRoomInput::FormName,
                       [](QWidget* owner) { return NewForm<TEditContractRoomForm>(owner); });
    RegisterFormOpener(TEditContractCompanyInput::FormName,
                       [](QWidget* owner) { return NewForm<TEditContractCompanyForm>(owner); });
    RegisterPaymentPlanForms();
}
