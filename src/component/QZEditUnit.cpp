/*
 * Gives line edits, combo boxes and list boxes typed input, focus colours and input method
 * switching, and ties some of them to data fields. A key press becomes a character in
 * KeyCharacter, is filtered for the edit type, passes the KeyPressed hook and OnKeyPress, and only
 * then changes the text; text pasted into numeric types runs through the same filter.
 * SessionImeName is shared by the controls and carries the active input method from one to the
 * next. The bound controls put the data set into editing before a change and remember the field's
 * earlier value, so that Esc can restore it.
 */
#include "QZEditUnit.h"

#include "QZControlDresserUnit.h"
#include "QZDialogUnit.h"
#include "QZInputMethod.h"
#include "QZSessionUnit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {
// Accepts ASCII digits only, while QChar::isDigit also takes the digits of other scripts.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A line edit's length limit (0: none). The line edit sets its text again for
// a new limit, which drops the selection (a combo box's completion among
// them): the limit is set only when it changes, keeping caret and selection.
void SetLineEditLimit(QLineEdit* edit, int maxLength)
{
    // 32767 is QLineEdit's own default limit and stands for "none" here.
    const int limit = maxLength > 0 ? maxLength : 32767;
    if (!edit || edit->maxLength() == limit)
        return;
    const int cursor = edit->cursorPosition();
    const int start = edit->selectionStart();
    const int selected = int(edit->selectedText().size());
    edit->setMaxLength(limit);
    // Restores the selection only if it still fits, as a smaller limit may have cut the text.
    // Without a selection start is -1 and just the caret is put back.
    if (start >= 0 && start + selected <= edit->text().size()) {
        edit->setSelection(start, selected);
        // A negative length leaves the caret at the left end. With 3 characters selected from 2
        // and the caret at 2, setSelection(5, -3) marks the same characters and puts the caret
        // back at 2.
        if (cursor == start)
            edit->setSelection(start + selected, -selected);
    } else {
        edit->setCursorPosition(qMin(cursor, int(edit->text().size())));
    }
}

QChar DecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

} // namespace

// True only for a real entry. When the focus returns after a pop-up or a window switch the control
// still counts as entered, so the caller does not repeat its entry work.
bool TFocusEntry::In()
{
    m_suspended = false;
    if (m_entered)
        return false;
    m_entered = true;
    return true;
}

// A pop-up or a switch to another window is not an exit: the control stays entered and is marked
// suspended, and Moved settles later whether it was left after all.
bool TFocusEntry::Out(const QFocusEvent* event)
{
    if (!m_entered)
        return false;
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        m_suspended = true;
        return false;
    }
    m_entered = false;
    return true;
}

// Detects the exit that Out put off: the control is suspended and the focus has landed on another
// widget of the same window, outside this control. Clearing both flags makes it report that exit
// once.
bool TFocusEntry::Moved(const QWidget* self, const QWidget* now)
{
    if (!m_entered || !m_suspended || !now || now == self || self->isAncestorOf(now) || self->hasFocus()
        || now->window() != self->window())
        return false;
    m_entered = false;
    m_suspended = false;
    return true;
}

// ---------------------------------------------------------------------------
// Key filter

bool IsNumericEditType(TEditTypes type) { return type == etInteger || type == etFloat || type == etDate; }

// Returns the key, a replacement for it, or the refused key. maxLength is read and may be changed,
// so the caller has to store it back, as FilterChar does.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool selectionFromStart, int& maxLength)
{
    const QChar refused(kRefusedKey);
    const bool control = key == QChar(kBackspaceKey) || key == QChar(kEnterKey);
    // A field of one character has no room for a digit after a sign.
    if ((type == etInteger || type == etFloat) && maxLength == 1 && key == QLatin1Char('-'))
        return refused;
    switch (type) {
    case etInteger:
        // 0 means no limit. The first minus sets one, and a limit already given is kept.
        if ((text.contains(QLatin1Char('-')) || key == QLatin1Char('-')) && maxLength == 0)
            maxLength = 11; // a sign and ten digits
        if (selectionFromStart)
            return key;
        if (IsDigit(key) || control)
            return key;
        if (key == QLatin1Char('-'))
            return text.contains(QLatin1Char('-')) ? refused : key;
        return refused;
    case etFloat:
        if (selectionFromStart)
            return key;
        if (IsDigit(key) || control)
            return key;
        if (key == QLatin1Char('-'))
            return text.contains(QLatin1Char('-')) ? refused : key;
        // Either sign is accepted and turned into the locale's separator, but only one per number.
        // With a decimal comma, typing "." after "12" gives "12,".
        if (key == QLatin1Char(',') || key == QLatin1Char('.')) {
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
                return refused;
            return DecimalSeparator();
        }
        return refused;
    case etDate:
        if (IsDigit(key) || control || key == QLatin1Char('-') || key == QLatin1Char('/'))
            return key;
        return refused;
    // These types are not filtered here.
    case etString:
    case etTime:
    case etPhone:
        break;
    }
    return key;
}

QChar FilterTimeKey(QChar key)
{
    if (IsDigit(key) || key == QLatin1Char(':') || key == QChar(kBackspaceKey) || key == QChar(kEnterKey))
        return key;
    return QChar(kRefusedKey);
}

// Ctrl+C, Ctrl+V and the like arrive as control characters, which the numeric filters would
// refuse; the key handlers test for them first and let them past the filter.
bool IsEditingShortcut(const QKeyEvent* event)
{
    for (const auto keys : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                            QKeySequence::Undo, QKeySequence::Redo})
        if (event->matches(keys))
            return true;
    return false;
}

// Turns a key event into the single character the filters work on. False means the key has none,
// and key must not be used then.
bool KeyCharacter(const QKeyEvent* event, QChar& key)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Backspace: key = QChar(kBackspaceKey); return !alt;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = QChar(kEnterKey); return !alt && !ctrl;
    case Qt::Key_Escape: key = QChar(kEscapeKey); return !alt && !ctrl;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return false;
    default: break;
    }
    // Alt alone belongs to menus and mnemonics. Ctrl and Alt together go on to the event's text,
    // since AltGr can arrive that way.
    if (alt && !ctrl)
        return false;
    if (ctrl && !alt) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
            // Ctrl+A to Ctrl+Z become 1 to 26, so Ctrl+C is 3, Ctrl+V is 22 and Ctrl+X is 24, the
            // codes tested further down.
            key = QChar(char16_t(event->key() - Qt::Key_A + 1));
            return true;
        }
        return false;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.unicode() < 32 || c.unicode() == 127)
        return false;
    key = c;
    return true;
}

// Judges each character against the text as it stands with those accepted so far: "1.2.3" put into
// an empty float field gives "1.23" where the point is the separator. The caller must already have
// removed the selected text from `text`. A limit that the filter sets meanwhile is not seen here;
// the line edit applies it on insertion.
QString FilterInsertedText(const std::function<QChar(QChar, const QString&)>& filter, const QString& text,
                           int position, const QString& inserted, int maxLength)
{
    QString accepted;
    QString now = text;
    for (const QChar c : inserted) {
        if (c.unicode() < 32)
            continue; // line breaks and other control characters
        if (maxLength > 0 && now.size() >= maxLength)
            break;
        const QChar r = filter(c, now);
        if (r.unicode() < 32)
            continue;
        now.insert(position + accepted.size(), r);
        accepted += r;
    }
    return accepted;
}

// The content of an MDI subwindow counts as a form of its own, although Qt's window() would return
// the main window around it. A null widget gives null.
QWidget* ParentForm(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isWindow())
            return w;
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Colours

void TQZColorControl::SetColor(TColor color)
{
    m_color = color;
    ApplyColor();
}

// The exit colour starts out equal to the colour, so leaving a control that was never entered
// changes nothing.
void TQZColorControl::InitColors(TColor color)
{
    EnsureControlDresser();
    m_focusColorChange = true;
    m_colorOnFocus = clAqua;
    m_color = color;
    m_exitColor = color;
    m_imeName.clear();
    ApplyColor();
}

// The colour at the moment of entry becomes the one restored on leaving, so a colour set while the
// control was outside the focus survives the visit.
void TQZColorControl::EnterColors()
{
    if (!m_focusColorChange)
        return;
    m_exitColor = m_color;
    SetColor(m_colorOnFocus);
}

void TQZColorControl::LeaveColors()
{
    if (m_focusColorChange)
        SetColor(m_exitColor);
}

// Casts across from QObject to the colour base. The result is null for a null object and for
// controls without that base.
TQZColorControl* ColorControlOf(QObject* object) { return dynamic_cast<TQZColorControl*>(object); }

// The exit colour has to be set as well: a control that has the focus at this moment would
// otherwise fall back to its old colour when left. False means the object has no such colours.
bool SetControlColors(QObject* object, TColor color, TColor exitColor, TColor colorOnFocus)
{
    TQZColorControl* c = ColorControlOf(object);
    if (!c)
        return false;
    c->SetColorOnFocus(colorOnFocus);
    c->SetExitColor(exitColor);
    c->SetColor(color);
    return true;
}

void PaintWidgetColor(QWidget* widget, TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, ColorOf(color));
    widget->setPalette(pal);
}

// The pointer leads into the edit itself and is valid only as long as the edit lives.
TSelectEvent* SelectEventOf(QObject* object)
{
    if (auto* edit = qobject_cast<TQZEditBase*>(object))
        return &edit->OnSelect;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TQZEditBase

TQZEditBase::TQZEditBase(QWidget* parent) : QLineEdit(parent)
{
    InitColors(clWindow);
    SetMaxLength(0);
    // Catches an exit that focusOutEvent did not report, because the focus first went to a pop-up
    // or another window and then to a different control of this window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_focus.Moved(this, now) && !DoExit())
            m_focus.Stay();
    });
}

void TQZEditBase::SetEditType(TEditTypes type)
{
    m_editType = type;
    UpdateInputMethod();
}

// Returns the edit's own limit, where 0 means none; QLineEdit::maxLength() would give 32767 in
// that case.
int TQZEditBase::MaxLength() const { return m_maxLength; }

void TQZEditBase::SetMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    SetLineEditLimit(this, m_maxLength);
}

bool TQZEditBase::FiltersText() const { return IsNumericEditType(m_editType); }

// Works on a copy of the limit and sets it only when the filter has changed it, as happens with
// the first minus in an integer field without a limit.
QChar TQZEditBase::FilterChar(QChar key, const QString& text, bool selectionFromStart)
{
    int length = m_maxLength;
    const QChar result = FilterEditKey(m_editType, key, text, selectionFromStart, length);
    if (length != m_maxLength)
        SetMaxLength(length);
    return result;
}

// Hook for derived edits such as TQZDBEdit: false ends the handling of the key, and the key may be
// changed through the reference.
bool TQZEditBase::KeyPressed(QChar&, QKeyEvent*) { return true; }

// Hook for keys without a character: true means the key has been dealt with.
bool TQZEditBase::KeyDown(QKeyEvent*) { return false; }

void TQZEditBase::ApplyColor() { PaintWidgetColor(this, Color()); }

// Input methods would bring in composed text past the key filter, so they are off for numeric
// types, as well as for read-only and masked fields. A field that has the focus must tell the
// platform about the change.
void TQZEditBase::UpdateInputMethod()
{
    const bool enabled = !IsNumericEditType(m_editType) && !isReadOnly() && echoMode() == QLineEdit::Normal;
    if (testAttribute(Qt::WA_InputMethodEnabled) == enabled)
        return;
    setAttribute(Qt::WA_InputMethodEnabled, enabled);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TQZEditBase::Paste(QClipboard::Mode mode)
{
    // CanModify comes first because in a bound edit it starts the data set's edit and so makes the
    // field writable; InsertFiltered gives up on a read-only one.
    if (!CanModify())
        return;
    InsertFiltered(QGuiApplication::clipboard()->text(mode));
}

void TQZEditBase::InsertFiltered(const QString& inserted)
{
    if (isReadOnly())
        return;
    if (!FiltersText()) {
        insert(inserted);
        return;
    }
    QString base = text();
    int position = cursorPosition();
    // insert() will replace the selection, so the filter must not see it. With "-12" fully
    // selected, pasting "-7" is judged against empty text and its minus is accepted.
    if (hasSelectedText()) {
        position = selectionStart();
        base.remove(position, selectedText().size());
    }
    const QString accepted = FilterInsertedText(
        [this](QChar c, const QString& now) { return FilterChar(c, now, false); }, base, position, inserted,
        m_maxLength);
    // Inserting an empty string still deletes the selection, so a paste with no acceptable
    // character clears what was selected. Without a selection there is nothing to do.
    if (!accepted.isEmpty() || hasSelectedText())
        insert(accepted);
}

// Replaces QLineEdit's standard menu, whose cut and paste would go round CanModify and the filter.
QMenu* TQZEditBase::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    const bool writable = !isReadOnly();
    // Masked text must not reach the clipboard, so cut, copy and delete need normal echo.
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
    auto add = [menu](const QString& name, const QString& text, const QKeySequence& keys, bool enabled,
                      auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    add(QStringLiteral("edit-undo"), QStringLiteral("撤消(&U)"), QKeySequence::Undo, writable && isUndoAvailable(),
        [this] { undo(); });
    add(QStringLiteral("edit-redo"), QStringLiteral("恢复(&R)"), QKeySequence::Redo, writable && isRedoAvailable(),
        [this] { redo(); });
    menu->addSeparator();
    add(QStringLiteral("edit-cut"), QStringLiteral("剪切(&T)"), QKeySequence::Cut, writable && selected,
        [this] {
            if (CanModify())
                cut();
        });
    add(QStringLiteral("edit-copy"), QStringLiteral("复制(&C)"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QStringLiteral("edit-paste"), QStringLiteral("粘贴(&P)"), QKeySequence::Paste,
        !GetReadOnly() && !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
    add(QStringLiteral("edit-delete"), QStringLiteral("删除(&D)"), QKeySequence(), writable && selected,
        [this] { del(); });
    menu->addSeparator();
    add(QStringLiteral("select-all"), QStringLiteral("全选(&A)"), QKeySequence::SelectAll, !text().isEmpty(),
        [this] { selectAll(); });
    return menu;
}

void TQZEditBase::SendDialogKey(QKeyEvent* event)
{
    // What a dialog does with the key: Enter clicks its default button, Esc
    // its cancel button (or closes it). Other forms have neither.
    auto* dialog = qobject_cast<QDialog*>(ParentForm(this));
    if (!dialog)
        return;
    if (event->key() == Qt::Key_Escape) {
        // Same rule as in TQZDialog::keyPressEvent: a disabled or hidden cancel button swallows
        // Esc and the dialog stays open.
        if (auto* own = qobject_cast<TQZDialog*>(dialog); own && own->CancelButton()) {
            QAbstractButton* cancel = own->CancelButton();
            if (cancel->isEnabled() && cancel->isVisible())
                cancel->click();
            return;
        }
        dialog->reject();
        return;
    }
    // The first visible default button decides. When it is disabled Enter does nothing, and no
    // other button is tried.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled())
                button->click();
            return;
        }
    }
}

// Order matters: keys without a character leave early, a dialog may take Enter and Esc first, then
// come the filter, KeyPressed and OnKeyPress, and the text changes last. Each stage can therefore
// still refuse or replace the key.
void TQZEditBase::keyPressEvent(QKeyEvent* event)
{
    QChar ch;
    if (!KeyCharacter(event, ch)) {
        if (KeyDown(event)) {
            event->accept();
            return;
        }
        // QLineEdit would paste unfiltered here; the other types leave Shift+Insert to it.
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier && FiltersText()) {
            Paste();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }

    const bool enter = ch == QChar(kEnterKey);
    const bool escape = ch == QChar(kEscapeKey);
    if ((enter || escape) && DialogKeysFirst()) {
        // In a dialog where Enter moves on to the next field, the dialog
        // itself takes Enter on its way up.
        auto* dialog = qobject_cast<TQZDialog*>(ParentForm(this));
        const bool moves = enter && dialog && dialog->EnterMovesFocus();
        if (!moves)
            SendDialogKey(event);
        if (enter) {
            // The handler gets a copy, so what it makes of the key has no effect: the dialog has
            // already been given Enter.
            if (OnKeyPress) {
                QChar key = ch;
                OnKeyPress(this, key);
            }
            QLineEdit::keyPressEvent(event);
            // Ignored, the event travels up to the dialog, which moves the focus; accepted, it
            // stops here, so the default button is not clicked a second time. Esc does not return
            // at this point but runs on through the handlers below.
            if (moves)
                event->ignore();
            else
                event->accept();
            return;
        }
    }

    const bool selectionFromStart = hasSelectedText() && selectionStart() == 0;
    // A shortcut keeps its control character, which the numeric filter would refuse.
    QChar key = IsEditingShortcut(event) ? ch : FilterChar(ch, text(), selectionFromStart);
    if (!KeyPressed(key, event)) {
        event->accept();
        return;
    }
    if (OnKeyPress)
        OnKeyPress(this, key);

    if (escape) {
        // The form has seen it (or sees it now): its cancel button.
        if (DialogKeysFirst())
            event->accept();
        else
            event->ignore();
        return;
    }
    if (enter) {
        QLineEdit::keyPressEvent(event); // the form's default button sees it
        return;
    }
    // From here on the field owns the key: even a refused one is accepted, so that the form does
    // not act on it.
    event->accept();
    if (key.unicode() == 0 || key == QChar(kRefusedKey))
        return;
    // The filter can cause this too, by turning "." into the locale's comma. The event still
    // carries the original character, so the new one is inserted by hand instead of passing the
    // event on.
    if (key != ch) { // changed by the handler
        if (key == QChar(kBackspaceKey)) {
            if (CanModify())
                backspace();
        } else if (key.unicode() >= 32 && CanModify()) {
            insert(QString(key));
        }
        return;
    }
    if (key.unicode() == 22) { // Ctrl+V
        Paste();
        return;
    }
    // In a bound edit the data set has to be editing before the text is cut.
    if (key.unicode() == 24) { // Ctrl+X
        if (CanModify())
            cut();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A float field gets a limit only if it has none, whereas a date field gets 10 at every entry,
// whatever was set before.
void TQZEditBase::DoEnter()
{
    if (m_editType == etFloat && m_maxLength == 0)
        SetMaxLength(16);
    if (m_editType == etDate)
        SetMaxLength(10);
    EnterColors();
    if (SwitchesInputMethod()) {
        // Numeric fields ask for an empty input method name; the others take up the one in use
        // when the last text field was left.
        SetImeName(IsNumericEditType(m_editType) ? QString() : SessionImeName);
        InputMethodSystem().Activate(ImeName());
    }
    UpdateInputMethod();
    if (OnEnter)
        OnEnter(this);
}

// Numeric fields do not save the input method, or their own setting would replace the one chosen
// for text. A derived edit can return false to refuse the exit; the callers then call Stay.
bool TQZEditBase::DoExit()
{
    LeaveColors();
    if (SwitchesInputMethod() && !IsNumericEditType(m_editType))
        SessionImeName = ActiveInputMethodName(SessionImeName);
    if (OnExit)
        OnExit(this);
    return true;
}

void TQZEditBase::focusInEvent(QFocusEvent* event)
{
    // False when the focus comes back from a menu or another window; the entry work is then
    // skipped and the caret and selection stay as they were.
    const bool entering = m_focus.In();
    if (entering)
        DoEnter();
    QLineEdit::focusInEvent(event);
    // Entered by the keyboard or by the program (not by a click), the field's
    // text is selected, so that typing replaces it (a one-character field
    // could take no other value otherwise).
    if (entering && event->reason() != Qt::MouseFocusReason && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TQZEditBase::focusOutEvent(QFocusEvent* event)
{
    if (m_focus.Out(event) && !DoExit())
        m_focus.Stay();
    QLineEdit::focusOutEvent(event);
}

void TQZEditBase::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, so the menu has to delete itself on closing.
    menu->popup(event->globalPos());
    event->accept();
}

void TQZEditBase::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle click pastes the mouse selection without any key press, so numeric types need their
    // filter here too.
    if (event->button() == Qt::MiddleButton && FiltersText() && QGuiApplication::clipboard()->supportsSelection()) {
        if (CanModify()) {
            // Without this the inserted text would replace the old selection instead of landing
            // where the click was.
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            InsertFiltered(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TQZEditBase::dropEvent(QDropEvent* event)
{
    // Text dragged within the same field is only moved, so Qt handles it like the unfiltered
    // types.
    if (!FiltersText() || event->source() == this || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (CanModify()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        InsertFiltered(event->mimeData()->text());
    }
    event->acceptProposedAction();
}

// A bound edit turns read-only and back with the state of its data set, and the input method has
// to follow.
void TQZEditBase::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        UpdateInputMethod();
}

// ---------------------------------------------------------------------------
// TQZCustomComboBox

TQZCustomComboBox::TQZCustomComboBox(QWidget* parent) : TQZFocusControl<QComboBox>(parent) { InitColors(clWindow); }

void TQZCustomComboBox::SetEditType(TEditTypes type)
{
    m_editType = type;
    UpdateInputMethod();
}

void TQZCustomComboBox::SetMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    ApplyMaxLength();
}

// lineEdit() is null while the box is not editable; SetLineEditLimit then does nothing.
void TQZCustomComboBox::ApplyMaxLength() { SetLineEditLimit(lineEdit(), m_maxLength); }

void TQZCustomComboBox::ApplyColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorOf(Color()));
    // Many styles draw a box that is not editable with the Button colour, so Base alone would not
    // show.
    pal.setColor(QPalette::Button, ColorOf(Color()));
    setPalette(pal);
}

void TQZCustomComboBox::UpdateInputMethod()
{
    const bool enabled = !IsNumericEditType(m_editType);
    setAttribute(Qt::WA_InputMethodEnabled, enabled && isEditable());
    // The line edit inside is a widget of its own and needs the attribute separately.
    if (QLineEdit* edit = lineEdit())
        edit->setAttribute(Qt::WA_InputMethodEnabled, enabled);
}

// True means that QComboBox should still handle the event; false means it is finished here,
// whether carried out or refused.
bool TQZCustomComboBox::FilterKeyEvent(QKeyEvent* event)
{
    QChar ch;
    QLineEdit* edit = lineEdit();
    if (!KeyCharacter(event, ch)) {
        if (edit && event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier
            && IsNumericEditType(m_editType) && !edit->isReadOnly()) {
            // Same procedure as TQZEditBase::InsertFiltered: the selection is taken out of the
            // text the filter sees, because insert() replaces it.
            QString base = edit->text();
            int position = edit->cursorPosition();
            if (edit->hasSelectedText()) {
                position = edit->selectionStart();
                base.remove(position, edit->selectedText().size());
            }
            const QString accepted = FilterInsertedText(
                [this](QChar c, const QString& now) {
                    int length = m_maxLength;
                    const QChar r = FilterEditKey(m_editType, c, now, false, length);
                    if (length != m_maxLength)
                        SetMaxLength(length);
                    return r;
                },
                base, position, QGuiApplication::clipboard()->text(), m_maxLength);
            edit->insert(accepted);
            return false;
        }
        return true;
    }
    // Enter and Esc go to the box unfiltered and without raising OnKeyPress.
    if (ch == QChar(kEnterKey) || ch == QChar(kEscapeKey))
        return true;
    const QString text = edit ? edit->text() : currentText();
    const bool selectionFromStart = edit && edit->hasSelectedText() && edit->selectionStart() == 0;
    int length = m_maxLength;
    QChar key = IsEditingShortcut(event) ? ch : FilterEditKey(m_editType, ch, text, selectionFromStart, length);
    if (length != m_maxLength)
        SetMaxLength(length);
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.unicode() == 0 || key == QChar(kRefusedKey))
        return false;
    // As in the line edit, a replaced character is inserted by hand, since the event still holds
    // the one typed.
    if (key != ch) {
        if (edit && !edit->isReadOnly() && key.unicode() >= 32)
            edit->insert(QString(key));
        return false;
    }
    if (key.unicode() == 22 && edit && IsNumericEditType(m_editType)) {
        // Ctrl+V through the filter: as Shift+Insert
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
        // The made-up event carries no text, so it takes the branch for keys without a character
        // and the call goes one level deep; OnKeyPress is not raised again.
        FilterKeyEvent(&paste);
        return false;
    }
    return true;
}

void TQZCustomComboBox::keyPressEvent(QKeyEvent* event)
{
    // Alt+Down and Alt+Up open the list: the box keeps the focus, also when
    // the form has taken the arrow as a move to the next control.
    const bool dropDown = (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
                          && event->modifiers().testFlag(Qt::AltModifier);
    if (dropDown && !hasFocus() && isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
    // Making a box editable gives it a new line edit without the limit, so the limit is checked
    // before each key; an unchanged one costs nothing.
    ApplyMaxLength();
    if (!FilterKeyEvent(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// Same limits as in TQZEditBase::DoEnter: 16 for a float without one, 10 for a date in any case.
void TQZCustomComboBox::DoEnter()
{
    if (m_editType == etFloat && m_maxLength == 0)
        SetMaxLength(16);
    if (m_editType == etDate)
        SetMaxLength(10);
    EnterColors();
    SetImeName(IsNumericEditType(m_editType) ? QString() : SessionImeName);
    UpdateInputMethod();
    InputMethodSystem().Activate(ImeName());
}

void TQZCustomComboBox::DoExit()
{
    LeaveColors();
    // Numeric boxes leave SessionImeName alone, so the method chosen for text lasts until the next
    // text field.
    if (!IsNumericEditType(m_editType))
        SessionImeName = ActiveInputMethodName(SessionImeName);
}

// ---------------------------------------------------------------------------
// TQZListBox

TQZListBox::TQZListBox(QWidget* parent) : TQZFocusControl<QListWidget>(parent) { InitColors(clWindow); }

// A list has no edit type to go by and activates its own ImeName, which InitColors leaves empty.
void TQZListBox::DoEnter()
{
    EnterColors();
    InputMethodSystem().Activate(ImeName());
}

void TQZListBox::DoExit()
{
    LeaveColors();
    SessionImeName = ActiveInputMethodName(SessionImeName);
}

// ---------------------------------------------------------------------------
// Data binding

TQZEditBinding::TQZEditBinding(TQZEditBase* edit, std::function<void(bool)> applyWritable, bool quietExit)
    : QObject(edit), m_edit(edit), m_applyWritable(std::move(applyWritable)), m_quietExit(quietExit)
{
    m_link = new TQZFieldDataLink(edit);
    // installed after the link's own filter, so this one sees the exit first
    edit->installEventFilter(this);
    // Text set by the program (a picker) counts as typed, once per change;
    // the link ignores the text it loads itself.
    QObject::disconnect(edit, &QLineEdit::textEdited, m_link, nullptr);
    connect(edit, &QLineEdit::textChanged, m_link, [this] { m_link->EditorChanged(); });
    // This already calls applyWritable, at a time when the owner has not yet received the pointer
    // to this binding. The callback must therefore not use that pointer.
    Update();
}

void TQZEditBinding::SetDataSource(TQZBaseDataSource* source)
{
    // The former source must be cut off first, or its signals would go on changing this edit.
    for (auto& c : m_conn)
        disconnect(c);
    m_link->SetDataSource(source);
    if (source) {
        m_conn[0] = connect(source, &TQZBaseDataSource::StateChanged, this, [this] {
            RememberValue();
            Update();
        });
        m_conn[1] = connect(source, &TQZBaseDataSource::DataChanged, this, [this](TQZField* field) {
            // A null field stands for a change of the whole record; changes of other fields do not
            // concern this edit.
            if (!field || field == Field()) {
                RememberValue();
                DataChange();
            }
        });
    }
    RememberValue();
    Update();
    DataChange();
}

// The old field's limit has to go before DataChange runs, because that takes a field's size only
// where there is no limit. Moving from a field of size 20 to one of size 8 gives 20, 0, then 8.
void TQZEditBinding::SetDataField(const QString& fieldName)
{
    // a limit that only came from the former field goes with it
    if (m_sizedByField)
        m_edit->SetMaxLength(0);
    m_sizedByField = false;
    m_link->SetFieldName(fieldName);
    RememberValue();
    Update();
    DataChange();
}

void TQZEditBinding::SetReadOnly(bool on)
{
    m_readOnly = on;
    Update();
}

// Needs all three: no lock on this edit, a data set in editing, and a field that may be changed.
bool TQZEditBinding::Editing() const { return !m_readOnly && m_link->Editing() && m_link->CanModify(); }

void TQZEditBinding::Update()
{
    if (m_applyWritable)
        m_applyWritable(Editing());
}

void TQZEditBinding::DataChange()
{
    const TQZField* field = Field();
    if (!field) {
        m_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    // A field that names only a vertical alignment, or none, is shown on the left.
    const Qt::Alignment horizontal = field->Alignment() & Qt::AlignHorizontal_Mask;
    m_edit->setAlignment((horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter);
    // Only text fields pass their size on, and a limit set by the program is never overridden.
    if ((field->DataType() == TFieldType::String) && m_edit->MaxLength() == 0 && field->Size() > 0) {
        m_edit->SetMaxLength(field->Size());
        m_sizedByField = true;
    }
}

void TQZEditBinding::RememberValue()
{
    // A change that does not come from this edit's typing (another record,
    // the program, a cancel) is the value Esc returns to.
    if (m_link->Modified())
        return;
    const TQZField* field = Field();
    // Without an open data set and a current row there is no value to read, so an empty one is
    // remembered.
    m_before = field && field->DataSet().Active() && field->DataSet().CurrentRow() >= 0 ? field->Value() : QVariant();
}

// Brings the data set into editing if it is not there yet; true only when the edit may be changed
// afterwards. An exception from Edit() is reported here and becomes false, so key handlers need no
// handling of their own.
bool TQZEditBinding::StartEdit()
{
    if (m_readOnly || !Field())
        return false;
    if (!m_link->Editing()) {
        TQZBaseDataSource* source = DataSource();
        if (!source || !m_link->CanModify())
            return false;
        try {
            source->Edit();
        } catch (const std::exception& e) {
            TQZFieldDataLink::ReportError(e);
            return false;
        }
    }
    // Lifts the read-only state before the caller goes on to change the text.
    Update();
    return Editing();
}

// Checks single characters, not the number as a whole. Fields that are not numeric accept
// everything, integers take digits and signs, and other numbers also the exponent letter, "." and
// the locale's separator.
bool TQZEditBinding::ValidChar(QChar key) const
{
    const TQZField* field = Field();
    if (!field || !field->IsNumeric())
        return true;
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('+') || key == QLatin1Char('-'))
        return true;
    if (field->IsInteger())
        return false;
    const QString point = QLocale().decimalPoint();
    return key == QLatin1Char('e') || key == QLatin1Char('E') || key == QLatin1Char('.')
        || (!point.isEmpty() && key == point.at(0));
}

void TQZEditBinding::Reset()
{
    TQZField* field = Field();
    // The field may already hold a new value although the record is not yet posted, so the
    // remembered one is written back. An unchanged field is not written to.
    if (field && Editing() && field->Value() != m_before) {
        try {
            field->SetValue(m_before);
        } catch (const std::exception& e) {
            TQZFieldDataLink::ReportError(e);
        }
    }
    m_link->Reset();
}

bool TQZEditBinding::KeyPressed(QChar& key, bool escapeResets, bool selectAfterReset)
{
    const ushort code = key.unicode();
    // Tested before StartEdit, so a character the field cannot take does not put the data set into
    // editing.
    if (code >= 32 && Field() && !ValidChar(key)) {
        QApplication::beep();
        key = QChar(0);
        return false;
    }
    // Just the keys that change text: backspace, Ctrl+V, Ctrl+X and printable characters. Ctrl+C
    // is code 3 and leaves the data set browsing. If the edit cannot start, the field stays
    // read-only.
    if (code == kBackspaceKey || code == 22 || code == 24 || code >= 32)
        StartEdit();
    if (code == kEscapeKey && escapeResets) {
        Reset();
        if (selectAfterReset)
            m_edit->selectAll();
        return false;
    }
    return true;
}

// These two keys have no character, so KeyPressed never gets them, yet they change the text.
void TQZEditBinding::KeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier))
        StartEdit();
}

// Writes the typed text to the field when the focus really leaves. Returning true holds the event
// back from the edit, so focusOutEvent and its DoExit do not run.
bool TQZEditBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    const auto* focus = static_cast<QFocusEvent*>(event);
    // A menu or a window switch is not an exit, so the typed text stays pending.
    if (focus->reason() == Qt::PopupFocusReason || focus->reason() == Qt::ActiveWindowFocusReason)
        return false;
    if (!m_link->Modified() || !m_link->Editing()) {
        RememberValue(); // what was typed is the field's value now
        return false;
    }
    try {
        m_link->UpdateRecord();
        RememberValue();
    } catch (const std::exception& e) {
        // The text stays in the field, selected, and the field keeps the focus.
        if (!m_quietExit)
            TQZFieldDataLink::ReportError(e);
        m_edit->selectAll();
        QPointer<TQZEditBase> edit = m_edit;
        // Setting the focus while it is still on its way out would be overtaken by the running
        // change, so it waits for the event loop. The edit may be gone or hidden by then.
        QTimer::singleShot(0, m_edit, [edit] {
            if (edit && edit->isVisible() && edit->isEnabled())
                edit->setFocus(Qt::OtherFocusReason);
        });
        return true; // no exit: neither the field's nor the form's handling runs
    }
    return false;
}

// ---------------------------------------------------------------------------
// TQZDBEdit

TQZDBEdit::TQZDBEdit(QWidget* parent) : TQZFieldBoundEdit(parent)
{
    // The final false makes a failed write on leaving show its error.
    m_binding = new TQZEditBinding(this, [this](bool writable) { setReadOnly(!writable); }, false);
}

bool TQZDBEdit::KeyPressed(QChar& key, QKeyEvent*)
{
    // In a dialog Esc belongs to the dialog (its cancel button) and does
    // not reach the field.
    const bool inDialog = qobject_cast<QDialog*>(ParentForm(this)) != nullptr;
    return m_binding->KeyPressed(key, !inDialog, true);
}

// The order of the two tests matters: StartEdit is what clears the read-only state that the second
// one reads.
bool TQZDBEdit::CanModify() { return m_binding->StartEdit() && !isReadOnly(); }

// ---------------------------------------------------------------------------
// TQZDBComboBox

TQZDBComboBox::TQZDBComboBox(QWidget* parent) : TQZCustomComboBox(parent)
{
    m_link = new TQZFieldDataLink(this);
    // Typed text is written on leaving; a choice at once (the link sees it
    // first, connected before this).
    m_link->WriteWhileTyping = false;
    connect(this, &QComboBox::activated, this, [this] { StoreChoice(); });
    Update();
}

void TQZDBComboBox::SetDataSource(TQZBaseDataSource* source)
{
    for (auto& c : m_conn)
        disconnect(c);
    m_link->SetDataSource(source);
    if (source) {
        m_conn[0] = connect(source, &TQZBaseDataSource::StateChanged, this, [this] {
            RememberValue();
            Update();
        });
        m_conn[1] = connect(source, &TQZBaseDataSource::DataChanged, this, [this](TQZField* field) {
            // A null field means the whole record has changed.
            if (!field || field == m_link->Field())
                RememberValue();
        });
    }
    RememberValue();
    Update();
}

void TQZDBComboBox::StoreChoice()
{
    // The focus may have left while the list was open (a pop-up's focus
    // change writes nothing): the choice must not wait for the box's exit.
    if (!m_link->Modified())
        return;
    try {
        m_link->UpdateRecord();
    } catch (const std::exception& e) {
        TQZFieldDataLink::ReportError(e); // still pending: written on leaving
    }
}

void TQZDBComboBox::RememberValue()
{
    // Not while this box's own choice is being written: that is what Esc
    // takes back.
    if (m_link->Modified())
        return;
    const TQZField* field = m_link->Field();
    m_before = field && field->DataSet().Active() && field->DataSet().CurrentRow() >= 0 ? field->Value() : QVariant();
}

// Counterpart of TQZEditBinding::Reset. StoreChoice writes a choice to the field at once, so
// resetting the link would not be enough to undo it.
void TQZDBComboBox::TakeBack()
{
    TQZField* field = m_link->Field();
    if (field && m_link->Editing() && !m_readOnly && field->Value() != m_before) {
        try {
            field->SetValue(m_before);
        } catch (const std::exception& e) {
            TQZFieldDataLink::ReportError(e);
        }
    }
    m_link->Reset();
}

void TQZDBComboBox::SetReadOnly(bool on)
{
    m_readOnly = on;
    Update();
}

// Locks only the typing. A box without a line edit has no such switch, which is why showPopup,
// keyPressEvent and wheelEvent each ask StartEdit first.
void TQZDBComboBox::Update()
{
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(m_readOnly || !m_link->Editing());
}

// Same steps as TQZEditBinding::StartEdit: false for a locked box, a missing field or source, or
// an Edit() that throws.
bool TQZDBComboBox::StartEdit()
{
    if (m_readOnly || !m_link->Field())
        return false;
    if (!m_link->Editing()) {
        TQZBaseDataSource* source = m_link->DataSource();
        if (!source || !m_link->CanModify())
            return false;
        try {
            source->Edit();
        } catch (const std::exception& e) {
            TQZFieldDataLink::ReportError(e);
            return false;
        }
    }
    Update();
    return m_link->Editing();
}

void TQZDBComboBox::showPopup()
{
    // The list stays closed when the data set cannot be edited, so nothing can be chosen that
    // could not be stored.
    if (!StartEdit())
        return;
    QComboBox::showPopup();
}

void TQZDBComboBox::keyPressEvent(QKeyEvent* event)
{
    QChar ch;
    const bool character = KeyCharacter(event, ch);
    // Inside a dialog Esc is left to the dialog, so the value is not taken back there.
    if (character && ch == QChar(kEscapeKey) && !IsNumericEditType(EditType())
        && !qobject_cast<QDialog*>(ParentForm(this))) {
        TakeBack();
        if (QLineEdit* edit = lineEdit())
            edit->selectAll();
        event->accept();
        return;
    }
    // Besides characters these are the keys that move the choice, delete text or open the list;
    // all of them need the data set in editing.
    const bool changes = (character && ch != QChar(kEnterKey) && ch != QChar(kEscapeKey))
        || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
        || event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Home || event->key() == Qt::Key_End
        || event->key() == Qt::Key_Delete || event->key() == Qt::Key_F4;
    if (changes && !(character && ch.unicode() == 3)) { // Ctrl+C only reads
        if (character && ch.unicode() >= 32) {
            const TQZField* field = m_link->Field();
            // Refused with a beep before StartEdit, so a wrong key does not start an edit.
            if (field && field->IsNumeric() && !(ch.isDigit() || ch == QLatin1Char('-') || ch == QLatin1Char('+')
                                                 || ch == QLatin1Char('.') || ch == QLatin1Char('e')
                                                 || ch == QLatin1Char('E'))) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
        // Swallowing the key keeps the box from showing a choice that the field does not have.
        if (!StartEdit()) {
            event->accept();
            return;
        }
    }
    TQZCustomComboBox::keyPressEvent(event);
}

// Turning the wheel changes the choice like an arrow key, so it too needs the edit started.
void TQZDBComboBox::wheelEvent(QWheelEvent* event)
{
    if (!StartEdit()) {
        event->accept();
        return;
    }
    TQZCustomComboBox::wheelEvent(event);
}
