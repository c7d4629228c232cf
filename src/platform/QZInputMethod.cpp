/*
 * Keeps one replaceable pointer to the input method system in force and answers the name queries
 * through it, falling back to a built-in system that reports nothing.
 */
#include "QZInputMethod.h"

namespace {
// No system list of input methods on this platform: nothing is installed,
// nothing is active, and activating does nothing.
class TNoInputMethods final : public IInputMethodSystem {
public:
    QList<TInputMethodInfo> Installed() const override { return {}; }
    quintptr ActiveLayout() const override { return 0; }
    void Activate(const QString&) override {}
};

TNoInputMethods& Native()
{
    static TNoInputMethods system;
    return system;
}

IInputMethodSystem*& Current()
{
    static IInputMethodSystem* system = nullptr;
    return system;
}
} // namespace

// The pointer is read at each call, so a replacement takes effect at once; an installed system
// must outlive its use here.
IInputMethodSystem& InputMethodSystem() { return Current() ? *Current() : Native(); }

void SetInputMethodSystem(IInputMethodSystem* system) { Current() = system; }

QStringList InstalledInputMethodNames()
{
    QStringList names;
    for (const TInputMethodInfo& info : InputMethodSystem().Installed())
        names << info.Name;
    return names;
}

QString ActiveInputMethodName(const QString& fallback)
{
    const quintptr active = InputMethodSystem().ActiveLayout();
    QString name = fallback;
    // With an empty list the loop never runs and the fallback is returned.
    for (const TInputMethodInfo& info : InputMethodSystem().Installed())
        if (info.Layout == active)
            name = info.Name;
    return name;
}
