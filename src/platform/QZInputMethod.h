#pragma once
// The input methods of the workstation. The program keeps the name of the
// input method last used in a text field as a preference; where the system
// offers no list of installed input methods (Linux) the list is empty and
// switching is left to the desktop.
#include <QList>
#include <QString>

struct TInputMethodInfo {
    QString Name;
    quintptr Layout = 0; // the keyboard layout the input method runs on
};

class IInputMethodSystem {
public:
    virtual ~IInputMethodSystem() = default;
    virtual QList<TInputMethodInfo> Installed() const = 0;
    // The keyboard layout active for this program, 0 when unknown.
    virtual quintptr ActiveLayout() const = 0;
    // Opens the named input method; an empty name selects the default
    // keyboard layout (no input method).
    virtual void Activate(const QString& name) = 0;
};

// The system in force; never null.
IInputMethodSystem& InputMethodSystem();
// Installs a system (not owned); nullptr restores the workstation's own.
void SetInputMethodSystem(IInputMethodSystem* system);

// The names of the installed input methods, in the system's order.
QStringList InstalledInputMethodNames();
// The name of the installed input method that runs on the active layout; the
// last match wins; `fallback` when none matches.
QString ActiveInputMethodName(const QString& fallback);
