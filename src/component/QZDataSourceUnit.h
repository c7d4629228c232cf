#pragma once
// TQZDataSource: the data source of every data-bound window. Whenever the
// state of its data set changes it switches the window's command buttons
// between the browse set and the edit set, filtered by the user's rights, and
// dresses the framework controls of the window for browsing (read-only,
// browse colour) or editing (writable, edit colour, focus colour), steered by
// the controls' tags.
//
// The controls are recognised by their class names (TQZDBEdit, TQZComboEdit,
// TQZNDBGrid, ...) and reached through a dresser: by default it uses the
// controls' properties "ReadOnly", "Color", "ExitColor", "ColorOnFocus",
// "ButtonEnabled" and "TabStop" when they have them (a line edit's own
// read-only switch otherwise); the control library installs its own.
#include "QZDataLink.h"

#include <QPointer>
#include <QWidget>
#include <functional>

struct TQZControlDresser {
    std::function<void(QObject* control, bool readOnly)> SetReadOnly;
    std::function<void(QObject* control, quint32 color, quint32 exitColor, quint32 colorOnFocus)> SetColors;
    // The control's colour only (the focus colour of the query's ActiveControl).
    std::function<void(QObject* control, quint32 color)> SetColor;
    std::function<void(QObject* control, bool enabled)> SetButtonEnabled;
    std::function<void(QObject* control, bool tabStop)> SetTabStop;
};
// Replaces the parts of the dresser that are set in `dresser`.
void SetControlDresser(const TQZControlDresser& dresser);
const TQZControlDresser& ControlDresser();

class TQZDataSource : public TQZBaseDataSource {
    Q_OBJECT
public:
    // The owner is the form whose controls are dressed.
    explicit TQZDataSource(QObject* owner = nullptr);

    bool ActiveColor = false;
    quint32 BrowseColor = 0xE2FCF8;
    quint32 EditColor = 0xFFFFFF;
    quint32 ColorOnFocus = 0;
    bool RightAdd = true;
    bool RightEdit = true;
    bool RightPrint = true;
    bool RightCheck = true;
    bool RightDelete = true;
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;

    QPointer<QWidget> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonOther, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast;
    QPointer<QWidget> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Prior, Button_Next,
        Button_First, Button_Last, Button_Check, Button_Print, Button_Save, Button_Cancel, Button_Close;
    QPointer<QWidget> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;

    void SetColorOnFocus(quint32 color) { ColorOnFocus = color; }
    void SetBrowseColor(quint32 color) { BrowseColor = color; }
    void SetEditColor(quint32 color) { EditColor = color; }
    void SetActiveColor(bool on) { ActiveColor = on; }

    // Installs DataStateChange as the state-change handler once (keeping the
    // window's handler, which it calls) and runs it at once.
    void HookStateChange();
    bool Hooked() const { return m_hooked; }
    void DataStateChange(QObject* sender);
    // Switches off every linked button the user's rights forbid.
    void ApplyRights();
    // Dresses the form's controls for the current state.
    void UpdateControls();

private:
    QObject* m_form = nullptr;
    TStateEvent m_savedStateChange;
    bool m_hooked = false;
};
