#include "SalesReportFormsUnit.h"

#include "QZFormRegistry.h"

void RegisterSalesReportForms()
{
}
