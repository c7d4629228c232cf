#include "SalesReportFormsUnit.h"

#include "QZFormRegistry.h"
#include "SellClientOughtMoneyFormUnit.h"
#include "SellClientOughtMoneySumFormUnit.h"
#include "SellRoomMoneyFormUnit.h"
#include "SellRoomMoneySumFormUnit.h"
#include "SellRoomPictureFormUnit.h"
#include "SellRoomSumPictureFormUnit.h"

void RegisterSalesReportForms()
{
    RegisterFormOpener(QStringLiteral("SellRoomMoneyForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomMoneyForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellRoomMoneySumForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomMoneySumForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellRoomSumPictureForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomSumPictureForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellClientOughtMoneyForm"),
                       [](QWidget* owner) { return NewForm<TSellClientOughtMoneyForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellClientOughtMoneySumForm"),
                       [](QWidget* owner) { return NewForm<TSellClientOughtMoneySumForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellRoomPictureForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomPictureForm>(owner); });
}
