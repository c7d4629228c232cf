#pragma once
// The window bases every window of the system derives from.
//
//   TQZForm       the form itself: creation, show, close and destroy hooks
//                 overridden level by level (FormCreate, FormShow, FormClose,
//                 FormDestroy, FormCloseQuery, FormKeyDown ...), the close
//                 actions and the modal result.
//   TQZBaseForm   the root of the program's windows: its TQZChild and input-
//                 method component, the session values, the command gates of
//                 the main window, SetupQuery and SetupDataSource.
//   TQZAppForm    adds the command bar "增加F5 … 关闭F12" and its keys.
//   TQZDForm      the list-and-detail window with one query, its data source
//                 and writer, and the standard add, edit, delete, save,
//                 cancel, verify and navigation actions.
//
// A window is made with NewForm<T>(owner, ...) or, when the opener keeps it
// only while it is shown modally, MakeForm<T>(...): both run the creation
// hooks once the whole window is built. A window closed with caFree runs its
// destroy hooks and goes.
#include "QZChildUnit.h"
#include "QZDialogUnit.h"

#include <QDialog>
#include <QFrame>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

class TQZDataSet;
class TQZDataSource;
class TQZQuery;
class TQZSetForm;
class TQZUpdateSQL;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A command button of the program's windows; OnClick receives the button, or
// the form when a key clicks it.
class TQZToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit TQZToolButton(const QString& caption, QWidget* parent = nullptr);
    std::function<void(QObject* Sender)> OnClick;
};

// The key rule of the command bars: a key clicks its button only when the
// button is enabled, visible and has a click handler; the handler receives
// `sender`. True when the handler ran.
bool ClickCommandButton(TQZToolButton* button, QObject* sender);

// The buttons of a command bar by their keys (F3, F5 … F12); a key without a
// button does nothing.
struct TFKeyButtons {
    TQZToolButton* F3 = nullptr;
    TQZToolButton* F5 = nullptr;
    TQZToolButton* F6 = nullptr;
    TQZToolButton* F7 = nullptr;
    TQZToolButton* F8 = nullptr;
    TQZToolButton* F9 = nullptr;
    TQZToolButton* F10 = nullptr;
    TQZToolButton* F11 = nullptr;
    TQZToolButton* F12 = nullptr;
};
// Clicks the button of the key by the rule of ClickCommandButton.
bool ClickFKeyButton(int key, const TFKeyButtons& buttons, QObject* sender);

// The session values a query takes from its window: year and month of the
// work date, the user, the work date, the focus colour and the SQL type; with
// `withAliasAndDay` also today's date "YYYYMMDD" and the program's alias.
void StampSessionValues(TQZQuery* query, bool withAliasAndDay);

class TQZForm : public QDialog, public IQZChildForm {
    Q_OBJECT
public:
    explicit TQZForm(QWidget* owner = nullptr);
    ~TQZForm() override;

    // Runs FormCreate once. NewForm and MakeForm call it; a window shown
    // without it runs it before its first show.
    void Create();
    bool Created() const { return m_created; }

    // The handlers as the form binds them; TQZChild takes them over.
    TQZFormEvents& FormEvents() override { return m_events; }

    // Closing with a result, as assigning the modal result: the close checks
    // run, and a refused close leaves the result at mrNone.
    int ModalResult() const { return result(); }
    void SetModalResult(int modalResult);
    void done(int r) override;
    void accept() override { SetModalResult(mrOk); }
    void reject() override { close(); }

    // Runs the destroy hooks now (once); later calls and the destructor do
    // nothing more.
    void RunDestroyHandlers();
    // The opener frees the window (MakeForm): closing hides it, also where
    // the window's close action would free it.
    void SetFreedByOpener(bool on) { m_freedByOpener = on; }

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose(TCloseAction& Action) { Q_UNUSED(Action) }
    virtual void FormDestroy() {}
    virtual void FormCloseQuery(bool& CanClose) { Q_UNUSED(CanClose) }
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) { Q_UNUSED(Key) Q_UNUSED(Shift) }
    virtual void FormKeyPress(QChar& Key) { Q_UNUSED(Key) }
    virtual void FormActivate() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A window inside the main window's area is activated as its frame there
    // is (it gets no window activation of its own).
    void FollowFrame();
    TQZFormEvents m_events;
    QPointer<QObject> m_followedFrame;
    bool m_showRun = false;
    bool m_activateAfterShow = false;
    bool m_created = false;
    bool m_freed = false;
    bool m_destroyRun = false;
    bool m_freedByOpener = false;
};

// Deletes a form after running its destroy hooks while the whole window
// still exists. (A plain delete runs them from the bases' destructors, where
// a derived window's own FormDestroy no longer takes part.)
struct TQZFormDeleter {
    void operator()(TQZForm* form) const
    {
        if (form) {
            form->RunDestroyHandlers();
            delete form;
        }
    }
};
template <class T> using TQZFormPtr = std::unique_ptr<T, TQZFormDeleter>;

// A window owned by its opener (Qt parent), created.
template <class T, class... Args> T* NewForm(QWidget* owner, Args&&... args)
{
    TQZFormPtr<T> form(new T(owner, std::forward<Args>(args)...));
    form->Create();
    return form.release();
}
// A window the caller keeps (a modal pop-up), created.
template <class T, class... Args> TQZFormPtr<T> MakeForm(Args&&... args)
{
    TQZFormPtr<T> form(new T(std::forward<Args>(args)...));
    form->SetFreedByOpener(true);
    form->Create();
    return form;
}

class TQZBaseForm : public TQZForm {
    Q_OBJECT
    // Set by the main window before it shows the window.
    Q_PROPERTY(bool NotTopShow READ NotTopShow WRITE SetNotTopShow)
    Q_PROPERTY(QObject* MainToolPanel READ MainToolPanelObject WRITE SetMainToolPanelObject)
    Q_PROPERTY(QObject* MainMenuRef READ MainMenuRefObject WRITE SetMainMenuRefObject)
public:
    explicit TQZBaseForm(QWidget* owner = nullptr);
    ~TQZBaseForm() override;

    TQZChild* const QZChild;
    TQZSetForm* const QZSetForm;

    QString ComposeName;
    QString ProgramName;
    TProgramRights Rights;
    // The command gates: the main window's tool bar and main menu whose
    // commands this window switches off while it is open.
    QPointer<QWidget> MainToolPanel;
    QPointer<QMenuBar> MainMenuRef;
    QPointer<QWidget> MainToolPanel2;
    QPointer<QMenuBar> MainMenuRef2;
    bool SecondCommandGroup = false;

    // The session values for a query, and the session colours and the
    // user's rights for a data source.
    void SetupQuery(TQZQuery* Query);
    void SetupDataSource(TQZDataSource* DataSource);

    // The window procedure goes through TQZChild while this is set.
    bool IsAttached() const { return m_attached; }
    bool IsClosing() const { return m_closing; }

    bool NotTopShow() const { return QZChild->NotTopShow; }
    void SetNotTopShow(bool on) { QZChild->NotTopShow = on; }
    QObject* MainToolPanelObject() const { return MainToolPanel; }
    void SetMainToolPanelObject(QObject* panel) { MainToolPanel = qobject_cast<QWidget*>(panel); }
    QObject* MainMenuRefObject() const { return MainMenuRef; }
    void SetMainMenuRefObject(QObject* menu) { MainMenuRef = qobject_cast<QMenuBar*>(menu); }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormDestroy() override;
    // The window commands (minimise, maximise, restore).
    virtual void WndProc(TSysCommand Command);

    void changeEvent(QEvent* event) override;

private:
    bool m_attached = false;
    bool m_fontApplied = false;
    bool m_closing = false;
    bool m_gateClosed = false;
    bool m_gate2Closed = false;
    int m_stateKind = 0; // 0 normal, 1 minimised, 2 maximised
};

class TQZAppForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZAppForm(QWidget* owner = nullptr);
    ~TQZAppForm() override;

    QFrame* CoolBar1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    TQZToolButton* button_add = nullptr;
    TQZToolButton* button_edit = nullptr;
    TQZToolButton* button_delete = nullptr;
    TQZToolButton* button_save = nullptr;
    TQZToolButton* button_cancel = nullptr;
    TQZToolButton* button_find = nullptr;
    TQZToolButton* button_print = nullptr;
    TQZToolButton* button_close = nullptr;
    TQZToolButton* button_check = nullptr;
    TQZToolButton* button_First = nullptr;
    TQZToolButton* button_Prior = nullptr;
    TQZToolButton* button_next = nullptr;
    TQZToolButton* button_Last = nullptr;
    TQZToolButton* Button_Other = nullptr;
    // The window's area under the command bar.
    QVBoxLayout* BodyLayout() const { return m_body; }

    bool VerifyMode = false;

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    virtual void button_saveClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);
    virtual void button_checkClick(QObject* Sender);

private:
    QVBoxLayout* m_body = nullptr;
    TFKeyButtons m_keys;
};

class TQZDForm : public TQZAppForm {
    Q_OBJECT
public:
    explicit TQZDForm(QWidget* owner = nullptr);
    ~TQZDForm() override;

    TQZQuery* const Query;
    TQZDataSource* const DS;
    TQZUpdateSQL* const UpdateSQL1;
    QFrame* Panel1 = nullptr;

    bool Adding = false;
    bool Editing = false;
    // The query the add, edit, delete, save and cancel buttons act on, and
    // the data set the navigation buttons move in (Query after create).
    QPointer<TQZQuery> EditQuery;
    QPointer<TQZDataSet> NavQuery;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    virtual void button_addClick(QObject* Sender);
    virtual void button_editClick(QObject* Sender);
    virtual void button_deleteClick(QObject* Sender);
    void button_saveClick(QObject* Sender) override;
    virtual void button_cancelClick(QObject* Sender);
    void button_checkClick(QObject* Sender) override;
    virtual void button_FirstClick(QObject* Sender);
    virtual void Button_PriorClick(QObject* Sender);
    virtual void Button_NextClick(QObject* Sender);
    virtual void button_LastClick(QObject* Sender);

    // The edit query, or a silent abort when it is closed.
    TQZQuery& OpenEditQuery() const;
    // Shows the buttons of a window that walks its records one by one: first,
    // prior, next, last and 审核, with Button_Other when `other`.
    void ShowRecordButtons(bool other);
};
