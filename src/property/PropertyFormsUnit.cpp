/*
 * Fills the form registry with one opener per property window, each of which creates a new window
 * for the given owner. It has to run before any of these windows is opened by name.
 */
#include "PropertyFormsUnit.h"

#include "ClientAwakeFormUnit.h"
#include "EdificeFormUnit.h"
#include "QZBaseFormUnit.h"
#include "QZFormRegistry.h"
#include "SelectRoomExcelIntoFormUnit.h"
#include "SetPayDatePromptFormUnit.h"
#include "ShowEditRoomAwakeFormUnit.h"

void RegisterPropertyForms()
{
    RegisterFormOpener(QStringLiteral("EdificeForm"), [](QWidget* owner) { return NewForm<TEdificeForm>(owner); });
    // The reminder window of the menu and of the start-up prompt.
    RegisterFormOpener(QStringLiteral("ClientAwakeForm"),
                       [](QWidget* owner) { return NewForm<TClientAwakeForm>(owner); });
    // The name comes from the window's input type, so callers that use this constant cannot drift
    // from the registered name.
    RegisterFormOpener(TShowEditRoomAwakeInput::FormName,
                       [](QWidget* owner) { return NewForm<TShowEditRoomAwakeForm>(owner); });
    RegisterFormOpener(TSetPayDatePromptInput::FormName,
                       [](QWidget* owner) { return new TSetPayDatePromptForm(owner); });
    RegisterFormOpener(TSelectRoomExcelIntoInput::FormName,
                       [](QWidget* owner) { return new TSelectRoomExcelIntoForm(owner); });
}
