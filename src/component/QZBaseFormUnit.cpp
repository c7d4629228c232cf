/*
 * Gives the program's windows a common life cycle: TQZForm turns Qt's show, close, activation and
 * key events into overridable Form handlers, and the classes above it add to them layer by layer.
 * TQZBaseForm passes the session's settings to its helper components and holds the main window's
 * command gates, TQZAppForm builds the command bar, and TQZDForm joins a query, a data source and
 * the record commands to that bar. FormCreate runs once, before the first FormShow; FormClose
 * chooses what a close does; FormDestroy runs once, at a freeing close or in the destructor.
 * Clicks and function keys end in the same OnClick handlers, which change records through
 * EditQuery and move through NavQuery.
 */
#include "QZBaseFormUnit.h"

#include "QZClock.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZQueryUnit.h"
#include "QZScreenFit.h"
#include "QZServerLinkUnit.h"
#include "QZSetFormUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShowEvent>

// --- command buttons ----------------------------------------------------------------

TQZToolButton::TQZToolButton(const QString& caption, QWidget* parent) : QToolButton(parent)
{
    setText(caption);
    // The caption serves as the object name until the creator sets another, as the command bar
    // does for its buttons.
    setObjectName(caption);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
    // The button takes no focus: what its command shows over the window
    // hands the keyboard back to the control that had it.
    connect(this, &QToolButton::clicked, this, [this] {
        // OnClick is read at the click, so it may be set or replaced after construction; a button
        // without one does nothing.
        if (OnClick)
            QZGuard([this] { RunGivingFocusBack(this, [this] { OnClick(this); }); }, this);
    });
}

// Runs a button's handler from code and tells whether it ran. Only a button the user could click
// counts: isVisibleTo refuses one hidden inside its window without asking whether the window
// itself is on screen. Unlike a real click, no QZGuard is put around the handler here.
bool ClickCommandButton(TQZToolButton* button, QObject* sender)
{
    if (!button || !button->isEnabled() || !button->OnClick || !button->isVisibleTo(button->window()))
        return false;
    // The handler may close the window; keep a copy while it runs.
    const auto handler = button->OnClick;
    // The handler gets the caller's sender, which for a function key is the window and not the
    // button.
    RunGivingFocusBack(button, [&] { handler(sender); });
    return true;
}

// Finds the button for a function key and clicks it. False means that nothing ran: the key has no
// case here (F4, for example), its slot is null, or ClickCommandButton refused the button.
bool ClickFKeyButton(int key, const TFKeyButtons& b, QObject* sender)
{
    TQZToolButton* button = nullptr;
    switch (key) {
    case Qt::Key_F3: button = b.F3; break;
    case Qt::Key_F5: button = b.F5; break;
    case Qt::Key_F6: button = b.F6; break;
    case Qt::Key_F7: button = b.F7; break;
    case Qt::Key_F8: button = b.F8; break;
    case Qt::Key_F9: button = b.F9; break;
    case Qt::Key_F10: button = b.F10; break;
    case Qt::Key_F11: button = b.F11; break;
    case Qt::Key_F12: button = b.F12; break;
    default: return false;
    }
    return button && ClickCommandButton(button, sender);
}

// Copies the session's values into a query. Without withAliasAndDay the query keeps its own
// database name and Day. The values are copies, so a later change of the session reaches the query
// only when it is stamped again.
void StampSessionValues(TQZQuery* query, bool withAliasAndDay)
{
    if (!query)
        return;
    // The work date is "yyyy-MM-dd", so the year is taken from position 0 and the month from
    // position 5, skipping the dash: "2024-03-15" gives "202403".
    query->YearMonth = SessionWorkDate.mid(0, 4) + SessionWorkDate.mid(5, 2);
    // Day comes from the clock and not from the work date, so it need not lie in the month just
    // set in YearMonth.
    if (withAliasAndDay)
        query->Day = LocalNow().date().toString(QStringLiteral("yyyyMMdd"));
    query->UserName = SessionUserName;
    query->WorkDate = SessionWorkDate;
    query->ColorOnFocus = SessionFocusColor;
    query->SqlType = SessionSqlType;
    if (withAliasAndDay)
        query->SetDatabaseName(kDataBaseAlias);
}

// --- TQZForm ----------------------------------------------------------------------------

TQZForm::TQZForm(QWidget* owner) : QDialog(owner)
{
    // Each event starts out calling the window's own virtual method. The call is resolved when the
    // event fires, so overrides of derived classes are reached although these functions are made
    // in the base constructor.
    m_events.OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    m_events.OnKeyPress = [this](QObject*, QChar& key) { FormKeyPress(key); };
    m_events.OnCloseQuery = [this](QObject*, bool& canClose) { FormCloseQuery(canClose); };
    m_events.OnDestroy = [this](QObject*) { FormDestroy(); };
    m_events.OnShow = [this](QObject*) { FormShow(); };
}

// Every destructor in this chain makes this call itself. A virtual call made during destruction
// reaches no further than the class being destroyed, so the most derived destructor must run the
// handlers while its own FormDestroy still exists; the base destructors then find them already
// run. A new class that overrides FormDestroy needs the same line.
TQZForm::~TQZForm() { RunDestroyHandlers(); }

// May be called before the window is shown; otherwise the first showEvent calls it. The flag is
// set before FormCreate runs, so a failed or re-entered creation is not started again.
void TQZForm::Create()
{
    if (m_created)
        return;
    m_created = true;
    // A failure while the window is created is shown; the window is made.
    QZGuard([this] { FormCreate(); }, this);
}

// Called by a freeing close and again by each destructor; the flag lets only the first call
// through, and is set before the handler so that the handler cannot start it anew.
void TQZForm::RunDestroyHandlers()
{
    if (m_destroyRun)
        return;
    m_destroyRun = true;
    if (m_events.OnDestroy)
        QZGuard([this] { m_events.OnDestroy(this); }, this);
}

// The result is stored first because a successful close hides the dialog, and that ends exec(),
// which returns the stored result. When the close is refused the result goes back to mrNone, so a
// window that stays open carries no answer.
void TQZForm::SetModalResult(int modalResult)
{
    setResult(modalResult);
    if (!close())
        setResult(mrNone);
}

// QDialog's accept() and reject() end in done(), so they too pass through the close query and
// FormClose instead of hiding the window directly.
void TQZForm::done(int r) { SetModalResult(r); }

// Runs at each showing, so FormShow can run many times in one window's life while FormCreate runs
// only in the first. Creation comes first because FormShow relies on what FormCreate set up.
void TQZForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitWindowOnScreen(this); // a window of its own; the main window's area fits its children
    QZGuard(
        [this] {
            if (!m_created)
                Create();
            if (m_events.OnShow)
                m_events.OnShow(this);
        },
        this);
    // Set only after FormShow has been run: until then FollowFrame's handler puts activations off
    // instead of running FormActivate.
    m_showRun = true;
    // A frame activated before the window was shown (it activates as it
    // appears) activates the window after its showing, as a window's own
    // activation comes after its showing.
    if (m_activateAfterShow) {
        m_activateAfterShow = false;
        QZGuard([this] { FormActivate(); }, this);
    }
}

// Closes in three steps: OnCloseQuery may refuse, FormClose picks the action, and the action is
// carried out. An exception in either of the first two keeps the window open. A window already
// freed accepts further closes at once, without running its handlers a second time.
void TQZForm::closeEvent(QCloseEvent* event)
{
    if (m_freed) {
        event->accept();
        return;
    }
    bool canClose = true;
    if (m_events.OnCloseQuery && !QZGuard([&] { m_events.OnCloseQuery(this, canClose); }, this))
        canClose = false;
    if (!canClose) {
        event->ignore();
        return;
    }
    // Hiding is what happens when FormClose leaves the action alone; TQZBaseForm's FormClose
    // changes it to caFree.
    TCloseAction action = caHide;
    if (!QZGuard([&] { FormClose(action); }, this))
        action = caNone;
    // A window its opener keeps (shown modally, freed by the opener once it
    // has read it back) is only hidden; it goes when the opener frees it.
    if (action == caFree && (m_freedByOpener || isModal()))
        action = caHide;
    // A window inside the main window's window area takes its frame along.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    switch (action) {
    case caNone:
        event->ignore();
        break;
    case caMinimize:
        event->ignore();
        if (frame)
            frame->showMinimized();
        else
            showMinimized();
        break;
    case caHide:
        event->accept();
        // Cleared in case it was set earlier; otherwise Qt would delete a window that is only
        // meant to be hidden.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Queued, so the frame is hidden only after this close event has been dealt with.
        if (frame)
            QMetaObject::invokeMethod(frame, "hide", Qt::QueuedConnection);
        break;
    case caFree:
        event->accept();
        // Set before the destroy handlers, so that a close() made from one of them is simply
        // accepted.
        m_freed = true;
        // Run now, while the whole object still exists; Qt deletes the window later because of
        // WA_DeleteOnClose.
        RunDestroyHandlers();
        setAttribute(Qt::WA_DeleteOnClose, true);
        if (frame)
            frame->deleteLater();
        break;
    }
}

void TQZForm::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the window's own rules (TQZChild moves the
    // focus with Enter); a dialog's default handling of them does not apply.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// A window put into the main window's area gets its frame as parent, and ParentChange is where
// that is noticed. FormActivate thus has two sources: the window's own activation and its frame's.
bool TQZForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        QZGuard([this] { FormActivate(); }, this);
    else if (event->type() == QEvent::ParentChange)
        FollowFrame();
    return QDialog::event(event);
}

void TQZForm::FollowFrame()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A frame already followed is not connected again, or one activation would run FormActivate
    // twice.
    if (!frame || frame == m_followedFrame)
        return;
    m_followedFrame = frame;
    connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
        if (!m_showRun) {
            m_activateAfterShow = true;
            return;
        }
        QZGuard([this] { FormActivate(); }, this);
    });
}

// --- TQZBaseForm ---------------------------------------------------------------------------

TQZBaseForm::TQZBaseForm(QWidget* owner)
    : TQZForm(owner), QZChild(new TQZChild(this)), QZSetForm(new TQZSetForm(this))
{
    QZSetForm->setObjectName(QStringLiteral("QZSetForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
}

TQZBaseForm::~TQZBaseForm() { RunDestroyHandlers(); }

// The helpers get their settings before AttachForm and Execute put them to work. m_attached is set
// only after that, since it lets WndProc pass window commands on to QZChild.
void TQZBaseForm::FormCreate()
{
    QZSetForm->DataBaseName = kDataBaseAlias;
    // Dates are always "yyyy-MM-dd" in this program (kDateSeparator), so
    // there is no date format to set here.
    QZChild->DataBaseName = kDataBaseAlias;
    QZChild->Language = SessionLanguage;
    QZChild->Color = SessionFormColor;
    QZChild->LabelColor = SessionLabelColor;
    QZChild->EditColor = SessionEditColor;
    QZChild->ColorOnFocus = SessionFocusColor;
    QZChild->SqlType = SessionSqlType;
    QZChild->AttachForm();
    QZSetForm->Execute(SessionImeName);
    m_attached = true;
    RefreshServerDate();
    m_closing = false;
}

void TQZBaseForm::FormShow()
{
    // The command gates: a window given the main window's menu switches its
    // group's commands off while it is open. Only a window that switched
    // them off counts them back on when it goes.
    if (MainMenuRef && !m_closing) {
        ToggleMainMenuItems(MainToolPanel, MainMenuRef, false, MenuGateCounters[0], MenuGateCounters[1],
                            SecondCommandGroup);
        // Set after the toggle, so if the toggle throws, FormDestroy does not count back something
        // that was never counted off.
        m_gateClosed = true;
    }
    if (MainMenuRef2 && !m_closing) {
        ToggleMainMenuItems2(MainToolPanel2, MainMenuRef2, false, MenuGateCounters[2], MenuGateCounters[3],
                             SecondCommandGroup);
        m_gate2Closed = true;
    }
    // Applied at the first showing only, so a font set on the window later survives another
    // showing.
    if (!m_fontApplied) {
        m_fontApplied = true;
        QFont f = font();
        f.setFamily(QStringLiteral("宋体"));
        f.setPointSize(9);
        setFont(f);
    }
}

void TQZBaseForm::FormClose(TCloseAction& Action)
{
    Action = caFree;
    m_attached = false;
    // Stays set when the window is only hidden. Shown again, it does not switch the commands off a
    // second time, and the one switch still open is given back by FormDestroy.
    m_closing = true;
}

// Gives back exactly what FormShow took, with the same counters: 0 and 1 for the first menu, 2 and
// 3 for the second. Each flag is cleared before its toggle, so no gate is counted back twice.
void TQZBaseForm::FormDestroy()
{
    if (m_gateClosed) {
        m_gateClosed = false;
        ToggleMainMenuItems(MainToolPanel, MainMenuRef, true, MenuGateCounters[0], MenuGateCounters[1],
                            SecondCommandGroup);
    }
    if (m_gate2Closed) {
        m_gate2Closed = false;
        ToggleMainMenuItems2(MainToolPanel2, MainMenuRef2, true, MenuGateCounters[2], MenuGateCounters[3],
                             SecondCommandGroup);
    }
}

void TQZBaseForm::SetupQuery(TQZQuery* Query) { StampSessionValues(Query, true); }

// Copies the window's rights as they stand, so Rights must be settled before the call. Adding,
// editing and deleting all follow the one Add right.
void TQZBaseForm::SetupDataSource(TQZDataSource* DataSource)
{
    if (!DataSource)
        return;
    DataSource->HookStateChange();
    DataSource->RightAdd = Rights.Add;
    DataSource->RightEdit = Rights.Add;
    DataSource->RightDelete = Rights.Add;
    DataSource->RightPrint = Rights.Print;
    DataSource->RightCheck = Rights.Verify;
    DataSource->ApplyRights();
    DataSource->EditColor = SessionEditColor;
    DataSource->BrowseColor = SessionFormColor;
    DataSource->ColorOnFocus = SessionFocusColor;
}

// Commands are passed on only between FormCreate and FormClose, while QZChild counts as attached.
void TQZBaseForm::WndProc(TSysCommand Command)
{
    if (m_attached)
        QZChild->FormWndProc(Command);
}

void TQZBaseForm::changeEvent(QEvent* event)
{
    TQZForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // A window inside the main window's window area follows its frame's state.
    const Qt::WindowStates state = windowState();
    // Minimized is tested first because a maximized window that is minimized carries both flags:
    // it gives 1, and bringing it back gives 2, so Maximize is sent then and not Restore.
    const int kind = (state & Qt::WindowMinimized) ? 1 : ((state & Qt::WindowMaximized) ? 2 : 0);
    // A state event can come without a change between normal, minimized and maximized; no command
    // is sent for it.
    if (kind == m_stateKind)
        return;
    m_stateKind = kind;
    const TSysCommand command = kind == 1 ? TSysCommand::Minimize
                                          : (kind == 2 ? TSysCommand::Maximize : TSysCommand::Restore);
    QZGuard([&] { WndProc(command); }, this);
}

// --- TQZAppForm -----------------------------------------------------------------------------

TQZAppForm::TQZAppForm(QWidget* owner) : TQZBaseForm(owner)
{
    // The bar stands on top and m_body takes the remaining height; derived windows put their
    // content into that body.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CoolBar1 = new QFrame(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    auto* coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QWidget(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // It takes the focus from the program only (the save moves it there).
    ToolBar1->setFocusPolicy(Qt::ClickFocus);
    auto* toolLayout = new QHBoxLayout(ToolBar1);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(1);
    coolLayout->addWidget(ToolBar1);
    coolLayout->addStretch(1);
    layout->addWidget(CoolBar1);

    // Makes one bar button, placed in the order of the calls. The object name replaces the one
    // taken from the caption, and a tag of 0 means that none is set.
    auto make = [&](const char* name, const QString& caption, bool visible, int tag = 0) {
        auto* b = new TQZToolButton(caption, ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        if (tag)
            SetQZTag(b, tag);
        toolLayout->addWidget(b);
        b->setVisible(visible);
        return b;
    };
    button_add = make("button_add", QStringLiteral("增加F5"), true);
    button_edit = make("button_edit", QStringLiteral("编辑F6"), true);
    button_delete = make("button_delete", QStringLiteral("删除F7"), true);
    button_save = make("button_save", QStringLiteral("保存F8"), true);
    button_cancel = make("button_cancel", QStringLiteral("取消F9"), true);
    button_find = make("button_find", QStringLiteral("查找F10"), true);
    button_print = make("button_print", QStringLiteral("打印F11"), true);
    button_check = make("button_check", QStringLiteral("确认"), true, 1);
    button_First = make("button_First", QStringLiteral("头一条"), false);
    button_Prior = make("button_Prior", QStringLiteral("前一条 "), false);
    button_next = make("button_next", QStringLiteral("下一条"), false);
    button_Last = make("button_Last", QStringLiteral("末一条"), false);
    Button_Other = make("Button_Other", QStringLiteral("补充"), false);
    button_close = make("button_close", QStringLiteral("关闭F12"), true, 1);
    // The slots follow the keys F3, F5 to F12. The first is empty, so F3 does nothing on this bar;
    // the others match the keys named in the captions.
    m_keys = {nullptr,       button_add,  button_edit,  button_delete, button_save,
              button_cancel, button_find, button_print, button_close};

    // Only these three commands work at this level. The other buttons have no handler until a
    // derived class such as TQZDForm sets one, and their keys do nothing until then.
    button_save->OnClick = [this](QObject* s) { button_saveClick(s); };
    button_close->OnClick = [this](QObject* s) { button_closeClick(s); };
    button_check->OnClick = [this](QObject* s) { button_checkClick(s); };

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
}

TQZAppForm::~TQZAppForm() { RunDestroyHandlers(); }

void TQZAppForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base class gets the key first and by reference, so a key it changes is looked up in its
    // changed form.
    TQZBaseForm::FormKeyDown(Key, Shift);
    ClickFKeyButton(Key, m_keys, this);
}

void TQZAppForm::FormShow()
{
    TQZBaseForm::FormShow();
    // A window that hides its bar keeps the focus where it is. Otherwise the bar takes it, so no
    // input field starts with the keyboard.
    if (CoolBar1->isVisibleTo(this))
        ToolBar1->setFocus(Qt::OtherFocusReason);
}

void TQZAppForm::FormClose(TCloseAction& Action)
{
    TQZBaseForm::FormClose(Action);
    Action = caFree;
}

void TQZAppForm::button_saveClick(QObject*)
{
    VerifyMode = false;
    // The field being typed in gives its value to the record first.
    ToolBar1->setFocus(Qt::OtherFocusReason);
}

void TQZAppForm::button_closeClick(QObject*) { close(); }

// Only marks the mode; adding, editing and saving clear it again.
void TQZAppForm::button_checkClick(QObject*) { VerifyMode = true; }

// --- TQZDForm ---------------------------------------------------------------------------------

TQZDForm::TQZDForm(QWidget* owner)
    : TQZAppForm(owner), Query(new TQZQuery(this)), DS(new TQZDataSource(this)), UpdateSQL1(new TQZUpdateSQL(this))
{
    Query->setObjectName(QStringLiteral("Query"));
    DS->setObjectName(QStringLiteral("DS"));
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(UpdateSQL1);
    // Query and data source are linked both ways, here and by SetDataSet below.
    Query->QZDS = DS;
    DS->SetDataSet(Query);
    DS->SetAutoEdit(false);
    DS->ActiveColor = true;
    DS->ButtonAdd = button_add;
    DS->ButtonEdit = button_edit;
    DS->ButtonDelete = button_delete;
    DS->ButtonSave = button_save;
    DS->ButtonCancel = button_cancel;
    DS->ButtonFind = button_find;
    DS->ButtonPrint = button_print;
    DS->ButtonCheck = button_check;
    DS->ButtonFirst = button_First;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonLast = button_Last;

    // No record is being edited yet, so there is nothing to save or cancel.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->setVisible(false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BodyLayout()->addWidget(Panel1, 1);

    button_add->OnClick = [this](QObject* s) { button_addClick(s); };
    button_edit->OnClick = [this](QObject* s) { button_editClick(s); };
    button_delete->OnClick = [this](QObject* s) { button_deleteClick(s); };
    button_cancel->OnClick = [this](QObject* s) { button_cancelClick(s); };
    button_First->OnClick = [this](QObject* s) { button_FirstClick(s); };
    button_Prior->OnClick = [this](QObject* s) { Button_PriorClick(s); };
    button_next->OnClick = [this](QObject* s) { Button_NextClick(s); };
    button_Last->OnClick = [this](QObject* s) { button_LastClick(s); };

    EditQuery = Query;
    NavQuery = Query;
}

TQZDForm::~TQZDForm() { RunDestroyHandlers(); }

// Shows the navigation and check buttons, which are hidden after construction; Button_Other comes
// along only on request.
void TQZDForm::ShowRecordButtons(bool other)
{
    for (QWidget* b : {static_cast<QWidget*>(button_First), static_cast<QWidget*>(button_Prior),
                       static_cast<QWidget*>(button_next), static_cast<QWidget*>(button_Last),
                       static_cast<QWidget*>(button_check)})
        b->setVisible(true);
    if (other)
        Button_Other->setVisible(true);
}

void TQZDForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    // Records in this status may be edited and deleted.
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = SessionSqlType;
    Query->SetDatabaseName(kDataBaseAlias);
    // Set again here, so a window that is to work on another query must be given it after Create()
    // has run; an earlier value is overwritten.
    EditQuery = Query;
    NavQuery = Query;
}

void TQZDForm::FormShow()
{
    TQZAppForm::FormShow();
    // With both names given, the user's rights are loaded and set the buttons. Without them
    // adding, editing and deleting are allowed, while the print and verify rights stay as the
    // caller left them.
    if (!ComposeName.isEmpty() && !ProgramName.isEmpty()) {
        QZChild->LoadRights(ComposeName, ProgramName, Rights, SessionUserID);
        button_add->setEnabled(Rights.Add);
        button_edit->setEnabled(Rights.Add);
        button_delete->setEnabled(Rights.Add);
        button_print->setEnabled(Rights.Print);
        button_check->setEnabled(Rights.Verify);
    } else {
        Rights.Add = true;
        button_add->setEnabled(true);
        button_edit->setEnabled(true);
        button_delete->setEnabled(true);
    }
    // Comes after the rights are settled, because SetupDataSource copies them into the data
    // source.
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->UpdateControls();
}

void TQZDForm::FormClose(TCloseAction& Action)
{
    TQZAppForm::FormClose(Action);
    Action = caFree;
}

// Leaves the command by exception when there is no open query, so callers can use the reference
// without a test of their own.
TQZQuery& TQZDForm::OpenEditQuery() const
{
    if (!EditQuery || !EditQuery->Active())
        throw EAbort();
    return *EditQuery;
}

void TQZDForm::button_addClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    RefreshServerDate();
    q.AppendRecord();
    // The mode changes only after the append has succeeded; if it throws, the former mode stands.
    // Neither save nor cancel here resets Adding and Editing, so they tell how the last edit began
    // and not whether one is running.
    Adding = true;
    Editing = false;
    VerifyMode = false;
}

void TQZDForm::button_editClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    // An empty query has no record to edit; the command ends quietly and leaves the mode flags
    // alone.
    if (q.IsEmpty())
        return;
    RefreshServerDate();
    q.EditRecord();
    Adding = false;
    Editing = true;
    VerifyMode = false;
}

void TQZDForm::button_deleteClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEmpty())
        q.DeleteRecord();
}

void TQZDForm::button_saveClick(QObject* Sender)
{
    // Must come before SaveRecord: it moves the focus to the bar, which makes the field being
    // typed in hand over its value. Saving first would store the record without the last entry.
    TQZAppForm::button_saveClick(Sender);
    TQZQuery& q = OpenEditQuery();
    if (q.IsEditing())
        q.SaveRecord();
}

void TQZDForm::button_cancelClick(QObject*) { OpenEditQuery().CancelRecord(); }

void TQZDForm::button_checkClick(QObject* Sender)
{
    // Looks at the window's own Query, not EditQuery. When it is closed or empty, nothing happens
    // and VerifyMode keeps its value.
    if (Query->Active() && !Query->IsEmpty()) {
        Adding = false;
        Editing = false;
        TQZAppForm::button_checkClick(Sender);
    }
}

namespace {
// The navigation data set when it holds records; else the notice.
TQZDataSet* Navigable(TQZDataSet* dataSet)
{
    // A null result means the user has already been told, so callers just do nothing. The editing
    // commands, by contrast, show no notice of their own.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) {
        ShowMsg(QStringLiteral("没有数据记录"));
        return nullptr;
    }
    return dataSet;
}
} // namespace

void TQZDForm::button_FirstClick(QObject*)
{
    if (TQZDataSet* d = Navigable(NavQuery))
        d->First();
}

void TQZDForm::Button_PriorClick(QObject*)
{
    if (TQZDataSet* d = Navigable(NavQuery)) {
        d->Prior();
        // Asked after the step, so the notice tells where this step ended; Button_NextClick does
        // the same with Eof.
        if (d->Bof())
            ShowMsg(QStringLiteral("已到第一个纪录"));
    }
}

void TQZDForm::Button_NextClick(QObject*)
{
    if (TQZDataSet* d = Navigable(NavQuery)) {
        d->Next();
        if (d->Eof())
            ShowMsg(QStringLiteral("已到最后一个纪录"));
    }
}

void TQZDForm::button_LastClick(QObject*)
{
    if (TQZDataSet* d = Navigable(NavQuery))
        d->Last();
}
