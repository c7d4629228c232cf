#include "EmployeeFormsUnit.h"

#include "EmployeeFormUnit.h"
#include "QZFormRegistry.h"

void RegisterEmployeeForms()
{
    RegisterFormOpener(QStringLiteral("EmployeeForm"), [](QWidget* owner) { return NewForm<TEmployeeForm>(owner); });
}
