#include "ClientFormsUnit.h"

#include "EditClientDemandFormUnit.h"
#include "QZFormRegistry.h"
#include "SeeClientRoomFormUnit.h"

void RegisterClientForms()
{
    RegisterFormOpener(QStringLiteral("SeeClientRoomForm"), [](QWidget* owner) { return NewForm<TSeeClientRoomForm>(owner); });
    RegisterFormOpener(TEditClientDemandInput::FormName,
                       [](QWidget* owner) { return NewForm<TEditClientDemandForm>(owner); });
}
