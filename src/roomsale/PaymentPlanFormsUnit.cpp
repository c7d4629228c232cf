/*
 * Links window names to functions that create the windows, so that code knowing just a name can
 * open one. Nothing is created at registration: an opener makes its form through NewForm when it
 * is called, for the owner it is given. Registration therefore has to come before the first
 * opening by name.
 */
#include "PaymentPlanFormsUnit.h"

#include "ClientOughtPlanFormUnit.h"
#include "MoneyAccrualCalculateFormUnit.h"
#include "QZFormRegistry.h"
#include "ShowClientOughtChargeItemFormUnit.h"

void RegisterPaymentPlanForms()
{
    RegisterFormOpener(TSelectClientOughtChargeItemEditInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectClientOughtChargeItemEditForm>(owner); });
    RegisterFormOpener(TSelectClientOughtChargeItemInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectClientOughtChargeItemForm>(owner); });
    RegisterFormOpener(TShowClientOughtChargeItemInput::FormName,
                       [](QWidget* owner) { return NewForm<TShowClientOughtChargeItemForm>(owner); });
    // A child window of the main window (its menu opens it by this name).
    RegisterFormOpener(QStringLiteral("MoneyAccrualCalculateForm"),
                       [](QWidget* owner) { return NewForm<TMoneyAccrualCalculateForm>(owner); });
}
