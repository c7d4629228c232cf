/*
 * Ties one form name to a lambda that builds that form.
 */
#include "ClientFormsUnit.h"

#include "QZFormRegistry.h"
#include "SeeClientRoomFormUnit.h"

void RegisterClientForms()
{
    RegisterFormOpener(QStringLiteral("SeeClientRoomForm"), [](QWidget* owner) { return NewForm<TSeeClientRoomForm>(owner); });
}
