/*
 * Turns a plain widget into a window of the system by hooking its handlers, previewing its keys
 * and dressing its controls. AttachForm must run after the properties are set: it takes the
 * window's id, installs the key filter, swaps the form's handlers for its own and applies fonts
 * and colours. From then on keys, close, destroy and show pass through the Form... methods, which
 * do their share and then call the handlers kept in m_saved. The id in m_handle ties the notices
 * together: ShowForm and FormWndProc post with it, and an agreed close resets it to -1. The rights
 * methods stand apart from this and work through the alias alone.
 */
#include "QZChildUnit.h"

#include "QZChildMessages.h"
#include "QZConnection.h"
#include "QZDataLink.h"
#include "QZDataSet.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZGridViewUnit.h"
#include "QZLEditUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZScreenFit.h"
#include "QZTag.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include <cmath>

namespace {

const QString kNo = QStringLiteral("否");

// The components of a form: every object under it, without the objects of
// other windows (dialogs it owns) and of other forms embedded in it.
void CollectComponents(QObject* parent, QList<QObject*>& out)
{
    for (QObject* child : parent->children()) {
        if (child->isWidgetType()) {
            auto* w = static_cast<QWidget*>(child);
            if (w->isWindow() || TQZChild::Of(w))
                continue;
        }
        // Depth first, a parent ahead of its children. A widget skipped above takes its whole
        // subtree with it, because the recursion never enters it.
        out << child;
        CollectComponents(child, out);
    }
}

// The most derived framework class of a control that the settings know.
QString KnownClass(const QObject* o)
{
    static const QStringList known{
        QStringLiteral("TQZDBGrid"),          QStringLiteral("TQZNDBGrid"),       QStringLiteral("TQZEdit"),
        QStringLiteral("TQZListBox"),         QStringLiteral("TQZComboBox"),      QStringLiteral("TQZComboEdit"),
        QStringLiteral("TQZLComboEdit"),      QStringLiteral("TQZDBComboEdit"),   QStringLiteral("TQZLDBComboEdit"),
        QStringLiteral("TQZDBEdit"),          QStringLiteral("TQZDBComboBox"),    QStringLiteral("TQZDBLookupListBox"),
        QStringLiteral("TQZDBLookupComboBox")};
    // Walks from the object's own class towards QObject and stops at the first listed name, so a
    // class derived from TQZEdit that is not listed itself still yields "TQZEdit". A plain QLabel
    // runs off the end and yields a null string, which ApplyFormSettings treats as a control
    // outside the framework.
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (known.contains(name))
            return name;
    }
    return {};
}

void SetThreeColors(QObject* o, TColor color, TColor exitColor, TColor colorOnFocus)
{
    // The control is asked first; the shared dresser takes the colours only when SetControlColors
    // returns false.
    if (!SetControlColors(o, color, exitColor, colorOnFocus))
        ControlDresser().SetColors(o, color, exitColor, colorOnFocus);
}

// Null is accepted and gives false: FormKeyDown asks this with no control when the focus is on the
// form itself.
bool IsGrid(const QWidget* w) { return w && (w->inherits("TQZDBGrid") || w->inherits("TQZNDBGrid")); }

// A data-bound memo (TDBMemo): a text box bound to a field.
bool IsDBMemo(QWidget* w)
{
    if (!w)
        return false;
    if (w->inherits("TQZDBMemo") || w->inherits("TDBMemo"))
        return true;
    // An ordinary Qt text box counts as data-bound only when a field link is found for it;
    // otherwise a QPlainTextEdit falls to IsMemo.
    return (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) && TQZFieldDataLink::Of(w);
}
// A plain memo (TMemo).
bool IsMemo(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) && !IsDBMemo(w); }
// A rich edit (TRichEdit).
bool IsRichEdit(QWidget* w) { return qobject_cast<QTextEdit*>(w) != nullptr; }

// " 7 " gives 7 with ok true; "7a" or blank text gives 0 with ok false, so callers must look at
// ok, not at the number.
int RightId(const QString& text, bool& ok) { return text.trimmed().toInt(&ok); }

QWidget* MainWindow() { return MessageTarget(); }

} // namespace

QList<QObject*> FormComponents(QWidget* form)
{
    // A null form gives an empty list, so the close and destroy handlers need no check of their
    // own. The pointers are plain ones that do not notice a deletion: use the list at once and do
    // not keep it.
    QList<QObject*> out;
    if (form)
        CollectComponents(form, out);
    return out;
}

QString LanguageFontName(const QString& language)
{
    return language == QLatin1String("GB") ? QStringLiteral("宋体") : QStringLiteral("新細明體");
}

int LanguageFontSize(const QString& language) { return language == QLatin1String("GB") ? 9 : 10; }

// --- construction ------------------------------------------------------------------

TQZChild::TQZChild(QWidget* owner) : QObject(nullptr), m_owner(owner)
{
    if (owner) {
        // The base class was built without a parent, so this search cannot find the new object
        // itself. Only after it passes does setParent hand ownership to the form and make the
        // component visible to Of; a throw leaves the form's children as they were.
        for (QObject* c : owner->children())
            if (qobject_cast<TQZChild*>(c))
                throw EInvalidOperation(QStringLiteral("TQZChild控件只能有一个"));
        setParent(owner);
    }
    setObjectName(QStringLiteral("QZChild"));
}

TQZChild::~TQZChild()
{
    // The application object can be gone before the last component is destroyed, hence the test.
    if (qApp)
        qApp->removeEventFilter(this);
}

TQZChild* TQZChild::Of(const QWidget* form)
{
    if (!form)
        return nullptr;
    // Looks at direct children only, which is where the constructor puts the component. A non-null
    // answer is also how CollectComponents and FocusInForm recognise another form embedded in this
    // one.
    for (QObject* c : form->children())
        if (auto* child = qobject_cast<TQZChild*>(c))
            return child;
    return nullptr;
}

QString TQZChild::RightsAlias() const { return ADOConnection ? ADOConnection->AliasName() : DataBaseName; }

// --- rights ------------------------------------------------------------------------------

void TQZChild::LoadRights(const QString& ComposeName, const QString& ProgramName, TProgramRights& Rights,
                          const QString& UserID)
{
    // Cleared before the read, so that if the read throws the caller holds no rights instead of
    // those left from an earlier call.
    Rights = TProgramRights{};
    Rights = ReadProgramRights(RightsAlias(), ComposeName, ProgramName, UserID);
}

void TQZChild::HasRight(const QString& UserID, const QString& ComposeID, const QString& ProgramID, int RightIndex,
                        QString& Value)
{
    // The refusal is set first, so every way out below leaves "否" unless a stored value replaces
    // it. A ProgramID of "abc", for example, returns before any query is run.
    Value = kNo;
    const QString column = RightColumnName(RightIndex);
    bool okCompose = false;
    bool okProgram = false;
    const int compose = RightId(ComposeID, okCompose);
    const int program = RightId(ProgramID, okProgram);
    if (column.isEmpty() || !okCompose || !okProgram)
        return; // no such row can exist
    if (const std::optional<QString> stored = StoredRight(RightsAlias(), UserID, compose, program, RightIndex))
        Value = *stored;
}

void TQZChild::SaveRight(const QString& UserID, const QString& ComposeID, const QString& ProgramID, int RightIndex,
                         const QString& Value)
{
    if (DataBaseName.isEmpty()) {
        ShowMsg(QStringLiteral("DataBaseName必须有一个值"));
        return;
    }
    const QString column = RightColumnName(RightIndex);
    bool okCompose = false;
    bool okProgram = false;
    const int compose = RightId(ComposeID, okCompose);
    const int program = RightId(ProgramID, okProgram);
    // Unlike HasRight, which answers "否" to an invalid id, writing raises: a silent return would
    // look like a saved right.
    if (column.isEmpty() || !okCompose || !okProgram)
        throw EInvalidOperation(QStringLiteral("权限的程序组编号、程序编号或权限序号无效"));
    const QString alias = RightsAlias();
    TQZDatabase& link = AliasDataBase(alias);
    // The order matches the placeholders of the WHERE clauses and the first three columns of the
    // INSERT. The new value therefore goes before the key in the UPDATE and after it in the
    // INSERT.
    const QVariantList key{UserID, compose, program};
    auto found = OpenQuery(
        alias, QStringLiteral("SELECT USE_ID FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
        key);
    if (found->isValid()) {
        // The lookup has served its purpose and is released before the write starts, here and in
        // the other branch.
        found.reset();
        // A column name cannot be a bound parameter, so it is put into the text; it comes from
        // RightColumnName, not from the caller's strings. The value and the key stay bound.
        ExecADOSQL(link,
                   QStringLiteral("UPDATE SYS_RIGHT_TABLE SET %1 = ? WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?")
                       .arg(column),
                   QVariantList{Value} + key);
    } else {
        found.reset();
        ExecADOSQL(link,
                   QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, %1) VALUES (?, ?, ?, ?)")
                       .arg(column),
                   key + QVariantList{Value});
    }
}

// --- attaching ----------------------------------------------------------------------------

void TQZChild::AttachForm()
{
    // A second call must do nothing: it would store the component's own lambdas in m_saved, and
    // each handler would then call itself without end.
    if (!m_owner || m_attached)
        return;
    m_handle = ChildWindowId(m_owner);
    // Every window asks for the same three notices by name.
    RegisterWindowMessage(kHideFormMessage);
    RegisterWindowMessage(kShowFormMessage);
    RegisterWindowMessage(kCloseFormMessage);
    // Key preview: key presses for the focused control of this form reach the
    // component first.
    qApp->installEventFilter(this);
    if (auto* form = dynamic_cast<IQZChildForm*>(m_owner.data())) {
        TQZFormEvents& events = form->FormEvents();
        // The copy has to be taken before the assignments below, which replace the form's handlers
        // in place. Handlers the form binds after this point would displace the component's.
        m_saved = events;
        events.OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
        events.OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
        events.OnCloseQuery = [this](QObject* s, bool& c) { FormCloseQuery(s, c); };
        events.OnDestroy = [this](QObject* s) { FormDestroy(s); };
        events.OnShow = [this](QObject* s) { FormShow(s); };
        m_hooked = true;
    } else {
        m_owner->installEventFilter(this);
    }
    m_attached = true;
    // Reaches only the components that exist now, with the property values of this moment.
    // Controls created later, or changed properties, need another call of ApplyFormSettings.
    ApplyFormSettings(m_owner);
}

bool TQZChild::FocusInForm(QWidget* focus) const
{
    if (!focus || !m_owner || !(focus == m_owner || m_owner->isAncestorOf(focus)))
        return false;
    // Not when it is inside another form placed in this one.
    for (QWidget* w = focus; w && w != m_owner; w = w->parentWidget())
        if (TQZChild::Of(w))
            return false;
    return true;
}

bool TQZChild::PreviewKey(QObject* receiver, const QKeyEvent* event)
{
    if (!receiver->isWidgetType() || !m_owner)
        return false;
    auto* w = static_cast<QWidget*>(receiver);
    // A key press travels from the focused control up to its parents; the
    // form sees it once, when it reaches the focused control. (The handler
    // may move the focus up to the form itself, a message box does: the same
    // press passing on to the parents is not taken again.)
    if (event == m_lastKey.Event && event->key() == m_lastKey.Key && event->timestamp() == m_lastKey.Timestamp
        && m_lastKey.Receiver && m_lastKey.Receiver != w && w->isAncestorOf(m_lastKey.Receiver))
        return false;
    // With the focus inside this form the press is taken at the focused control; with no such
    // control it is taken when it reaches the form itself. For an edit on a panel, the edit takes
    // the press, and the panel and the form let it pass.
    QWidget* focus = QApplication::focusWidget();
    const bool taken = FocusInForm(focus) ? w == focus : w == m_owner;
    // The event's address is kept for comparison and is never followed. Key and timestamp are kept
    // with it because a later event may be created at the same address.
    if (taken)
        m_lastKey = {event, event->key(), event->timestamp(), w};
    return taken;
}

bool TQZChild::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!PreviewKey(watched, key))
            return false;
        // The handlers may close and delete the form, and this component with it. The guarded
        // pointers let the lambda notice that before it goes on to the key press stage.
        QPointer<TQZChild> self(this);
        QPointer<QWidget> owner(m_owner);
        bool consumed = false;
        QZGuard(
            [&] {
                // The handlers work on a copy of the key code. Setting it to 0 ends the matter:
                // the press stage is skipped and the control does not receive the event.
                int code = key->key();
                FormKeyDown(owner, code, key->modifiers());
                if (code == 0) {
                    consumed = true;
                    return;
                }
                // Keys that produce no text, such as arrows and function keys, have no press
                // stage. Of the character only its first unit is offered, and a handler consumes
                // the press by making it null.
                const QString text = key->text();
                if (self && owner && !text.isEmpty()) {
                    QChar ch = text.at(0);
                    FormKeyPress(owner, ch);
                    consumed = ch.isNull();
                }
            },
            owner);
        return consumed;
    }
    if (!m_hooked && watched == m_owner) {
        if (event->type() == QEvent::Show) {
            QZGuard([&] { FormShow(m_owner); }, m_owner);
        } else if (event->type() == QEvent::Close) {
            // If the close query fails with an error, QZGuard returns false and the window stays
            // open, as with a refusal. The event is both ignored, which tells Qt the close was
            // refused, and filtered, which keeps it from the widget.
            bool canClose = true;
            if (!QZGuard([&] { FormCloseQuery(m_owner, canClose); }, m_owner))
                canClose = false;
            if (!canClose) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- keys -----------------------------------------------------------------------------------

namespace {
// The control that has the focus, as the form sees it (an editable combo
// box rather than its line edit).
QWidget* ActiveControlOf(QWidget* form)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !(focus == form || form->isAncestorOf(focus)))
        return nullptr;
    QWidget* parent = focus->parentWidget();
    if (parent && parent != form && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    // The form holding the focus itself counts as no control, and NextControl then starts from the
    // form.
    return focus == form ? nullptr : focus;
}

// The next (or previous) control of the form in tab order that can take the
// focus; the chain wraps round within the form.
QWidget* NextControl(QWidget* form, QWidget* current, bool forward)
{
    // Example with the chain form, A, B (disabled), C: forward from A skips B and gives C; forward
    // from C skips the form and gives A; backward from A gives C. Arriving back at the start gives
    // null and the focus stays where it is.
    QWidget* start = current ? current : form;
    QWidget* w = start;
    // The bound ends the search should the chain never lead back to the start.
    for (int guard = 0; guard < 100000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        if (w == form || !form->isAncestorOf(w))
            continue;
        if (current && current->isAncestorOf(w))
            continue; // a part of the current control
        // Visibility is judged relative to the form: a control on a hidden page is passed over,
        // while the form itself need not be on screen yet.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(form))
            continue;
        return w;
    }
    return nullptr;
}
} // namespace

void TQZChild::MoveFocus(QWidget* from, bool forward)
{
    if (!m_owner)
        return;
    // The reason matters to the receiver: a QLineEdit, for one, selects its text when the focus
    // arrives by Tab or Backtab.
    if (QWidget* next = NextControl(m_owner, from, forward))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TQZChild::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if (EnterMove && Options != 0 && m_owner) {
        // The move counts from the control the key was pressed in: a picker
        // that Enter opened has taken the focus out of the form meanwhile.
        QPointer<QWidget> control = ActiveControlOf(m_owner);
        // Remembers that there was a control at all. If the select handler deletes it, the guarded
        // pointer turns null and no move is made, whereas a press with no control from the start
        // still moves to the form's first one.
        const bool inControl = control;
        // Qt::Key_Return is the main key, Qt::Key_Enter the one on the keypad.
        const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
        const bool down = Key == Qt::Key_Down;
        if ((down && (Options & moUpDn)) || (enter && (Options & moEnter))) {
            bool move = true;
            if (down) {
                // In grids and memos Down belongs to the control's own cursor. Rich edits are held
                // back by the later test, which covers Down and Enter alike.
                if (IsGrid(control) || IsDBMemo(control) || IsMemo(control))
                    move = false;
            } else if (TSelectEvent* select = SelectEventOf(control); select && *select) {
                // A select handler that leaves value false lets the move go ahead; setting it to
                // true keeps the focus where it is.
                bool value = false;
                // Enter may show a picker: the keyboard comes back to the form.
                RunGivingFocusBack(m_owner, [&] { (*select)(value); });
                if (value)
                    move = false;
            }
            if (move && (IsDBMemo(control) || IsRichEdit(control)))
                move = false;
            if (move && m_owner && (control || !inControl))
                MoveFocus(control, true);
        } else if (Key == Qt::Key_Up && (Options & moUpDn)) {
            // Up has no select step: it moves back at once unless the control uses the key itself.
            if (!(IsGrid(control) || IsDBMemo(control) || IsMemo(control) || IsRichEdit(control)))
                MoveFocus(control, false);
        }
    }
    // The key is left as it is: the form's own handler sees it after the move.
    if (m_saved.OnKeyDown)
        m_saved.OnKeyDown(Sender, Key, Shift);
}

void TQZChild::FormKeyPress(QObject* Sender, QChar& Key)
{
    if (m_saved.OnKeyPress)
        m_saved.OnKeyPress(Sender, Key);
}

// --- close, destroy, show -------------------------------------------------------------------

bool TQZChild::CheckPending(TQZDataSet* DataSet)
{
    // No data set counts as nothing pending. The message is shown here, so callers only pass the
    // answer on.
    if (DataSet && DataSet->IsEditing()) {
        ShowMsg(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        return false;
    }
    return true;
}

void TQZChild::FormCloseQuery(QObject* Sender, bool& CanClose)
{
    for (QObject* o : FormComponents(m_owner)) {
        auto* dataSet = qobject_cast<TQZDataSet*>(o);
        if (!dataSet)
            continue;
        // The answer starts afresh for each data set, and one with a tag other than 0 is not
        // asked. The first unsaved record ends the query, so the user sees one message and the
        // form's own handler is not called.
        CanClose = true;
        if (QZTag(dataSet) == 0)
            CanClose = CheckPending(dataSet);
        if (!CanClose)
            return;
    }
    if (m_saved.OnCloseQuery)
        m_saved.OnCloseQuery(Sender, CanClose);
    // Reported only after the form's own handler has agreed too. Resetting the id makes this
    // notice go out once, even when the query is repeated, and stops later show and hide notices.
    if (CanClose && m_handle != -1) {
        PostChildMessage(kCloseFormMessage, m_handle);
        m_handle = -1;
    }
}

void TQZChild::FormDestroy(QObject* Sender)
{
    if (m_destroyDone)
        return;
    // Set before the work, so that a call arriving while data sets are being closed returns at
    // once.
    m_destroyDone = true;
    for (QObject* o : FormComponents(m_owner)) {
        if (auto* dataSet = qobject_cast<TQZDataSet*>(o)) {
            // Each step has its own guard: a data set that fails to close does not keep the others
            // open, nor the grid layouts unsaved, nor the form's handler from running.
            QZGuard([&] { dataSet->Close(); }, m_owner);
        } else if (auto* grid = qobject_cast<TQZNDBGrid*>(o)) {
            QZGuard([&] { grid->SaveColumnSetting(); }, m_owner);
        }
    }
    if (m_saved.OnDestroy)
        m_saved.OnDestroy(Sender);
}

void TQZChild::FormShow(QObject* Sender)
{
    // Later shows end here unless ShowEveryTime is set; the form's handler then does not hear of
    // them.
    if (m_firstShowDone && !ShowEveryTime)
        return;
    m_firstShowDone = true;
    if (m_saved.OnShow)
        m_saved.OnShow(Sender);
}

// --- showing ----------------------------------------------------------------------------------

void TQZChild::Place(int left, int top)
{
    if (!m_owner)
        return;
    // Inside the MDI area the subwindow is the frame that moves, and the form only fills it;
    // elsewhere the form moves itself.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(m_owner->parentWidget()) ? m_owner->parentWidget() : m_owner.data();
    frame->move(left, top);
}

qint64 TQZChild::ShowForm(int Mode)
{
    m_showMode = Mode;
    try {
        if (!m_owner)
            throw EInvalidOperation(QStringLiteral("TQZChild"));
        QWidget* form = m_owner;
        int mainHeight = 0;
        int mainClientWidth = 0;
        // Without a main window the screen's available area stands in for both measures.
        if (QWidget* main = MainWindow()) {
            mainHeight = main->frameGeometry().height();
            mainClientWidth = main->width();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            mainHeight = screen->availableGeometry().height();
            mainClientWidth = screen->availableGeometry().width();
        }
        // Halves are rounded to the even neighbour.
        m_top = int(std::nearbyint((mainHeight - form->frameGeometry().height()) / 2.0 + 5));
        // With a main window 900 high and a form of 600 the centre plus 5 is 155, cut to 90. With
        // 703 and 600 it is 56.5, which rounds to 56 and stands.
        if (m_top > 90)
            m_top = 90;
        m_left = int(std::nearbyint((mainClientWidth - form->frameGeometry().width()) / 2.0 - 1));
        // A form wider than the main window would start left of it: 1000 against 1200 gives -101,
        // raised to 2.
        if (m_left < 2)
            m_left = 2;
        if (m_handle != -1)
            PostChildMessage(kShowFormMessage, m_handle);
        // A window already on screen keeps its host and its stacking; it is only placed again
        // below.
        if (!form->isVisible()) {
            const bool onTop = Mode != 1 && !NotTopShow;
            if (onTop && form->isWindow() && !(form->windowFlags() & Qt::WindowStaysOnTopHint))
                form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            ShowInChildWindowHost(form);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
                sub && onTop && !(sub->windowFlags() & Qt::WindowStaysOnTopHint)) {
                // The subwindow exists only once the host has taken the form in, so its flag
                // cannot be set earlier. Changing window flags can hide a widget in Qt, hence the
                // show that follows.
                sub->setWindowFlag(Qt::WindowStaysOnTopHint, true);
                sub->show();
            }
        }
        if (QZTag(form) == 10) {
            Place(-4, -4); // its border just out of sight, as designed
        } else {
            Place(m_left, m_top);
            // A window larger than the main window's area is made to fit it,
            // one of its own to fit the screen.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
                FitChildFrame(sub);
            else if (form->isWindow())
                FitWindowOnScreen(form);
        }
        return m_handle;
    } catch (...) {
        // No exception leaves this method: the main window is told that the window has closed, and
        // the caller sees 0 instead of an id.
        PostChildMessage(kCloseFormMessage, m_handle);
        return 0;
    }
}

void TQZChild::FormWndProc(TSysCommand Command)
{
    // With RestoreTop set, commands are followed even without an id, and a restore changes only
    // the vertical position. With RestoreTop at 0, a window without an id ignores them all.
    if (RestoreTop != 0) {
        if (Command == TSysCommand::Restore && m_owner) {
            QWidget* frame =
                qobject_cast<QMdiSubWindow*>(m_owner->parentWidget()) ? m_owner->parentWidget() : m_owner.data();
            frame->move(frame->x(), RestoreTop);
        }
    } else if (m_handle == -1) {
        return;
    }
    switch (Command) {
    case TSysCommand::Maximize:
    case TSysCommand::Restore:
        if (m_handle != -1)
            PostChildMessage(kShowFormMessage, m_handle);
        break;
    case TSysCommand::Minimize:
        // Minimising brings the main window's tool bars and its main panel back into view, id or
        // not; the notice alone depends on the id.
        if (MainMenuChange) {
            if (QWidget* main = MainWindow()) {
                for (QToolBar* bar : main->findChildren<QToolBar*>())
                    bar->setVisible(true);
                for (QWidget* w : main->findChildren<QWidget*>())
                    if (w->inherits("TCoolBar") || w->objectName() == QLatin1String("MainPanel"))
                        w->setVisible(true);
            }
        }
        if (m_handle != -1)
            PostChildMessage(kHideFormMessage, m_handle);
        break;
    }
}

// --- control settings --------------------------------------------------------------------------

void TQZChild::ApplyFormSettings(QWidget* Form)
{
    const QString fontName = LanguageFontName(Language);
    const int fontSize = LanguageFontSize(Language);
    auto languageFont = [&](QWidget* w, bool keepSize) {
        if (!w)
            return;
        // Starts from the widget's present font, so bold, italic and the like survive; only the
        // family and, unless kept, the size change.
        QFont f = w->font();
        f.setFamily(fontName);
        if (!keepSize)
            f.setPointSize(fontSize);
        w->setFont(f);
    };
    auto buttonFont = [&](QObject* o, bool keepSize) {
        // Objects that are not of this class have no separate button font and pass through
        // untouched.
        if (auto* l = qobject_cast<TQZLCustomComboEdit*>(o)) {
            QFont f = l->ButtonFont();
            f.setFamily(fontName);
            if (!keepSize)
                f.setPointSize(fontSize);
            l->SetButtonFont(f);
        }
    };
    // The colours of an editable control (Tag 100) or of any other.
    auto editColours = [&](QObject* o, int tag) {
        // At tag 100 the control rests in EditColor, turns to ColorOnFocus while focused and goes
        // back to EditColor. Any other tag gets Color for all three states, so the focus does not
        // show.
        if (tag == 100)
            SetThreeColors(o, EditColor, EditColor, ColorOnFocus);
        else
            SetThreeColors(o, Color, Color, Color);
    };

    for (QObject* o : FormComponents(Form)) {
        // What a tag means depends on the class: 100 marks an editable edit, a row-selecting
        // TQZDBGrid, or a TQZNDBGrid that keeps its own font; 3 gives an edit LabelColor; 10 keeps
        // the font size; a label is dressed only at 0.
        const int tag = QZTag(o);
        auto* w = qobject_cast<QWidget*>(o);

        // No continue here: a query that is also a data set must still receive its alias in the
        // next step.
        if (auto* query = qobject_cast<TQZQuery*>(o)) {
            query->ColorOnFocus = Color;
            query->SqlType = SqlType;
        }
        if (auto* dataSet = qobject_cast<TQZDataSet*>(o)) {
            // An empty DataBaseName leaves each data set the alias it already has.
            if (!DataBaseName.isEmpty())
                dataSet->SetDatabaseName(DataBaseName);
            continue;
        }
        if (o->inherits("TFindFormDialog") || o->inherits("TFindSimpleFormDialog")) {
            o->setProperty("SqlType", int(SqlType));
            continue;
        }
        if (auto* source = qobject_cast<TQZDataSource*>(o)) {
            source->BrowseColor = Color;
            source->EditColor = EditColor;
            continue;
        }
        if (!w)
            continue;

        const QString kind = KnownClass(o);
        if (kind == QLatin1String("TQZDBGrid") || kind == QLatin1String("TQZNDBGrid")) {
            o->setProperty("ColorOnFocus", Color);
            o->setProperty("Color", Color);
            w->setCursor(Qt::PointingHandCursor);
            auto* view = qobject_cast<QTableView*>(w);
            if (kind == QLatin1String("TQZDBGrid")) {
                if (view) {
                    // Row selection makes the grid a plain list: whole rows are picked, headers
                    // and lines disappear, and Tab leaves the grid instead of stepping through its
                    // cells.
                    const bool rowSelect = tag == 100;
                    view->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                                         : QAbstractItemView::SelectItems);
                    view->horizontalHeader()->setVisible(!rowSelect);
                    view->verticalHeader()->setVisible(!rowSelect);
                    view->setShowGrid(!rowSelect);
                    view->setTabKeyNavigation(!rowSelect);
                    view->horizontalHeader()->setSectionsMovable(false);
                    if (!rowSelect)
                        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
                }
                languageFont(w, false);
                if (view)
                    languageFont(view->horizontalHeader(), false);
            } else if (tag != 100) {
                languageFont(w, false);
                if (view)
                    languageFont(view->horizontalHeader(), false);
            }
            continue;
        }
        if (kind.isEmpty()) {
            if (auto* tree = qobject_cast<QTreeView*>(w)) {
                QPalette p = tree->palette();
                // Base is the palette role item views paint their background with.
                p.setColor(QPalette::Base, ColorOf(Color));
                tree->setPalette(p);
                languageFont(tree, false);
            } else if (qobject_cast<QLabel*>(w)) {
                if (tag == 0)
                    languageFont(w, false);
            }
            continue;
        }
        const bool keepSize = tag == 10;
        if (kind == QLatin1String("TQZEdit")) {
            if (tag == 3)
                SetThreeColors(o, LabelColor, LabelColor, LabelColor);
            else
                editColours(o, tag);
            languageFont(w, keepSize);
        } else if (kind == QLatin1String("TQZListBox") || kind == QLatin1String("TQZComboBox")) {
            editColours(o, tag);
            languageFont(w, false);
        } else if (kind == QLatin1String("TQZComboEdit") || kind == QLatin1String("TQZLComboEdit")) {
            editColours(o, tag);
            languageFont(w, keepSize);
            buttonFont(o, keepSize);
        } else if (kind == QLatin1String("TQZDBComboEdit")) {
            SetThreeColors(o, Color, Color, Color);
            languageFont(w, false);
        } else if (kind == QLatin1String("TQZLDBComboEdit")) {
            SetThreeColors(o, Color, Color, Color);
            languageFont(w, false);
            buttonFont(o, false);
        } else if (kind == QLatin1String("TQZDBEdit")) {
            const TColor c = tag == 3 ? LabelColor : Color;
            SetThreeColors(o, c, c, c);
            languageFont(w, keepSize);
        } else {
            // TQZDBComboBox, TQZDBLookupListBox, TQZDBLookupComboBox
            SetThreeColors(o, Color, Color, Color);
            languageFont(w, false);
        }
    }
}

// --- the main window's opening -----------------------------------------------------------------

void ShowChildForm(QWidget* window, int mode)
{
    if (!window)
        return;
    // A component that was never attached has no window id and no hooked handlers, so such a
    // window is shown directly, like one without a component.
    if (TQZChild* child = TQZChild::Of(window); child && child->Attached())
        child->ShowForm(mode);
    else
        ShowInChildWindowHost(window);
}

void FixChildAreaSize(QWidget* form, int heightMargin)
{
    if (!form)
        return;
    int width = SessionClientWidth, height = SessionClientHeight;
    // Sizes that would leave nothing after the margins count as unknown. A usable area of 1024 by
    // 768 with the margin of 35 gives a fixed size of 1014 by 733.
    if (width <= 10 || height <= heightMargin) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        width = area.width();
        height = area.height();
    }
    form->setFixedSize(width - 10, height - heightMargin);
}
