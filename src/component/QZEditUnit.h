#pragma once
// The data-entry controls of every window: a focus colour while the field
// has the keyboard focus, the input-method switching of number and date
// fields, and a key filter chosen by EditType.
#include "QZColorUnit.h"
#include "QZDataLink.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

class QMenu;

enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };

// OnSelect: raised by the form when Enter is pressed in the field; a handler
// that sets Value to true keeps the focus in the field.
using TSelectEvent = std::function<void(bool& Value)>;
// OnKeyPress: sees each typed character once, after the field's own filter
// (a refused character arrives as kRefusedKey). It may change the character;
// 0 or kRefusedKey drops it.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;

// A refused character is replaced by this control character, which the edit
// does not insert.
inline constexpr char16_t kRefusedKey = 15;
inline constexpr char16_t kBackspaceKey = 8;
inline constexpr char16_t kEnterKey = 13;
inline constexpr char16_t kEscapeKey = 27;

// The key filter of the fields. `text` is the field's text before the key,
// `selectionFromStart` whether a selection beginning at the first character
// exists; `maxLength` (0: none) may be raised to 11 by a sign in an integer
// field. Answers the character to use (kRefusedKey when refused).
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, bool selectionFromStart, int& maxLength);
// The time filter of the unit-caption fields: digits, ":", Backspace and Enter.
QChar FilterTimeKey(QChar key);
// The character a key press types: Backspace 8, Enter 13, Esc 27, Ctrl+A..Z
// 1..26, else the printable character; false for keys that type nothing
// (caret and editing keys, function keys, Tab, Alt combinations).
bool KeyCharacter(const QKeyEvent* event, QChar& key);
// The standard editing shortcuts (select all, copy, cut, paste, undo, redo):
// the key filter lets them through; pasted text is filtered as typed text.
bool IsEditingShortcut(const QKeyEvent* event);
// Whether fields of this type take numbers or dates (input method off).
bool IsNumericEditType(TEditTypes type);
// The characters of `inserted` that the filter lets through when they are
// typed one after the other at `position` of `text`, within maxLength.
QString FilterInsertedText(const std::function<QChar(QChar, const QString&)>& filter, const QString& text,
                           int position, const QString& inserted, int maxLength);
// The nearest form (a window, or the widget of a child window) of a widget.
QWidget* ParentForm(QWidget* widget);

// Whether a control has been entered. A menu popping up or another window
// taking over is no exit; the focus coming back to another control of the
// same window is.
class TFocusEntry {
public:
    bool Entered() const { return m_entered; }
    // On focus in: true when the control is entered now.
    bool In();
    // On focus out: true when the control is left now.
    bool Out(const QFocusEvent* event);
    // On a focus change of the application: true when, after a suspension,
    // another control of the same window has the focus.
    bool Moved(const QWidget* self, const QWidget* now);
    void Stay() { m_entered = true; }

private:
    bool m_entered = false;
    bool m_suspended = false;
};

// A control of `Base` that runs DoEnter when it is entered and DoExit when
// it is left, by the rule of TFocusEntry (also when, after a suspension,
// the focus comes back to another control of its window).
template <class Base> class TQZFocusControl : public Base {
public:
    explicit TQZFocusControl(QWidget* parent) : Base(parent)
    {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (m_focus.Moved(this, now))
                DoExit();
        });
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        if (m_focus.In())
            DoEnter();
        Base::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        if (m_focus.Out(event))
            DoExit();
        Base::focusOutEvent(event);
    }
    virtual void DoEnter() = 0;
    virtual void DoExit() = 0;

private:
    TFocusEntry m_focus;
};

// The colours every framework control shares.
class TQZColorControl {
public:
    virtual ~TQZColorControl() = default;

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TColor ColorOnFocus() const { return m_colorOnFocus; }
    void SetColorOnFocus(TColor color) { m_colorOnFocus = color; }
    // The colour the control returns to when it loses the focus.
    TColor ExitColor() const { return m_exitColor; }
    void SetExitColor(TColor color) { m_exitColor = color; }
    bool FocusColorChange() const { return m_focusColorChange; }
    void SetFocusColorChange(bool on) { m_focusColorChange = on; }
    // The input method the control opens when it takes the focus.
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString& name) { m_imeName = name; }

protected:
    // Sets the constructor's defaults: aqua focus colour, exit colour := Color.
    void InitColors(TColor color);
    void EnterColors();
    void LeaveColors();
    // Paints the control's background in Color.
    virtual void ApplyColor() = 0;

private:
    TColor m_color = clWindow;
    TColor m_colorOnFocus = clAqua;
    TColor m_exitColor = clWindow;
    bool m_focusColorChange = true;
    QString m_imeName;
};

// The focus colour, exit colour and colour of a framework control in one go;
// false when the widget is none of them.
TQZColorControl* ColorControlOf(QObject* object);
bool SetControlColors(QObject* object, TColor color, TColor exitColor, TColor colorOnFocus);
// Paints a widget's background (its text and list area) in a colour.
void PaintWidgetColor(QWidget* widget, TColor color);

// The single-line edits: TQZEdit, TQZMEdit, TQZDBEdit and the combo edits
// are built on this.
class TQZEditBase : public QLineEdit, public TQZColorControl {
    Q_OBJECT
public:
    explicit TQZEditBase(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void SetEditType(TEditTypes type);
    // 0: no limit.
    int MaxLength() const;
    void SetMaxLength(int length);

    virtual bool GetReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool on) { setReadOnly(on); }

    // Pastes the clipboard through the key filter.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
    // Inserts text at the caret (replacing the selection) as if typed.
    void InsertFiltered(const QString& text);
    // The field's context menu; its paste goes through the key filter.
    QMenu* CreateContextMenu();

    TSelectEvent OnSelect;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    bool Entered() const { return m_focus.Entered(); }

protected:
    // The filter of this control for one character typed into `text`.
    virtual QChar FilterChar(QChar key, const QString& text, bool selectionFromStart);
    // Runs after the filter and before OnKeyPress; false consumes the key.
    virtual bool KeyPressed(QChar& key, QKeyEvent* event);
    // Runs for keys that type no character before the edit sees them; true
    // consumes the key.
    virtual bool KeyDown(QKeyEvent* event);
    // Whether the control switches the input method on entry.
    virtual bool SwitchesInputMethod() const { return true; }
    // Whether text that reaches the field is filtered at all.
    virtual bool FiltersText() const;
    // Entry and exit of the field; DoExit answers false to keep the focus.
    virtual void DoEnter();
    virtual bool DoExit();
    // Whether the control may take typed, pasted or cut text now.
    virtual bool CanModify() { return !isReadOnly(); }
    // Enter and Esc reach the form before the field (the combo edits).
    virtual bool DialogKeysFirst() const { return false; }

    void ApplyColor() override;
    void UpdateInputMethod();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Sends Enter or Esc to the window as a dialog key.
    void SendDialogKey(QKeyEvent* event);

private:
    TEditTypes m_editType = etString;
    int m_maxLength = 0;
    TFocusEntry m_focus;
};

class TQZEdit : public TQZEditBase {
    Q_OBJECT
public:
    explicit TQZEdit(QWidget* parent = nullptr) : TQZEditBase(parent) {}
};

// The mask edit: no key filter; it always opens the last used input method.
class TQZMEdit : public TQZEditBase {
    Q_OBJECT
public:
    explicit TQZMEdit(QWidget* parent = nullptr) : TQZEditBase(parent) {}
    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }

protected:
    QChar FilterChar(QChar key, const QString&, bool) override { return key; }
    bool FiltersText() const override { return false; }
};

// The combo box with the key filter on its edit part (TQZComboBox and
// TQZDBComboBox are built on this).
class TQZCustomComboBox : public TQZFocusControl<QComboBox>, public TQZColorControl {
    Q_OBJECT
public:
    explicit TQZCustomComboBox(QWidget* parent = nullptr);

    TEditTypes EditType() const { return m_editType; }
    void SetEditType(TEditTypes type);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void ApplyColor() override;
    // The key after the filter; false when it must not reach the box.
    bool FilterKeyEvent(QKeyEvent* event);
    void DoEnter() override;
    void DoExit() override;

private:
    void UpdateInputMethod();
    void ApplyMaxLength();
    TEditTypes m_editType = etString;
    int m_maxLength = 0;
};

class TQZComboBox : public TQZCustomComboBox {
    Q_OBJECT
public:
    explicit TQZComboBox(QWidget* parent = nullptr) : TQZCustomComboBox(parent) {}
};

// The list box: focus colour, and it records the input method on exit.
class TQZListBox : public TQZFocusControl<QListWidget>, public TQZColorControl {
    Q_OBJECT
public:
    explicit TQZListBox(QWidget* parent = nullptr);

protected:
    void ApplyColor() override { PaintWidgetColor(this, Color()); }
    void DoEnter() override;
    void DoExit() override;
};

// The binding of a single-line edit to a field: the edit is writable only
// while the data set is editing (and its ReadOnly is off); typing first asks
// the data source for edit mode; Esc restores the stored value; leaving
// writes the typed text into the field.
class TQZEditBinding : public QObject {
    Q_OBJECT
public:
    // `quietExit`: a text the field cannot take keeps the focus without a
    // message (the combo edits); otherwise the message is shown.
    TQZEditBinding(TQZEditBase* edit, std::function<void(bool writable)> applyWritable, bool quietExit);

    TQZFieldDataLink* Link() const { return m_link; }
    TQZBaseDataSource* DataSource() const { return m_link->DataSource(); }
    void SetDataSource(TQZBaseDataSource* source);
    QString DataField() const { return m_link->FieldName(); }
    void SetDataField(const QString& fieldName);
    TQZField* Field() const { return m_link->Field(); }
    // The published ReadOnly: the field is never written from this edit.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    // Editing and this edit may write.
    bool Editing() const;
    // Asks for edit mode; true when the edit may take the key now.
    bool StartEdit();
    // Whether the bound field takes the character at all.
    bool ValidChar(QChar key) const;
    // The key rules of the data-aware edits after the key filter; false
    // drops or consumes the key. `escapeResets`: Esc restores the field.
    bool KeyPressed(QChar& key, bool escapeResets, bool selectAfterReset);
    // Delete and Shift+Insert ask for edit mode.
    void KeyDown(QKeyEvent* event);
    // Drops what was typed and shows the stored value.
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    void DataChange();
    void RememberValue();
    TQZEditBase* m_edit;
    // The field's value as it was before this edit's typing wrote into it
    // (the link writes while typing), for Esc.
    QVariant m_before;
    TQZFieldDataLink* m_link;
    std::function<void(bool)> m_applyWritable;
    bool m_quietExit;
    bool m_readOnly = false;
    bool m_sizedByField = false;
    QMetaObject::Connection m_conn[2];
};

// What a data-aware edit adds to its edit class: the field it is bound to,
// through the binding the derived edit makes in its constructor, and the
// published ReadOnly of that binding. Delete and Shift+Insert ask for edit
// mode; the other key rules are the derived edit's.
template <class Edit>
class TQZFieldBoundEdit : public Edit {
public:
    TQZBaseDataSource* DataSource() const { return m_binding->DataSource(); }
    void SetDataSource(TQZBaseDataSource* source) { m_binding->SetDataSource(source); }
    QString DataField() const { return m_binding->DataField(); }
    void SetDataField(const QString& field) { m_binding->SetDataField(field); }
    TQZField* Field() const { return m_binding->Field(); }
    TQZFieldDataLink* DataLink() const { return m_binding->Link(); }
    bool GetReadOnly() const override { return m_binding->ReadOnly(); }
    void SetReadOnly(bool on) override { m_binding->SetReadOnly(on); }

protected:
    using Edit::Edit;
    bool KeyDown(QKeyEvent* event) override
    {
        m_binding->KeyDown(event);
        return false;
    }

    TQZEditBinding* m_binding = nullptr;
};

// The data-aware edit.
class TQZDBEdit : public TQZFieldBoundEdit<TQZEditBase> {
    Q_OBJECT
public:
    explicit TQZDBEdit(QWidget* parent = nullptr);

protected:
    bool KeyPressed(QChar& key, QKeyEvent* event) override;
    bool CanModify() override;
};

// The data-aware combo box: a field's value, typed or chosen from its items.
// A choice (from the list, by keys or the mouse) is stored in the field at
// once; typed text when the box is left. Esc takes back what the box wrote.
class TQZDBComboBox : public TQZCustomComboBox {
    Q_OBJECT
public:
    explicit TQZDBComboBox(QWidget* parent = nullptr);

    TQZBaseDataSource* DataSource() const { return m_link->DataSource(); }
    void SetDataSource(TQZBaseDataSource* source);
    QString DataField() const { return m_link->FieldName(); }
    void SetDataField(const QString& field) { m_link->SetFieldName(field); }
    TQZFieldDataLink* DataLink() const { return m_link; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool StartEdit();
    void Update();
    void StoreChoice();
    void RememberValue();
    void TakeBack();
    TQZFieldDataLink* m_link;
    bool m_readOnly = false;
    // The field's value before this box wrote into it, for Esc.
    QVariant m_before;
    QMetaObject::Connection m_conn[2];
};

// OnSelect of the controls that have one, or null.
TSelectEvent* SelectEventOf(QObject* object);
