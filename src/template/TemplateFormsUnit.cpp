#include "TemplateFormsUnit.h"

#include "QZFormRegistry.h"
#include "SelectPrintTableFormUnit.h"

void RegisterTemplateForms()
{
    RegisterFormOpener(TSelectPrintTableInput::FormName,
                       [](QWidget* owner) { return NewForm<TSelectPrintTableForm>(owner); });
}
