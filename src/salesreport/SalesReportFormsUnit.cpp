/*
 * Gives the form registry one opener for each report or chart window, keyed by the window's name.
 * An opener is a small function that creates its window under the owner it is given, so
 * registering creates no window. RegisterSalesReportForms therefore has to run before the first of
 * these windows is opened by name.
 */
#include "SalesReportFormsUnit.h"

#include "PayCommissionMoneyFormUnit.h"
#include "PayCommissionMoneySumFormUnit.h"
#include "QZFormRegistry.h"
#include "SellClientOughtMoneyFormUnit.h"
#include "SellClientOughtMoneySumFormUnit.h"
#include "SellCommissionMoneyFormUnit.h"
#include "SellCommissionSumFormUnit.h"
#include "SellRoomEmployeeMoneyFormUnit.h"
#include "SellRoomEmployeeMoneySumFormUnit.h"
#include "SellRoomMoneyFormUnit.h"
#include "SellRoomMoneySumFormUnit.h"
#include "SellRoomPictureFormUnit.h"
#include "SellRoomSumFormUnit.h"
#include "SellRoomSumPictureFormUnit.h"

// A new window needs its header included above and an entry here. The name is the only link to the
// callers, so the compiler does not notice a misspelt one. Drill-down windows such as
// TShowPayCommissionMoneyForm have no entry, as their statistics window makes them directly with
// MakeForm.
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
    RegisterFormOpener(QStringLiteral("SellRoomSumForm"), [](QWidget* owner) { return NewForm<TSellRoomSumForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellCommissionMoneyForm"),
                       [](QWidget* owner) { return NewForm<TSellCommissionMoneyForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellCommissionSumForm"),
                       [](QWidget* owner) { return NewForm<TSellCommissionSumForm>(owner); });
    RegisterFormOpener(QStringLiteral("PayCommissionMoneyForm"),
                       [](QWidget* owner) { return NewForm<TPayCommissionMoneyForm>(owner); });
    // The key is the same text that DefineReport of this window sets as FormName, which becomes
    // the window's object name.
    RegisterFormOpener(QStringLiteral("PayCommissionMoneySumForm"),
                       [](QWidget* owner) { return NewForm<TPayCommissionMoneySumForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellRoomEmployeeMoneyForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomEmployeeMoneyForm>(owner); });
    RegisterFormOpener(QStringLiteral("SellRoomEmployeeMoneySumForm"),
                       [](QWidget* owner) { return NewForm<TSellRoomEmployeeMoneySumForm>(owner); });
}
