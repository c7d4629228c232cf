#include "SalesReportFormsUnit.h"

#include "QZFormRegistry.h"
#include "SellRoomMoneyFormUnit.h"
#include "SellRoomMoneySumFormUnit.h"

void RegisterSalesReportForms()
{
    RegisterFormOpener(QStringLiteral("SellRoomMoneyForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomMoneyForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellRoomMoneySumForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomMoneySumForm>(owner); });
}
