#include "ClientFormsUnit.h"
#include "ClientFieldFormsUnit.h"
#include "EmployeeFormsUnit.h"
#include "PropertyFormsUnit.h"
#include "QZStartupUnit.h"
#include "ReturnRoomFormsUnit.h"
#include "RoomSaleFormsUnit.h"
#include "RoomViewFormsUnit.h"
#include "SalesReportFormsUnit.h"
#include "TemplateFormsUnit.h"

int main(int argc, char* argv[])
{
    // The shell opens the windows of the later folders by name; they are made
    // known here, where every folder is linked.
    RegisterTemplateForms();
    RegisterPropertyForms();
    RegisterRoomSaleForms();
    RegisterRoomViewForms();
    RegisterSalesReportForms();
    RegisterClientForms();
    RegisterReturnRoomForms();
    RegisterClientLayoutForms();
    RegisterEmployeeForms();
    return QZRunProgram(argc, argv);
}
