/*
 * Ties each returned-room window to the name it is opened by, so that a caller can open one
 * through the form registry, by name and input record, without knowing its class.
 */
#include "ReturnRoomFormsUnit.h"

#include "QZBaseFormUnit.h"
#include "QZFormRegistry.h"
#include "EditReturnRoomFormUnit.h"
#include "SellReturnClientRoomFormUnit.h"
#include "ShowReturnRoomFormUnit.h"

void RegisterReturnRoomForms()
{
    RegisterFormOpener(QStringLiteral("SellReturnClientRoomForm"),
                       [](QWidget* owner) { return NewForm<TSellReturnClientRoomForm>(owner); });
    RegisterFormOpener(TShowReturnRoomInput::FormName, [](QWidget* owner) { return NewForm<TShowReturnRoomForm>(owner); });
    RegisterFormOpener(TEditReturnRoomInput::FormName, [](QWidget* owner) { return NewForm<TEditReturnRoomForm>(owner); });
}
