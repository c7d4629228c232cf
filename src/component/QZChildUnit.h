#pragma once
// TQZChild: the one component on every window that makes a plain form behave
// like a window of this system. It reads the logged-on user's rights for the
// window's program, moves the keyboard focus with Enter and the arrow keys,
// gives the window's controls, queries, data sources and grids the session
// fonts and colours, refuses to close the window while one of its data sets
// holds an unsaved record, closes the data sets and saves the grid layouts
// when the window goes, and tells the main window (by posted notices that
// carry the window's id) when the window is shown, minimised, restored or
// closed.
//
// The form's own handlers (key down, key press, close query, destroy, show)
// are taken over by AttachForm and called from the component's handlers, as
// the form had bound them. The key preview is an application event filter
// that looks only at key presses meant for the focused control of this form.
#include "QZColorUnit.h"
#include "QZRightsUnit.h"
#include "QZSessionUnit.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <stdexcept>

class QKeyEvent;
class TQZDatabase;
class TQZDataSet;

// A misuse of a component that cannot be allowed (a second TQZChild on one form).
class EInvalidOperation : public std::runtime_error {
public:
    explicit EInvalidOperation(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

enum TMoveOption { moEnter = 0x1, moUpDn = 0x2 };
using TMoveOptions = int; // a set of TMoveOption

// The window commands the component follows (minimise, maximise, restore).
enum class TSysCommand { Minimize, Maximize, Restore };

// The form's handlers, as a form binds them. A key handler that sets the key
// to 0 consumes it.
using TKeyDownEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
using TFormKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
using TFormNotifyEvent = std::function<void(QObject* Sender)>;

struct TQZFormEvents {
    TKeyDownEvent OnKeyDown;
    TFormKeyPressEvent OnKeyPress;
    TCloseQueryEvent OnCloseQuery;
    TFormNotifyEvent OnDestroy;
    TFormNotifyEvent OnShow;
};

// A form whose handlers a TQZChild can take over (the base forms). A plain
// widget can carry a TQZChild too: the component then watches its show and
// close events itself.
class IQZChildForm {
public:
    virtual ~IQZChildForm() = default;
    virtual TQZFormEvents& FormEvents() = 0;
};

// The components of a form: every object under it, without those of other
// windows it owns and of other forms placed in it.
QList<QObject*> FormComponents(QWidget* form);

// The fonts by language: "GB" gives the simplified-Chinese font, any other
// value the traditional-Chinese one.
QString LanguageFontName(const QString& language);
int LanguageFontSize(const QString& language);

class TQZChild : public QObject {
    Q_OBJECT
public:
    // Raises EInvalidOperation "TQZChild控件只能有一个" when the owner has one already.
    explicit TQZChild(QWidget* owner);
    ~TQZChild() override;

    // The component of a form, or null.
    static TQZChild* Of(const QWidget* form);

    // --- published properties ------------------------------------------------
    bool EnterMove = true;
    TMoveOptions Options = moEnter | moUpDn;
    bool EditNoBeep = true;   // kept with the form; no key handling depends on it
    bool NotTopShow = false;  // ShowForm leaves the window's stacking alone
    bool MainMenuChange = false;
    QString DataBaseName;
    // When set, the rights statements run on this link instead of the alias.
    TQZDatabase* ADOConnection = nullptr;
    TColor Color = clWindow;
    TColor LabelColor = clWindow;
    TColor EditColor = clWindow;
    TColor ColorOnFocus = clAqua;
    QString Language;
    TSqlType SqlType = urSql_Server;

    // When not 0, restoring the window puts its top edge here.
    int RestoreTop = 0;
    // The form's own show handler runs at its first show only, unless this
    // is set: a window kept hidden between uses that prepares each use as it
    // shows (the client picker asks its find condition every time).
    bool ShowEveryTime = false;

    // --- rights ----------------------------------------------------------------
    // The user's rights for a program of a program group; all false (Found
    // false) when there is no row. An unknown group or program shows its
    // message and leaves all false.
    void LoadRights(const QString& ComposeName, const QString& ProgramName, TProgramRights& Rights,
                    const QString& UserID);
    // One right of the user ("是" or "否"; "否" without a row or value).
    void HasRight(const QString& UserID, const QString& ComposeID, const QString& ProgramID, int RightIndex,
                  QString& Value);
    // Writes one right ("是" or "否"), adding the user's row when missing.
    void SaveRight(const QString& UserID, const QString& ComposeID, const QString& ProgramID, int RightIndex,
                   const QString& Value);

    // --- the form ------------------------------------------------------------------
    // Called once by the form's create handler after the properties are set.
    void AttachForm();
    bool Attached() const { return m_attached; }
    // Positions and shows the window inside the main window; the window's id,
    // 0 on failure.
    qint64 ShowForm(int Mode);
    // The window procedure's share: restore, maximise and minimise.
    void FormWndProc(TSysCommand Command);
    // Fonts, colours, SQL type and alias of the form's components.
    void ApplyFormSettings(QWidget* Form);

    // The chained handlers (each calls the form's own one as described).
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormDestroy(QObject* Sender);
    void FormShow(QObject* Sender);
    // False (with the message) when the data set holds an unsaved record.
    bool CheckPending(TQZDataSet* DataSet);

    // The window's id in the notices; -1 when none, or once closing is reported.
    qint64 WindowHandle() const { return m_handle; }
    void SetWindowHandle(qint64 handle) { m_handle = handle; }
    QWidget* OwnerForm() const { return m_owner; }
    int LastTop() const { return m_top; }
    int LastLeft() const { return m_left; }
    int LastShowMode() const { return m_showMode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString RightsAlias() const;
    bool FocusInForm(QWidget* focus) const;
    bool PreviewKey(QObject* receiver, const QKeyEvent* event);
    void MoveFocus(QWidget* from, bool forward);
    void Place(int left, int top);

    QPointer<QWidget> m_owner;
    qint64 m_handle = -1;
    TQZFormEvents m_saved;
    bool m_hooked = false;      // the form's handlers are taken over
    bool m_attached = false;
    bool m_firstShowDone = false;
    bool m_destroyDone = false;
    int m_top = 0;
    int m_left = 0;
    int m_showMode = 0;
    // The key press taken last, and the control it was meant for.
    struct TLastKey {
        const QKeyEvent* Event = nullptr;
        int Key = 0;
        quint64 Timestamp = 0;
        QPointer<QWidget> Receiver;
    } m_lastKey;
};

// Shows a window the main window has created: through its TQZChild (show
// mode `mode`) when it has one, else straight in the child-window host.
void ShowChildForm(QWidget* window, int mode = 90);

// Gives a child window that fills the main window's area its one fixed size:
// the usable child area (SessionClientWidth × SessionClientHeight) less 10
// across and 35 down (or the window's own margin down), so that it is seen
// whole with its frame; without a main window (the values 0), the screen's
// available area stands in.
void FixChildAreaSize(QWidget* form, int heightMargin = 35);
