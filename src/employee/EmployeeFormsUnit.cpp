/*
 * Ties two window names to functions that create the window for a given owner when the name is
 * opened.
 */
#include "EmployeeFormsUnit.h"

#include "EmployeeFormUnit.h"
#include "QZFormRegistry.h"
#include "SetEmployeeFieldFormUnit.h"

void RegisterEmployeeForms()
{
    RegisterFormOpener(QStringLiteral("EmployeeForm"), [](QWidget* owner) { return NewForm<TEmployeeForm>(owner); });
    RegisterFormOpener(QStringLiteral("SetEmployeeFieldForm"), [](QWidget* owner) { return new TSetEmployeeFieldForm(owner); });
}
