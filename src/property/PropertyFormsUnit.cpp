#include "PropertyFormsUnit.h"

#include "EdificeFormUnit.h"
#include "QZFormRegistry.h"

void RegisterPropertyForms()
{
    RegisterFormOpener(QStringLiteral("EdificeForm"), [](QWidget* owner) { return NewForm<TEdificeForm>(owner); });
}
