#include "TemplateFormsUnit.h"

#include "QZFormRegistry.h"

void RegisterTemplateForms()
{
}
