#include "PropertyFormsUnit.h"

#include "ClientAwakeFormUnit.h"
#include "QZBaseFormUnit.h"
#include "QZFormRegistry.h"

void RegisterPropertyForms()
{
    // The reminder window of the menu and of the start-up prompt.
    RegisterFormOpener(QStringLiteral("ClientAwakeForm"),
                       [](QWidget* owner) { return NewForm<TClientAwakeForm>(owner); });
}
