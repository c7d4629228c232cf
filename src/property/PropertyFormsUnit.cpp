#include "PropertyFormsUnit.h"

#include "QZFormRegistry.h"

void RegisterPropertyForms()
{
}
