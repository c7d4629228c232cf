#include "RoomSaleFormsUnit.h"

#include "PaymentPlanFormsUnit.h"
#include "QZFormRegistry.h"

void RegisterRoomSaleForms()
{
    RegisterPaymentPlanForms();
}
