/*
 * Keeps a window's buttons and controls in step with the state of its data set. HookStateChange
 * puts DataStateChange in front of the window's own handler; from then on a change of state
 * dresses the controls, switches the buttons, narrows them by the user's rights and last calls the
 * saved handler. Controls are found below the owner, sorted by class name into a TKind, and
 * steered by their tag together with the master and detail flags. Changes of look go through one
 * dresser shared by the whole program, whose parts SetControlDresser can replace.
 */
#include "QZDataSourceUnit.h"

#include "QZSessionUnit.h"
#include "QZTag.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

namespace {

bool HasMetaProperty(const QObject* o, const char* name) { return o->metaObject()->indexOfProperty(name) >= 0; }

// A declared "ReadOnly" property wins over the Qt setter, so a control with its own read-only
// handling is not bypassed. For an object that has neither, setProperty just stores a dynamic
// property.
void DefaultReadOnly(QObject* o, bool on)
{
    if (HasMetaProperty(o, "ReadOnly"))
        o->setProperty("ReadOnly", on);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setReadOnly(on);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(o))
        p->setReadOnly(on);
    else if (auto* t = qobject_cast<QTextEdit*>(o))
        t->setReadOnly(on);
    else
        o->setProperty("ReadOnly", on);
}

// On a control without a declared "Color" the three properties are stored as dynamic ones and
// paint nothing, so the background of such a widget is set through its palette.
void DefaultColors(QObject* o, quint32 color, quint32 exitColor, quint32 focus)
{
    const bool own = HasMetaProperty(o, "Color");
    o->setProperty("Color", color);
    o->setProperty("ExitColor", exitColor);
    o->setProperty("ColorOnFocus", focus);
    if (!own)
        if (auto* w = qobject_cast<QWidget*>(o)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, TColorToQColor(color));
            w->setPalette(p);
        }
}

void DefaultColor(QObject* o, quint32 color)
{
    const bool own = HasMetaProperty(o, "Color");
    o->setProperty("Color", color);
    if (!own)
        if (auto* w = qobject_cast<QWidget*>(o)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, TColorToQColor(color));
            w->setPalette(p);
        }
}

void DefaultButton(QObject* o, bool on) { o->setProperty("ButtonEnabled", on); }

// ClickFocus takes the control out of the Tab order but still lets a mouse click focus it.
void DefaultTabStop(QObject* o, bool on)
{
    if (HasMetaProperty(o, "TabStop"))
        o->setProperty("TabStop", on);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// Built on first use, so SetControlDresser can be called even while other static objects are still
// being initialised.
TQZControlDresser& Dresser()
{
    static TQZControlDresser d{DefaultReadOnly, DefaultColors, DefaultColor, DefaultButton, DefaultTabStop};
    return d;
}

enum class TKind {
    None,
    Grid,
    Edit,          // TQZEdit, TQZDBEdit, TQZDBComboBox
    DBEdit,        // TQZDBEdit (the tag 2, 3 and 4 rules)
    ComboEdit,     // TQZComboEdit
    DBComboEdit,   // TQZDBComboEdit
    LComboEdit,    // TQZLComboEdit
    LDBComboEdit,  // TQZLDBComboEdit
    LookupList,    // TQZDBLookupListBox
    LookupCombo,   // TQZDBLookupComboBox
    ListOrCombo    // TQZListBox, TQZComboBox
};

// Walks from the object's own class up through its bases, so a class derived from TQZDBEdit gets
// the DBEdit kind unless it is listed itself. The nearest listed class decides.
TKind KindOf(const QObject* o)
{
    static const QHash<QString, TKind> known{
        {QStringLiteral("TQZDBGrid"), TKind::Grid},
        {QStringLiteral("TQZNDBGrid"), TKind::Grid},
        {QStringLiteral("TQZEdit"), TKind::Edit},
        {QStringLiteral("TQZDBEdit"), TKind::DBEdit},
        {QStringLiteral("TQZDBComboBox"), TKind::Edit},
        {QStringLiteral("TQZComboEdit"), TKind::ComboEdit},
        {QStringLiteral("TQZDBComboEdit"), TKind::DBComboEdit},
        {QStringLiteral("TQZLComboEdit"), TKind::LComboEdit},
        {QStringLiteral("TQZLDBComboEdit"), TKind::LDBComboEdit},
        {QStringLiteral("TQZDBLookupListBox"), TKind::LookupList},
        {QStringLiteral("TQZDBLookupComboBox"), TKind::LookupCombo},
        {QStringLiteral("TQZListBox"), TKind::ListOrCombo},
        {QStringLiteral("TQZComboBox"), TKind::ListOrCombo},
    };
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass()) {
        const auto it = known.constFind(QString::fromLatin1(m->className()));
        if (it != known.constEnd())
            return *it;
    }
    return TKind::None;
}

// Linked buttons are optional: an unset or destroyed one arrives here as null.
void Enable(QWidget* w, bool on)
{
    if (w)
        w->setEnabled(on);
}

} // namespace

// Empty parts are skipped, so the five functions stay callable and UpdateControls can use them
// without testing. A later call replaces just the parts it brings.
void SetControlDresser(const TQZControlDresser& dresser)
{
    TQZControlDresser& d = Dresser();
    if (dresser.SetReadOnly)
        d.SetReadOnly = dresser.SetReadOnly;
    if (dresser.SetColors)
        d.SetColors = dresser.SetColors;
    if (dresser.SetColor)
        d.SetColor = dresser.SetColor;
    if (dresser.SetButtonEnabled)
        d.SetButtonEnabled = dresser.SetButtonEnabled;
    if (dresser.SetTabStop)
        d.SetTabStop = dresser.SetTabStop;
}

const TQZControlDresser& ControlDresser() { return Dresser(); }

TQZDataSource::TQZDataSource(QObject* owner) : TQZBaseDataSource(owner), m_form(owner)
{
    // Typing never starts an edit by itself.
    SetAutoEdit(false);
}

// The guard matters: a second run would save this object's own handler as the window's, and
// DataStateChange would then call itself without end. A handler assigned to OnStateChange after
// hooking replaces this one instead of being chained.
void TQZDataSource::HookStateChange()
{
    if (m_hooked)
        return;
    m_savedStateChange = OnStateChange;
    OnStateChange = [this](QObject* sender) { DataStateChange(sender); };
    m_hooked = true;
    DataStateChange(this);
}

// With ActiveColor off, neither controls nor buttons are touched and only the window's saved
// handler runs.
void TQZDataSource::DataStateChange(QObject* sender)
{
    if (ActiveColor) {
        UpdateControls();
        const TDataSetState s = State();
        // Any state other than Edit and Insert counts as browsing, a closed data set included.
        const bool browse = s != TDataSetState::Edit && s != TDataSetState::Insert;
        for (QWidget* b : {Button_Add.data(), Button_New.data(), Button_Edit.data(), Button_Delete.data(),
                           Button_Prior.data(), Button_Next.data(), Button_First.data(), Button_Last.data(),
                           Button_Print.data(), Button_Find.data(), Button_Check.data(), Button_Close.data(),
                           ButtonNew.data(), ButtonAdd.data(), ButtonEdit.data(), ButtonPrint.data(),
                           ButtonCheck.data(), ButtonFind.data(), ButtonOther.data(), ButtonDelete.data(),
                           ButtonPrior.data(), ButtonNext.data(), ButtonFirst.data(), ButtonLast.data(),
                           SpeedButton1.data(), SpeedButton2.data(), SpeedButton3.data(), SpeedButton4.data(),
                           SpeedButton5.data()})
            Enable(b, browse);
        for (QWidget* b : {Button_Save.data(), Button_Cancel.data(), ButtonCancel.data(), ButtonSave.data()})
            Enable(b, !browse);
        // Must follow the switching above, which enables buttons without regard to rights.
        ApplyRights();
    }
    // Called last, so the window's handler sees the finished button states and can still override
    // them.
    if (m_savedStateChange)
        m_savedStateChange(sender);
}

// Rights only take away: a button that the state has switched off stays off even when its right is
// granted. After a right is given back, the button returns with the next DataStateChange, not by
// calling this again.
void TQZDataSource::ApplyRights()
{
    auto gate = [](QWidget* b, bool right) {
        if (b)
            b->setEnabled(b->isEnabled() && right);
    };
    for (QWidget* b : {ButtonNew.data(), ButtonAdd.data(), Button_Add.data(), Button_New.data()})
        gate(b, RightAdd);
    for (QWidget* b : {ButtonEdit.data(), Button_Edit.data()})
        gate(b, RightEdit);
    for (QWidget* b : {ButtonDelete.data(), Button_Delete.data()})
        gate(b, RightDelete);
    for (QWidget* b : {ButtonPrint.data(), Button_Print.data()})
        gate(b, RightPrint);
    for (QWidget* b : {ButtonCheck.data(), Button_Check.data()})
        gate(b, RightCheck);
}

void TQZDataSource::UpdateControls()
{
    if (!m_form)
        return;
    const TDataSetState s = State();
    const bool browse = s != TDataSetState::Edit && s != TDataSetState::Insert;
    const quint32 c = browse ? BrowseColor : EditColor;
    // While browsing the focus colour equals the browse colour, so entering a control does not
    // highlight it.
    const quint32 f = browse ? BrowseColor : ColorOnFocus;
    const bool readOnly = browse;
    // Master wins when both flags are set.
    enum { General, Master, Detail } mode = IS_MASTER_CHANGE ? Master : (IS_DETAIL_CHANGE ? Detail : General);
    const TQZControlDresser& d = Dresser();

    // The search is recursive and also yields objects that are not widgets, hence the tests of w
    // below.
    for (QObject* o : m_form->findChildren<QObject*>()) {
        const TKind kind = KindOf(o);
        const int tag = QZTag(o);
        auto* w = qobject_cast<QWidget*>(o);
        // Handled before the mode is looked at, so master and detail changes lock the grids too. A
        // grid with tag 1 is left alone.
        if (kind == TKind::Grid) {
            // Grids work only while browsing.
            if (tag != 1 && w)
                w->setEnabled(readOnly);
            continue;
        }
        // Tags from 500 up belong to the detail part and lower ones to the master part; each mode
        // leaves the other part as it is.
        if (mode == Master && tag >= 500)
            continue;
        if (mode == Detail && tag < 500)
            continue;
        if (mode == General) {
            if (tag == 100)
                continue;
            // Comes before the test for TKind::None, so these two tags work on any widget, such as
            // a plain button or panel: usable while browsing, disabled while editing.
            if (tag == 30 || tag == 5) {
                if (w)
                    w->setEnabled(readOnly);
                continue;
            }
        }
        if (kind == TKind::None)
            continue;
        // Detail tags follow the same rules shifted by 500: in Detail mode tag 502 gives base 2.
        const int base = mode == Detail ? tag - 500 : tag;
        // Bases 3 and 4 make a DBEdit read-only in both states and drop it from the Tab order. No
        // control with these bases is coloured.
        if (base == 3 || base == 4) {
            if (kind == TKind::DBEdit) {
                d.SetReadOnly(o, true);
                d.SetTabStop(o, false);
            }
            continue;
        }
        if (base == 2 && kind == TKind::DBEdit)
            d.SetReadOnly(o, true);
        // Base 2 keeps edits and combo edits read-only even while editing, though they still
        // change colour with the state.
        const bool r = base == 2 ? true : readOnly;
        bool colour = true;
        switch (kind) {
        case TKind::Edit:
        case TKind::DBEdit: d.SetReadOnly(o, r); break;
        case TKind::ComboEdit:
        case TKind::DBComboEdit:
            // In Master mode base 5 leaves the combo edit wholly alone, colours included.
            if (base == 5 && mode == Master) {
                colour = false;
                break;
            }
            d.SetReadOnly(o, r);
            // Normally the button works while editing. Base 6 turns that round, and base 7 does
            // too but also keeps the text read-only.
            d.SetButtonEnabled(o, !readOnly);
            if (base == 6)
                d.SetButtonEnabled(o, readOnly);
            if (base == 7) {
                d.SetButtonEnabled(o, readOnly);
                d.SetReadOnly(o, true);
            }
            break;
        case TKind::LComboEdit:
        case TKind::LDBComboEdit:
            if (base == 5 && mode == Master) {
                colour = false;
                break;
            }
            d.SetReadOnly(o, r);
            if (base == 7)
                d.SetReadOnly(o, true);
            break;
        case TKind::LookupList:
        case TKind::LookupCombo: {
            // The later tests override the earlier ones. Tag 2 stays writable outside Detail mode;
            // in Detail mode tag 502 is read-only for a lookup list and writable for a lookup
            // combo; tag 200 is writable wherever the mode lets it get this far.
            bool ro = readOnly;
            if (tag == 2 && mode != Detail)
                ro = false;
            if (mode == Detail && tag == 502)
                ro = kind == TKind::LookupList;
            if (tag == 200)
                ro = false;
            d.SetReadOnly(o, ro);
            break;
        }
        case TKind::ListOrCombo:
            if (w)
                w->setEnabled(base == 2 ? true : readOnly);
            break;
        default: colour = false; break;
        }
        if (!colour)
            continue;
        d.SetColors(o, c, c, f);
        if (mode != General && (kind == TKind::DBComboEdit || kind == TKind::LDBComboEdit)) {
            d.SetReadOnly(o, r);
            d.SetColors(o, c, c, f);
        }
    }
}
