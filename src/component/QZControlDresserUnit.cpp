/*
 * Installs callbacks that recognise this library's controls by their run-time type and pass other
 * objects on to the callbacks installed before. The result is a chain, so several libraries can
 * each serve their own controls.
 */
#include "QZControlDresserUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZLookupUnit.h"

void EnsureControlDresser()
{
    // A second pass would take this unit's own callbacks as the previous ones and lengthen the
    // chain.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Captured by value in each callback, so it outlives its replacement below.
    const TQZControlDresser previous = ControlDresser();
    TQZControlDresser own;
    own.SetReadOnly = [previous](QObject* o, bool on) {
        // This cast also catches the combo edits, which derive from TQZEditBase; SetReadOnly() is
        // virtual there.
        if (auto* edit = qobject_cast<TQZEditBase*>(o))
            edit->SetReadOnly(on);
        else if (auto* combo = qobject_cast<TQZDBComboBox*>(o))
            combo->SetReadOnly(on);
        else if (auto* list = qobject_cast<TQZDBLookupListBox*>(o))
            list->SetReadOnly(on);
        else if (auto* lookup = qobject_cast<TQZDBLookupComboBox*>(o))
            lookup->SetReadOnly(on);
        else if (previous.SetReadOnly)
            previous.SetReadOnly(o, on);
    };
    own.SetColors = [previous](QObject* o, quint32 color, quint32 exitColor, quint32 focus) {
        // A false result means the object was not handled here.
        if (!SetControlColors(o, color, exitColor, focus) && previous.SetColors)
            previous.SetColors(o, color, exitColor, focus);
    };
    own.SetColor = [previous](QObject* o, quint32 color) {
        if (TQZColorControl* c = ColorControlOf(o))
            c->SetColor(color);
        else if (previous.SetColor)
            previous.SetColor(o, color);
    };
    own.SetButtonEnabled = [previous](QObject* o, bool on) {
        if (auto* combo = qobject_cast<TQZCustomComboEdit*>(o))
            combo->SetButtonEnabled(on);
        else if (previous.SetButtonEnabled)
            previous.SetButtonEnabled(o, on);
    };
    SetControlDresser(own);
}
