// QZ_DB_TEST: the window bases and the pop-up bases driven with real keys: the
// rights-to-buttons rule, the F-key command bar, the focus moves, the close
// refusal over an unsaved record, the notices to the main window, the
// navigation notices, the command gates of the main menu, and the OK, close
// and activation rules of the pop-ups.
#include "QZBaseFormUnit.h"
#include "QZChildMessages.h"
#include "QZDBGridUnit.h"
#include "QZDataLink.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTag.h"
#include "QZTestDb.h"
#include "QZTestRights.h"
#include "QZUpdateSQL.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

using TNotices = QList<QPair<QString, qint64>>;

// The main window of the tests: it records the notices of the child windows.
class TNoticeWindow : public QWidget {
public:
    // Message name and child id of each notice, in order of arrival, so a test can compare the
    // whole sequence at once.
    TNotices Notices;
    bool event(QEvent* e) override
    {
        // The event types come from RegisterWindowMessage at run time, so they are compared in a
        // loop; a switch would need constants.
        for (const QString& name : {kShowFormMessage, kHideFormMessage, kCloseFormMessage})
            if (e->type() == RegisterWindowMessage(name)) {
                // The cast relies on the type check above: an event carrying one of these three
                // types has to be a TQZChildMessageEvent.
                Notices << qMakePair(name, static_cast<TQZChildMessageEvent*>(e)->ChildId);
                return true;
            }
        return QWidget::event(e);
    }
    // Returns the notices gathered since the previous call and leaves the list empty, so each
    // comparison covers just one stretch of a test.
    TNotices Take()
    {
        // Notices may still wait in the event queue; without this delivery a check right after a
        // close could miss them.
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(Notices, {});
    }
};

// Gives a writer the three statements for QZ_T. Update and delete find the row by :OLD_ID, the key
// before the edit, so changing ID from A1 to A2 still hits the row stored as A1.
void WriteStatements(TQZUpdateSQL* writer)
{
    writer->InsertSQL = QStringList{QStringLiteral("insert into QZ_T (ID, NAME) values (:ID, :NAME)")};
    writer->ModifySQL = QStringList{QStringLiteral("update QZ_T set ID = :ID, NAME = :NAME where ID = :OLD_ID")};
    writer->DeleteSQL = QStringList{QStringLiteral("delete from QZ_T where ID = :OLD_ID")};
}

// A list-and-detail window of the kind the main menu opens: two fields bound
// to the query, a memo and a grid.
class TTestWindow : public TQZDForm {
public:
    TQZEdit* edId;
    TQZEdit* edName;
    QPlainTextEdit* memo;
    TQZDBGrid* grid;
    // Counts the runs of the find handler, which is how commandKeys sees that F10 reached it.
    int finds = 0;

    // Builds the controls on the base form's Panel1. The object names matter: FocusName returns
    // them and Query->ActiveControl refers to one of them, so a renamed control breaks both the
    // focus checks and the jump after F5.
    explicit TTestWindow(QWidget* owner) : TQZDForm(owner)
    {
        auto* layout = new QVBoxLayout(Panel1);
        edId = new TQZEdit(Panel1);
        edId->setObjectName(QStringLiteral("ED_ID"));
        edName = new TQZEdit(Panel1);
        edName->setObjectName(QStringLiteral("ED_NAME"));
        memo = new QPlainTextEdit(Panel1);
        memo->setObjectName(QStringLiteral("memo"));
        grid = new TQZDBGrid(Panel1);
        grid->setObjectName(QStringLiteral("grid"));
        SetQZTag(grid, 1);
        for (QWidget* w : {static_cast<QWidget*>(edId), static_cast<QWidget*>(edName), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        // Each link ties one edit to one column of DS; this is how text typed into ED_NAME ends up
        // in the record that F8 saves.
        new TQZFieldDataLink(edId, DS, QStringLiteral("ID"));
        new TQZFieldDataLink(edName, DS, QStringLiteral("NAME"));
        grid->SetDataSource(DS);
        button_find->OnClick = [this](QObject*) { ++finds; };
    }

protected:
    // Prepares the statements but does not open the query; that waits for FormShow. The base runs
    // first because Query and UpdateSQL1 are used right after it.
    void FormCreate() override
    {
        TQZDForm::FormCreate();
        Query->SetSQL(QStringLiteral("SELECT ID, NAME FROM QZ_T ORDER BY ID"));
        // Must equal the object name given to edId in the constructor; commandKeys expects the
        // focus there after F5.
        Query->ActiveControl = QStringLiteral("ED_ID");
        WriteStatements(UpdateSQL1);
    }
    // The select runs when the window is shown, so a test has to insert its rows before it opens
    // the window, or refresh the query afterwards.
    void FormShow() override
    {
        TQZDForm::FormShow();
        Query->OpenData();
    }
};

// The list editor of a code table.
class TTestPopList : public TQZBasePopForm {
public:
    // Adds no controls of its own; the hooks below only supply the select and the write
    // statements, so the tests see the behaviour of the base.
    explicit TTestPopList(QWidget* owner = nullptr) : TQZBasePopForm(owner) {}

protected:
    void FormCreate() override
    {
        TQZBasePopForm::FormCreate();
        Query->SetSQL(QStringLiteral("SELECT ID, NAME FROM QZ_T ORDER BY ID"));
        WriteStatements(UpdateSQL1);
    }
    void FormShow() override
    {
        TQZBasePopForm::FormShow();
        Query->OpenData();
    }
};

// The same table and statements as TTestPopList on the other pop-up base, whose rules differ:
// without names its add, edit and delete buttons are on, and closing it answers mrCancel.
class TTestAppPop : public TQZAppPopForm {
public:
    explicit TTestAppPop(QWidget* owner = nullptr) : TQZAppPopForm(owner) {}

protected:
    void FormCreate() override
    {
        TQZAppPopForm::FormCreate();
        Query->SetSQL(QStringLiteral("SELECT ID, NAME FROM QZ_T ORDER BY ID"));
        WriteStatements(UpdateSQL1);
    }
    void FormShow() override
    {
        TQZAppPopForm::FormShow();
        Query->OpenData();
    }
};

// Shows the widget's window if needed and waits until it is active, since Press and Type depend on
// the keyboard focus. A failed QVERIFY leaves only this helper; the calling test runs on with the
// failure recorded.
void Activate(QWidget* w)
{
    if (!w->isVisible())
        w->show();
    QApplication::setActiveWindow(w->window());
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
}

// A key where the keyboard focus is, as the user presses it (the active
// window itself when no control has the focus).
void Press(Qt::Key key)
{
    // Falling back to the active window lets the F-keys be tried even when no control has the
    // focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    // With neither a focused control nor an active window the test fails here, before a null
    // target reaches keyClick.
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// Unlike Press it has no fallback: text needs a focused control to receive it, so a missing focus
// is a failure.
void Type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClicks(target, text);
}

// Empty both when nothing has the focus and when the focused control has no object name.
QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// Add, edit, delete, print and verify enabled, as "10101".
QString Enabled(const QList<QWidget*>& buttons)
{
    // One digit per button in the order of the list: add, edit and delete on with print and verify
    // off gives "11100".
    QString s;
    for (QWidget* b : buttons)
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Open gives a window these two names, and the rights are looked up under them: with a row
// "YNNNNNN" the buttons read "11100", with no row "00000".
const QString kGroup = QStringLiteral("房产销售管理");
const QString kProgram = QStringLiteral("房产和客户资料录入编辑");

} // namespace

// Each test gets a fresh database from init, while the session user and the notice window stay the
// same for the whole run. The usual order in a test is Right, Rows, Open, then keys or clicks,
// because the window takes up rights and rows as it is shown.
class TestBaseForms : public QObject {
    Q_OBJECT
private:
    // Made anew in init and dropped in cleanup, after the windows that query it.
    std::unique_ptr<TQZTestDb> m_db;
    // Receives the notices of all tests, so init has to empty it before each one.
    TNoticeWindow m_main;

    void Tables()
    {
        CreateRightsTables(*m_db);
        m_db->Exec(QStringLiteral("CREATE TABLE QZ_T (ID VARCHAR(10) PRIMARY KEY, NAME VARCHAR(20))"));
    }
    // Grants the session user one row of seven Y or N letters; SessionUserID must already be set,
    // which initTestCase does.
    void Right(const QString& yesNo7) { GrantRights(*m_db, SessionUserID, 1, 1, yesNo7); }
    // Inserts R1 up to R<count>; arg replaces both %1 marks, so i = 2 stores ('R2', '名称2'). A
    // second call in the same test would repeat R1 and break the primary key.
    void Rows(int count)
    {
        for (int i = 1; i <= count; ++i)
            m_db->Exec(QStringLiteral("INSERT INTO QZ_T VALUES ('R%1', '名称%1')").arg(i));
    }
    // Reads the table itself and not the window's query, so it proves that a save was written. A
    // missing row gives an empty string, which the delete check relies on.
    QString Stored(const QString& id)
    {
        return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT NAME FROM QZ_T WHERE ID = ?"), {id});
    }
    int Count() { return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_T")).toInt(); }

    // A window as the main window opens it, shown and active.
    TTestWindow* Open(bool named = true)
    {
        // The window is created first and named next, and only then shown, because its buttons
        // already follow the rights when Open returns.
        auto* w = NewForm<TTestWindow>(nullptr);
        // Without names no rights row applies, and add, edit and delete are on; tests that are not
        // about rights use Open(false) for that.
        if (named) {
            w->ComposeName = kGroup;
            w->ProgramName = kProgram;
        }
        // A closed window is freed by a deferred delete, so tests watch it through a QPointer and
        // run the pending deletes themselves.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->QZChild->ShowForm(90);
        Activate(w);
        return w;
    }

private slots:
    // The user id is set here, before any test grants rights to it, and the notices are directed
    // to m_main.
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        InitSessionValues();
        SessionUserID = QStringLiteral("U01");
        SessionUserName = QStringLiteral("测试员");
        SetMessageTarget(&m_main);
    }
    // The final Take throws away notices left over from the previous test, so counts start from
    // nothing.
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        Tables();
        m_main.Take();
    }
    // Also runs after a failed test, whose windows may still be open. The cast limits the deletion
    // to forms: m_main is a top-level widget too and, being a member, must not be deleted. The
    // windows go before the database their queries use.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TQZForm*>(w))
                delete w;
        m_db.reset();
    }
    // m_main is destroyed together with this object, so it stops being the target first.
    void cleanupTestCase() { SetMessageTarget(nullptr); }

    // The rows show that the add right alone switches add, edit and delete together, while the
    // edit or delete right alone switches nothing. Print follows the fifth letter and verify the
    // sixth.
    void rightsToButtons_data()
    {
        QTest::addColumn<QString>("flags"); // the seven right columns, Y = "是"; "-" no row; "" no names
        QTest::addColumn<QString>("expected"); // add, edit, delete, print, verify
        QTest::newRow("add right") << "YNNNNNN" << "11100";
        QTest::newRow("edit right only") << "NYNNNNN" << "00000";
        QTest::newRow("delete right only") << "NNYNNNN" << "00000";
        QTest::newRow("print right") << "NNNNYNN" << "00010";
        QTest::newRow("verify right") << "NNNNNYN" << "00001";
        QTest::newRow("every right") << "YYYYYYY" << "11111";
        QTest::newRow("no rights row") << "-" << "00000";
        QTest::newRow("window without names") << "" << "11100";
    }
    void rightsToButtons()
    {
        QFETCH(QString, flags);
        QFETCH(QString, expected);
        // Only a seven-letter value grants a row. "-" has one character, so nothing is granted,
        // yet it is not empty and the window still gets its names.
        if (flags.size() == 7)
            Right(flags);
        Rows(1);
        TScopedMessageRecorder rec;
        TTestWindow* w = Open(!flags.isEmpty());
        const QList<QWidget*> buttons{w->button_add, w->button_edit, w->button_delete, w->button_print, w->button_check};
        QCOMPARE(Enabled(buttons), expected);
        // Save and cancel are off outside an edit, and close and find are on, whatever the rights
        // are.
        QVERIFY(!w->button_save->isEnabled() && !w->button_cancel->isEnabled());
        QVERIFY(w->button_close->isEnabled() && w->button_find->isEnabled());
        // Through an edit and back, the data source keeps to the rights.
        if (w->button_add->isEnabled()) {
            // While a record is being inserted all five right-bound buttons go off and save and
            // cancel come on.
            Press(Qt::Key_F5);
            QCOMPARE(Enabled(buttons), QStringLiteral("00000"));
            QVERIFY(w->button_save->isEnabled() && w->button_cancel->isEnabled());
            Press(Qt::Key_F9);
        } else {
            // Without the add button the edit is started on the query directly. The state still
            // changes to Edit and back, and the return to Browse must not switch on buttons the
            // user has no right to.
            w->Query->EditRecord();
            w->Query->CancelRecord();
        }
        QCOMPARE(Enabled(buttons), expected);
        // Missing rights only disable buttons; no message is raised for them.
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    // One window runs through all the command keys, so each step starts from the state the one
    // before left; a step moved or removed changes what the later ones see.
    void commandKeys()
    {
        Right(QStringLiteral("YNNNNNN"));
        Rows(1);
        TScopedMessageRecorder rec;
        TTestWindow* w = Open();
        // The focus starts on the tool bar, so the first F5 also shows that the keys work from
        // outside the fields.
        QCOMPARE(FocusName(), QStringLiteral("ToolBar1"));

        // F5 appends and goes to the first field; Enter moves on; F8 saves
        // what is still being typed.
        Press(Qt::Key_F5);
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        // The mode flags have to agree with the query state: Insert goes with Adding, Edit with
        // Editing.
        QVERIFY(w->Adding && !w->Editing && !w->VerifyMode);
        QCOMPARE(FocusName(), QStringLiteral("ED_ID"));
        Type(QStringLiteral("A1"));
        Press(Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("ED_NAME"));
        Type(QStringLiteral("Jia"));
        Press(Qt::Key_F8);
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        QCOMPARE(Stored(QStringLiteral("A1")), QStringLiteral("Jia"));

        // F6 edits, F9 cancels and the stored value stays.
        Press(Qt::Key_F6);
        QCOMPARE(w->Query->State(), TDataSetState::Edit);
        QVERIFY(!w->Adding && w->Editing);
        w->edName->setFocus();
        // With the old text selected, typing replaces it; otherwise the new text would be added to
        // "Jia".
        w->edName->selectAll();
        Type(QStringLiteral("Yi"));
        Press(Qt::Key_F9);
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        // The field and the table are checked separately: the cancel must restore the record on
        // screen and must not have written anything.
        QCOMPARE(w->Query->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Jia"));
        QCOMPARE(Stored(QStringLiteral("A1")), QStringLiteral("Jia"));

        // F6 on a disabled or hidden edit button does nothing.
        w->button_edit->setEnabled(false);
        Press(Qt::Key_F6);
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        // The button is enabled again before it is hidden, so the second F6 is stopped by the
        // hiding alone.
        w->button_edit->setEnabled(true);
        w->button_edit->hide();
        Press(Qt::Key_F6);
        QCOMPARE(w->Query->State(), TDataSetState::Browse);
        w->button_edit->show();

        // F10 runs the window's own find; F7 deletes after the question.
        Press(Qt::Key_F10);
        QCOMPARE(w->finds, 1);
        // R1 from Rows and the saved A1 make 2 here, so 1 is left after the delete.
        const int before = Count();
        // Queues the yes for the delete question, so no real box waits for a click.
        rec.Recorder.Answers = {true};
        // F7 deletes the current record, so the cursor has to be on A1 first.
        QVERIFY(w->Query->Locate(QStringLiteral("ID"), QStringLiteral("A1")));
        Press(Qt::Key_F7);
        QCOMPARE(Count(), before - 1);
        QCOMPARE(Stored(QStringLiteral("A1")), QString());

        // Down moves like Enter, Up goes back; in the memo and the grid they stay.
        w->edId->setFocus();
        Press(Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("ED_NAME"));
        Press(Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("ED_ID"));
        // A memo and a grid use the arrow keys for their own caret or row, so the window must not
        // turn them into focus moves.
        w->memo->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("memo"));
        w->grid->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("grid"));

        // F12 closes and frees the window.
        QPointer<TTestWindow> alive(w);
        Press(Qt::Key_F12);
        // The delete is only queued by the close and no event loop runs here, so it is carried out
        // by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }

    // With the data set closed, the keys for add, edit, save and cancel must change neither the
    // state nor the flags and must raise no message. The unnamed window has its add and edit
    // buttons on while the query is open, so rights are not what stops them.
    void closedQueryEndsSilently()
    {
        TScopedMessageRecorder rec;
        TTestWindow* w = Open(false);
        w->Query->CloseData();
        Press(Qt::Key_F5);
        Press(Qt::Key_F6);
        Press(Qt::Key_F8);
        Press(Qt::Key_F9);
        QCOMPARE(w->Query->State(), TDataSetState::Inactive);
        QVERIFY(!w->Adding && !w->Editing);
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void closeRefusedWithUnsavedRecord()
    {
        Right(QStringLiteral("YNNNNNN"));
        TScopedMessageRecorder rec;
        TTestWindow* w = Open();
        // Kept now because the close notice is compared after the window has been freed.
        const qint64 id = w->QZChild->WindowHandle();
        Press(Qt::Key_F5);
        Type(QStringLiteral("B1"));
        Press(Qt::Key_F12);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
        QVERIFY(w->isVisible());
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        QCOMPARE(w->Query->FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("B1"));
        // Just the notice from opening: the refused close must not tell the main window that the
        // child has gone.
        QCOMPARE(m_main.Take(), (TNotices{{kShowFormMessage, id}}));

        Press(Qt::Key_F9);
        QPointer<TTestWindow> alive(w);
        Press(Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        // The earlier Take emptied the list, so only the close notice may be here.
        QCOMPARE(m_main.Take(), (TNotices{{kCloseFormMessage, id}}));
        // No rows were inserted at the start, so 0 shows that the cancelled B1 never reached the
        // table.
        QCOMPARE(Count(), 0);
    }

    void noticesInTheWindowArea()
    {
        // The main window places its children in its window area.
        QMdiArea area;
        area.resize(900, 700);
        // Stands in for the main window: it wraps each child in a sub-window. WA_DeleteOnClose on
        // that frame lets it go when it is closed, which the end of the test checks.
        SetChildWindowHost([&](QWidget* child) {
            QMdiSubWindow* sub = area.addSubWindow(child);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        });
        area.show();
        TTestWindow* w = NewForm<TTestWindow>(&area);
        w->QZChild->NotTopShow = true;
        // ShowForm returns the id that the notices carry.
        const qint64 id = w->QZChild->ShowForm(90);
        // addSubWindow makes the frame the child's parent, so the cast also proves that the host
        // function was used.
        QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QCOMPARE(frame->pos(), QPoint(w->QZChild->LastLeft(), w->QZChild->LastTop()));

        // With the opening this makes five steps and five notices: shown, minimized (hide),
        // normal, maximized and normal again (show each time).
        frame->showMinimized();
        frame->showNormal();
        frame->showMaximized();
        frame->showNormal();
        QCOMPARE(m_main.Take(), (TNotices{{kShowFormMessage, id},
                                          {kHideFormMessage, id},
                                          {kShowFormMessage, id},
                                          {kShowFormMessage, id},
                                          {kShowFormMessage, id}}));
        // Closed by its own button, the window takes its frame along.
        w->button_close->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clicking the child's own button has to remove the frame too, or an empty sub-window
        // would stay in the area.
        QVERIFY(frame.isNull());
        QVERIFY(area.subWindowList().isEmpty());
        QCOMPARE(m_main.Take(), (TNotices{{kCloseFormMessage, id}}));
        SetChildWindowHost(nullptr);
    }

    // A child window larger than the main window's area is made to fit it.
    void childWithinTheWindowArea()
    {
        // The area is 700 by 500 and the child asks for 800 by 900, so it is too large both ways.
        QMdiArea area;
        area.resize(700, 500);
        SetChildWindowHost([&](QWidget* child) {
            QMdiSubWindow* sub = area.addSubWindow(child);
            sub->show();
        });
        // The host function refers to the local area. The guard withdraws it on every way out,
        // including the early return of a failed check.
        const auto noHost = qScopeGuard([] { SetChildWindowHost(nullptr); });
        area.show();
        // The viewport is measured below, so the area has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        TTestWindow* w = NewForm<TTestWindow>(&area);
        w->resize(800, 900);
        w->QZChild->NotTopShow = true;
        w->QZChild->ShowForm(90);
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame);
        QVERIFY(area.viewport()->rect().contains(frame->geometry()));
        QVERIFY(w->button_close->isVisible());
        // A frame that fits could still cut off its contents, so the lower right corner of Panel1
        // is converted to viewport coordinates and checked too.
        QVERIFY(area.viewport()->rect().contains(
            area.viewport()->mapFromGlobal(w->Panel1->mapToGlobal(w->Panel1->rect().bottomRight()))));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A notice or question raised inside a child window of the main window's
    // window area leaves the keyboard focus in that window: the control that
    // had it has it again, and the window's keys work on without a click.
    void focusStaysAfterMessages()
    {
        Right(QStringLiteral("YYYYYYY"));
        Rows(1);
        QMainWindow main;
        // Gives the main window a focusable control outside the child window, needed later to see
        // that a message returns the focus there as well.
        auto* bar = main.addToolBar(QStringLiteral("tools"));
        auto* tool = new QToolButton(bar);
        tool->setFocusPolicy(Qt::StrongFocus);
        bar->addWidget(tool);
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(900, 700);
        SetChildWindowHost([&](QWidget* child) {
            QMdiSubWindow* sub = area->addSubWindow(child);
            sub->show();
            // Makes the new child the active sub-window, the one that gets the focus when no
            // control has it.
            area->setActiveSubWindow(sub);
        });
        const auto noHost = qScopeGuard([] { SetChildWindowHost(nullptr); });
        Activate(&main);
        TTestWindow* w = NewForm<TTestWindow>(area);
        w->ComposeName = kGroup;
        w->ProgramName = kProgram;
        w->QZChild->NotTopShow = true;
        w->QZChild->ShowForm(90);
        // Lets the queued show and activation events run before the focus is set, so they cannot
        // move it afterwards.
        QCoreApplication::processEvents();
        w->edName->setFocus();
        // A child in the area is not a window of its own: the active window is the main one, and
        // the focus lies inside it.
        QCOMPARE(QApplication::activeWindow(), &main);

        TScopedMessageRecorder rec;
        ShowMsg(QStringLiteral("根节点不能删除"));
        QCOMPARE(QApplication::focusWidget(), w->edName);
        // The message belongs to the child window that holds the focus, not to the main window
        // around it.
        QCOMPARE(rec.Recorder.Shown.last().owner.data(), w);
        rec.Recorder.Answers = {false};
        Press(Qt::Key_F7); // the delete question, answered no
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请确认是否删除 ?"));
        QCOMPARE(QApplication::focusWidget(), w->edName);
        Press(Qt::Key_F5);
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        Press(Qt::Key_F9);
        // the real box takes the focus while it is shown and gives it back
        w->edName->setFocus();
        // Without a message service ShowMsg opens the real box, which the recorder cannot imitate
        // as far as focus goes.
        SetMessageService(nullptr);
        // Armed before the call because ShowMsg does not return while the box is open; the timer
        // fires inside the box's event loop and closes it.
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->done(0);
        });
        ShowMsg(QStringLiteral("该用户是系统管理员，不能被删除"));
        // The recorder goes back in at once, so the later messages do not open real boxes.
        SetMessageService(&rec.Recorder);
        // QWidget::focusWidget gives the control remembered inside the window, even while that
        // window is not active, so it can be checked before the main window is activated again.
        QCOMPARE(main.focusWidget(), w->edName); // what the main window gives the focus back to
        Activate(&main);
        QCOMPARE(QApplication::focusWidget(), w->edName);
        tool->setFocus();
        ShowErrorMsg(QStringLiteral("出错"));
        QCOMPARE(QApplication::focusWidget(), tool); // the box belongs to the main window's own control
        // no control focused at all: the active child window takes the focus
        QApplication::focusWidget()->clearFocus();
        ShowMsg(QStringLiteral("提示"));
        // Either the window itself or a control in it will do; what counts is that the next F5
        // reaches the child's key handling.
        QVERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget())));
        Press(Qt::Key_F5);
        QCOMPARE(w->Query->State(), TDataSetState::Insert);
        Press(Qt::Key_F9);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void navigation()
    {
        Rows(3);
        TScopedMessageRecorder rec;
        TTestWindow* w = Open(false);
        w->button_First->click();
        w->button_Prior->click();
        // Exactly one message for two clicks: First on the first record is silent and only Prior
        // complains.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("已到第一个纪录")});
        QCOMPARE(w->Query->RecNo(), 1);
        w->button_next->click();
        w->button_next->click();
        QCOMPARE(w->Query->RecNo(), 3);
        // Two steps from record 1 to record 3 add no message; only the step beyond the end does.
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        w->button_next->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已到最后一个纪录"));
        w->button_First->click();
        w->button_Last->click();
        QCOMPARE(w->Query->RecNo(), 3);

        m_db->Exec(QStringLiteral("DELETE FROM QZ_T"));
        // The rows were deleted behind the query's back, so it has to be read again before the
        // buttons find it empty.
        w->Query->Refresh();
        rec.Recorder.Clear();
        for (QAbstractButton* b : {w->button_First, w->button_Prior, w->button_next, w->button_Last})
            b->click();
        // Four copies of the text, one for each button clicked.
        QCOMPARE(rec.Recorder.Texts(), QStringList(4, QStringLiteral("没有数据记录")));
    }

    void commandGates()
    {
        QMenuBar menu;
        QMenu* sales = menu.addMenu(QStringLiteral("房产销售管理"));
        QAction* gated = sales->addAction(QStringLiteral("数据备份"));
        // The tagged command is the one that open windows switch off; the untagged one beside it
        // must stay enabled.
        SetQZTag(gated, 100);
        QAction* free = sales->addAction(QStringLiteral("关于"));
        auto gatedWindow = [&] {
            auto* w = NewForm<TTestWindow>(nullptr);
            // The window finds the menu through this property, stored as a QObject pointer; it has
            // to be set before ShowForm, which closes the gate.
            w->setProperty("MainMenuRef", QVariant::fromValue<QObject*>(&menu));
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        };
        // A window that was never shown switches nothing, also when it goes.
        delete gatedWindow();
        QVERIFY(gated->isEnabled());

        TTestWindow* first = gatedWindow();
        first->QZChild->ShowForm(90);
        QVERIFY(!gated->isEnabled() && free->isEnabled());
        // Two windows hold the gate at once: closing the first must leave the command off, and
        // only closing the second switches it on again.
        TTestWindow* second = gatedWindow();
        second->QZChild->ShowForm(90);
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gated->isEnabled());
        second->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gated->isEnabled());
        // The counter has to return to zero, or the command would stay disabled for later windows.
        QCOMPARE(MenuGateCounters[0], 0);
    }

    void modalWindowFreedByOpener()
    {
        // A dialog on the window root frees itself on close, but not while
        // its opener keeps it: it is read back after the close and goes with
        // its opener's pointer, its destroy hooks run once.
        struct TDialog : TQZBaseForm {
            // Points to a counter outside the dialog, because it is read after the dialog has been
            // destroyed.
            int* destroyed;
            TDialog(QWidget* owner, int* counter) : TQZBaseForm(owner), destroyed(counter) {}
            void FormDestroy() override
            {
                TQZBaseForm::FormDestroy();
                ++*destroyed;
            }
        };
        int destroyed = 0;
        {
            TQZFormPtr<TDialog> dialog = MakeForm<TDialog>(nullptr, &destroyed);
            // Takes the place of the modal loop: RunModal calls it, and its return value becomes
            // the result.
            TScopedModalRunner runner([](QDialog& d) {
                d.show();
                d.close();
                return d.result();
            });
            RunModal(*dialog);
            // If the close had queued a delete, it would run here, while the opener still holds
            // its pointer.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(dialog->isHidden());
            QCOMPARE(destroyed, 0);
        }
        // Leaving the block released the pointer, and the destroy hook ran exactly once.
        QCOMPARE(destroyed, 1);
        // Shown modally by an opener that owns it some other way.
        auto* modal = NewForm<TDialog>(nullptr, &destroyed);
        QPointer<TDialog> alive(modal);
        // Modal through setModal and show, without RunModal: such a window also has to survive its
        // own close.
        modal->setModal(true);
        modal->show();
        QVERIFY(modal->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive.isNull());
        // The opener frees it explicitly, so the counter goes from 1 to 2 and no further.
        TQZFormDeleter()(modal);
        QCOMPARE(destroyed, 2);
    }

    void popListOkAndRights()
    {
        TScopedMessageRecorder rec;
        TQZFormPtr<TTestPopList> pop = MakeForm<TTestPopList>();
        int result = -1;
        // Runs as the body of the modal dialog. A failed check inside leaves only the lambda, and
        // RunModal still returns.
        auto scriptrunner = [&](QDialog& d) {
            Activate(&d);
            // Opened without names and without rights: no add, edit or delete.
            QVERIFY(!pop->Button_add->isEnabled() && !pop->button_edit->isEnabled()
                    && !pop->button_delete->isEnabled());
            // F3 is OK. The table is still empty, so there is no record to choose and the dialog
            // stays open.
            Press(Qt::Key_F3);
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个记录")});
            QVERIFY(d.isVisible());
            Press(Qt::Key_F12);
            QVERIFY(!d.isVisible());
        };
        TScopedModalRunner runner([&](QDialog& d) {
            scriptrunner(d);
            return d.result();
        });
        result = RunModal(*pop);
        // F12 closes the list without a choice, which gives mrNone here and not mrCancel.
        QCOMPARE(result, int(mrNone));

        // The caller's rights copied in; OK on a list with rows closes with mrOk.
        Rows(2);
        TQZFormPtr<TTestPopList> second = MakeForm<TTestPopList>();
        // Set before the dialog runs; the add right alone also brings edit, as in the windows, and
        // leaves print off.
        second->Rights.Add = true;
        auto scriptrunner2 = [&](QDialog& d) {
            Activate(&d);
            QVERIFY(second->Button_add->isEnabled() && second->button_edit->isEnabled()
                    && !second->Button_Print->isEnabled());
            Press(Qt::Key_F5);
            QVERIFY(second->Adding);
            QCOMPARE(second->Query->State(), TDataSetState::Insert);
            Press(Qt::Key_F9);
            Press(Qt::Key_F3);
        };
        // Made while the first runner is still in scope; it takes over for the second dialog.
        TScopedModalRunner runner2([&](QDialog& d) {
            scriptrunner2(d);
            return d.result();
        });
        QCOMPARE(RunModal(*second), int(mrOk));
        QVERIFY(second->isHidden());
    }

    void popEditShowRefusesCloseWhileEditing()
    {
        Rows(2);
        TScopedMessageRecorder rec;
        QWidget caller;
        TQZUpdateSQL writer;
        WriteStatements(&writer);
        // The pop-up works on the caller's query, not on one of its own. As the query is declared
        // first, it outlives the pop-up that points to it.
        TQZQuery query(&caller);
        query.SetSQL(QStringLiteral("SELECT ID, NAME FROM QZ_T ORDER BY ID"));
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&writer);
        query.OpenData();

        TQZFormPtr<TQZBasePopEditShowForm> pop = MakeForm<TQZBasePopEditShowForm>();
        pop->EditQuery = &query;
        pop->Rights.Add = true;
        Activate(pop.get());
        QVERIFY(pop->Button_add->isEnabled() && pop->button1_next->isEnabled());

        Press(Qt::Key_F6);
        QCOMPARE(query.State(), TDataSetState::Edit);
        // close returns false when the window refuses, so the answer is checked along with the
        // message and the unchanged edit state.
        QVERIFY(!pop->close());
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口")});
        QVERIFY(pop->isVisible());
        QCOMPARE(query.State(), TDataSetState::Edit);
        // F10 does nothing here.
        Press(Qt::Key_F10);
        QCOMPARE(query.State(), TDataSetState::Edit);

        // Back at the front while its save button is off: the edit is dropped.
        pop->button_save->setEnabled(false);
        // Another window has to come to the front first; only then does activating the pop-up
        // again count as a return.
        caller.show();
        Activate(&caller);
        Activate(pop.get());
        QCOMPARE(query.State(), TDataSetState::Browse);

        // Drops the earlier close warning, so the list below holds only the navigation message.
        rec.Recorder.Clear();
        pop->button1_first->click();
        pop->button1_prior->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("已到第一个纪录")});
        // The edit was dropped above, so the same close now succeeds. The form is only hidden, as
        // the test's pointer still owns it.
        QVERIFY(pop->close());
        QVERIFY(pop->isHidden());
    }

    void appPopListRules()
    {
        Rows(2);
        TScopedMessageRecorder rec;
        TQZFormPtr<TTestAppPop> pop = MakeForm<TTestAppPop>();
        auto scriptrunner = [&](QDialog& d) {
            Activate(&d);
            // Without names: add, edit and delete on, print off.
            QVERIFY(pop->button_add->isEnabled() && pop->button_edit->isEnabled() && pop->button_delete->isEnabled());
            QVERIFY(!pop->Button_Print->isEnabled());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pop->DBGrid));
            Press(Qt::Key_F5);
            QCOMPARE(pop->Query->State(), TDataSetState::Insert);
            // The first F12 meets an unsaved insert and is refused; after F9 the same key closes
            // the dialog.
            Press(Qt::Key_F12);
            QVERIFY(d.isVisible());
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
            Press(Qt::Key_F9);
            // The close button answers mrCancel though a record is chosen.
            Press(Qt::Key_F12);
        };
        TScopedModalRunner runner([&](QDialog& d) {
            scriptrunner(d);
            return d.result();
        });
        QCOMPARE(RunModal(*pop), int(mrCancel));
        // Shows that mrCancel did not come from an empty list: both rows are still there.
        QVERIFY(!pop->Query->IsEmpty());
    }

    void appPopShowOk()
    {
        TQZFormPtr<TQZAppPopShowForm> pop = MakeForm<TQZAppPopShowForm>();
        // This pop-up has no window id, which goes with the empty notice list at the end.
        QCOMPARE(pop->QZChild->WindowHandle(), qint64(-1));
        auto scriptrunner = [&](QDialog& d) {
            Activate(&d);
            Press(Qt::Key_F3); // the OK button is hidden as designed
            QVERIFY(d.isVisible());
            // The key follows the button: while the button is hidden F3 does nothing, once it is
            // shown the same key closes with mrOk.
            pop->Button_ok->show();
            Press(Qt::Key_F3);
        };
        TScopedModalRunner runner([&](QDialog& d) {
            scriptrunner(d);
            return d.result();
        });
        QCOMPARE(RunModal(*pop), int(mrOk));
        // This pop-up posts no notices.
        QVERIFY(m_main.Take().isEmpty());
    }
};

// The moc include after it is needed because the Q_OBJECT class is declared in this source and not
// in a header.
QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
