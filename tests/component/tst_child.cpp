// QZ_DB_TEST: the per-form component TQZChild: rights read and written in the
// rights tables, focus moves by real keys, the close refusal over a pending
// record, the notices to the main window, the placing of a shown window and
// the fonts and colours given to the form's controls.
#include "QZBaseFormUnit.h"
#include "QZChildMessages.h"
#include "QZChildUnit.h"
#include "QZComboEditUnit.h"
#include "QZDBGridUnit.h"
#include "QZDataLink.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTag.h"
#include "QZTestDb.h"
#include "QZTestRights.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {

// The main window of the tests: it records the notices of the child windows.
class TNoticeWindow : public QWidget {
public:
    QList<QPair<QString, qint64>> Notices;
    // The event types are registered at run time, so they are compared by name lookup and cannot
    // be switch cases. The cast to TQZChildMessageEvent relies on these three types being sent
    // with that class alone. Returning true marks the notice as handled; other events go on to
    // QWidget.
    bool event(QEvent* e) override
    {
        for (const QString& name : {kShowFormMessage, kHideFormMessage, kCloseFormMessage})
            if (e->type() == RegisterWindowMessage(name)) {
                Notices << qMakePair(name, static_cast<TQZChildMessageEvent*>(e)->ChildId);
                return true;
            }
        return QWidget::event(e);
    }
    // Delivers what is still queued for this window before reading the list, otherwise a posted
    // notice would show up in a later check. The list is emptied in the same step, so each call
    // returns just the notices since the one before.
    QList<QPair<QString, qint64>> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(Notices, {});
    }
};

// A form with a TQZChild and one control of each kind the key rules know,
// in this tab order.
class TChildForm : public TQZForm {
public:
    TQZChild* child;
    TQZEdit* e1;
    TQZEdit* e2;
    QComboBox* combo;
    TQZDBGrid* grid;
    QPlainTextEdit* memo;
    QTextEdit* rich;
    QPlainTextEdit* dbMemo;
    TQZEdit* e3;
    // Keys that reached the form's own handler, in order, so a test can see that a key which moved
    // the focus was still passed on, and just once.
    QList<int> keys;
    int shows = 0;
    bool refuse = false;
    // Optional hook run from FormDestroy, which lets a test look at the form's children while they
    // still exist.
    std::function<void()> destroying;

    // The order of the add calls matters: Qt's default tab order follows the creation of the
    // widgets, and the focus rows depend on e1, e2, combo, grid, memo, rich, dbMemo, e3. The
    // object names are what those rows use to find a control and to name the one with the focus.
    TChildForm() : child(new TQZChild(this))
    {
        auto* layout = new QVBoxLayout(this);
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        e1 = add(new TQZEdit(this), "e1");
        e2 = add(new TQZEdit(this), "e2");
        combo = add(new QComboBox(this), "combo");
        combo->setEditable(true);
        grid = add(new TQZDBGrid(this), "grid");
        memo = add(new QPlainTextEdit(this), "memo");
        rich = add(new QTextEdit(this), "rich");
        dbMemo = add(new QPlainTextEdit(this), "dbMemo");
        // The data link is the one difference between dbMemo and memo. The focus rows rest on it:
        // Enter leaves memo but stays in dbMemo.
        new TQZFieldDataLink(dbMemo);
        e3 = add(new TQZEdit(this), "e3");
    }

protected:
    // The child component is constructed before the controls, so attaching waits for this hook. A
    // call from the base constructor could not reach this override, because virtual calls there
    // stop at the base class.
    void FormCreate() override { child->AttachForm(); }
    void FormShow() override { ++shows; }
    void FormKeyDown(int& key, Qt::KeyboardModifiers) override { keys << key; }
    void FormDestroy() override
    {
        // Calling an empty std::function throws std::bad_function_call, and most tests leave the
        // hook unset.
        if (destroying)
            destroying();
    }
    void FormCloseQuery(bool& canClose) override
    {
        // Lowers the answer but never raises it, so a refusal that was already decided stays in
        // force.
        if (refuse)
            canClose = false;
    }
};

// Keyboard focus exists only in an active window, so this must run before any setFocus or Press.
// If the wait fails, QVERIFY returns from this helper and not from the calling test.
void Activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Presses a key where the keyboard focus is, as the user would.
void Press(Qt::Key key)
{
    // The key goes to whichever widget has the focus at this moment, not to a named control, so a
    // test must set the focus first. The pointer is null when no window is active.
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// If the focus sits on an editor inside a combo box, the combo's own name is returned, since the
// inner editor is not one the tests named. The cast accepts a null parent, and the result is empty
// when nothing has the focus.
QString FocusName()
{
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// LoadRights finds the group and the program by these names, while GrantRights, SaveRight and
// HasRight are given number 1 for both. The tests hold together only as long as the rights tables
// map these two names to 1.
const QString kGroup = QStringLiteral("房产销售管理");
const QString kProgram = QStringLiteral("房产和客户资料录入编辑");

} // namespace

class TestChild : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    TNoticeWindow m_main;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        InitSessionValues();
        // The target is a plain pointer to a member of this test object, so cleanupTestCase sets
        // it back to null before the window is destroyed.
        SetMessageTarget(&m_main);
    }
    // Runs before every test function and every data row, so the rights written by one row are
    // gone in the next. Take throws away notices left over from the previous test, which would
    // otherwise spoil the exact lists compared later.
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        CreateRightsTables(*m_db);
        m_main.Take();
    }
    void cleanup() { m_db.reset(); }
    void cleanupTestCase() { SetMessageTarget(nullptr); }

    // The second constructor must throw, and the form must still answer with the first component
    // afterwards, so a failed attempt may not replace or clear the registration.
    void oneComponentPerForm()
    {
        QWidget form;
        TQZChild first(&form);
        try {
            TQZChild second(&form);
            QFAIL("a second TQZChild was accepted");
        } catch (const EInvalidOperation& e) {
            QCOMPARE(e.Message(), QStringLiteral("TQZChild控件只能有一个"));
        }
        QCOMPARE(TQZChild::Of(&form), &first);
    }

    void loadRights_data()
    {
        QTest::addColumn<QString>("flags");   // the seven columns in order, Y = "是"
        QTest::addColumn<QString>("expected"); // Add Edit Delete Browse Print Verify Currency Found
        // Reading the flags from the left, Y in the first column sets Add, the first digit. The
        // last digit is Found, which has no column and is 1 whenever a row exists.
        QTest::newRow("add only") << "YNNNNNN" << "10000001";
        QTest::newRow("delete column") << "NNYNNNN" << "00100001";
        QTest::newRow("every right") << "YYYYYYY" << "11111111";
        QTest::newRow("browse and print") << "NNNYYNN" << "00011001";
        QTest::newRow("verify and currency") << "NNNNNYY" << "00000111";
        QTest::newRow("no row") << "" << "00000000";
    }
    void loadRights()
    {
        QFETCH(QString, flags);
        QFETCH(QString, expected);
        // Empty flags mean that no row is written at all, which differs from a row full of N:
        // there Found would still be true.
        if (!flags.isEmpty())
            GrantRights(*m_db, QStringLiteral("U01"), 1, 1, flags);
        TScopedMessageRecorder rec;
        QWidget form;
        TQZChild child(&form);
        child.DataBaseName = kDataBaseAlias;
        TProgramRights r;
        r.Add = r.Print = r.Found = true; // earlier values never survive
        child.LoadRights(kGroup, kProgram, r, QStringLiteral("U01"));
        // The array order must match the digits described in loadRights_data, since the comparison
        // is made on the joined text.
        const bool got[] = {r.Add, r.Edit, r.Delete, r.Browse, r.Print, r.Verify, r.Currency, r.Found};
        QString text;
        for (bool b : got)
            text += b ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(text, expected);
        // A user without a row is an ordinary answer, not an error, so even the "no row" case
        // shows no message.
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void unknownGroupOrProgram()
    {
        // The user has every right on the real program, so the empty result below can come only
        // from the unknown name and not from a missing row.
        GrantRights(*m_db, QStringLiteral("U01"), 1, 1, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        QWidget form;
        TQZChild child(&form);
        child.DataBaseName = kDataBaseAlias;
        TProgramRights r;
        child.LoadRights(QStringLiteral("无此组"), kProgram, r, QStringLiteral("U01"));
        QVERIFY(!r.Found && !r.Add);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("无此组程序组找不到"));
        // The group is valid this time, so the lookup gets as far as the program and the message
        // names the program instead. The record passed in comes back with no rights in both cases.
        child.LoadRights(kGroup, QStringLiteral("无此程序"), r, QStringLiteral("U01"));
        QVERIFY(!r.Found && !r.Add);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("无此程序程序找不到"));
    }

    void saveAndReadOneRight()
    {
        QWidget form;
        TQZChild child(&form);
        child.DataBaseName = kDataBaseAlias;
        // The user exists but has no rights row yet, and HasRight reads that as "否" rather than
        // leaving the value empty.
        AddRightsUser(*m_db, QStringLiteral("U02"));
        QString value;
        child.HasRight(QStringLiteral("U02"), QStringLiteral("1"), QStringLiteral("1"), 2, value);
        QCOMPARE(value, QStringLiteral("否"));

        // A missing row is added with that one column; the others take "否".
        child.SaveRight(QStringLiteral("U02"), QStringLiteral("1"), QStringLiteral("1"), 2, QStringLiteral("是"));
        // The column index runs from 0 to 6 in the order Add, Edit, Delete, Browse, Print, Verify,
        // Currency. Index 2 is therefore Delete, and the loop checks that saving it set no
        // neighbouring column.
        for (int i = 0; i <= 6; ++i) {
            child.HasRight(QStringLiteral("U02"), QStringLiteral("1"), QStringLiteral("1"), i, value);
            QCOMPARE(value, i == 2 ? QStringLiteral("是") : QStringLiteral("否"));
        }
        // An existing row is updated, not duplicated.
        child.SaveRight(QStringLiteral("U02"), QStringLiteral("1"), QStringLiteral("1"), 4, QStringLiteral("是"));
        child.SaveRight(QStringLiteral("U02"), QStringLiteral("1"), QStringLiteral("1"), 2, QStringLiteral("否"));
        // Three saves for the same user, group and program must leave one row. The load that
        // follows sees the last value of each column: Print from index 4 is on, Delete from index
        // 2 is off again.
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), QStringLiteral("1"));
        TProgramRights r;
        child.LoadRights(kGroup, kProgram, r, QStringLiteral("U02"));
        QVERIFY(r.Found && r.Print && !r.Delete && !r.Add);

        // A user's name with quotes travels as a value.
        const QString odd = QStringLiteral("O'B");
        AddRightsUser(*m_db, odd);
        child.SaveRight(odd, QStringLiteral("1"), QStringLiteral("1"), 0, QStringLiteral("是"));
        child.HasRight(odd, QStringLiteral("1"), QStringLiteral("1"), 0, value);
        QCOMPARE(value, QStringLiteral("是"));
    }

    void saveRightNeedsAlias()
    {
        TScopedMessageRecorder rec;
        QWidget form;
        TQZChild child(&form);
        // DataBaseName is still unset here, so the save must stop with one message and write
        // nothing. The count below names the alias itself and does not depend on the component.
        child.SaveRight(QStringLiteral("U03"), QStringLiteral("1"), QStringLiteral("1"), 0, QStringLiteral("是"));
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("DataBaseName必须有一个值")});
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), QStringLiteral("0"));
    }

    void focusMoves_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("enter in an edit") << "e1" << int(Qt::Key_Return) << "e2";
        QTest::newRow("keypad enter") << "e1" << int(Qt::Key_Enter) << "e2";
        QTest::newRow("down in an edit") << "e1" << int(Qt::Key_Down) << "e2";
        QTest::newRow("up in an edit") << "e2" << int(Qt::Key_Up) << "e1";
        QTest::newRow("enter in a combo box") << "combo" << int(Qt::Key_Return) << "grid";
        QTest::newRow("enter in a grid") << "grid" << int(Qt::Key_Return) << "memo";
        // Up and Down stay with the grid and the memos, which use them for moving inside their own
        // content; of the keys tried here, Enter is the one that leaves a grid or a plain memo.
        QTest::newRow("down in a grid") << "grid" << int(Qt::Key_Down) << "grid";
        QTest::newRow("up in a grid") << "grid" << int(Qt::Key_Up) << "grid";
        QTest::newRow("enter in a memo") << "memo" << int(Qt::Key_Return) << "rich";
        QTest::newRow("down in a memo") << "memo" << int(Qt::Key_Down) << "memo";
        QTest::newRow("up in a memo") << "memo" << int(Qt::Key_Up) << "memo";
        QTest::newRow("enter in a rich edit") << "rich" << int(Qt::Key_Return) << "rich";
        QTest::newRow("down in a rich edit") << "rich" << int(Qt::Key_Down) << "rich";
        QTest::newRow("enter in a data memo") << "dbMemo" << int(Qt::Key_Return) << "dbMemo";
        // The control that has the focus decides, not the one it goes to: Up leaves e3 for dbMemo,
        // although dbMemo itself keeps Enter.
        QTest::newRow("up from the last") << "e3" << int(Qt::Key_Up) << "dbMemo";
        QTest::newRow("enter wraps round") << "e3" << int(Qt::Key_Return) << "e1";
        QTest::newRow("other keys") << "e1" << int(Qt::Key_Right) << "e1";
    }
    void focusMoves()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        Activate(form.get());
        form->findChild<QWidget*>(from)->setFocus();
        // Confirms the starting point first. If the focus had not arrived, the rows that expect no
        // move could pass or fail for the wrong reason.
        QCOMPARE(FocusName(), from);
        Press(Qt::Key(key));
        QCOMPARE(FocusName(), to);
        // The form's own handler sees the key once, after the move.
        QCOMPARE(form->keys, QList<int>{key});
    }

    void selectKeepsTheFocus()
    {
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        Activate(form.get());
        // The handler holds this variable by reference, so changing it later changes the answer
        // without setting a new handler.
        bool keep = true;
        int asked = 0;
        // The flag arrives as false, meaning that the focus may move on; a handler that sets it to
        // true keeps the focus in the edit.
        form->e1->OnSelect = [&](bool& value) {
            ++asked;
            QVERIFY(!value);
            value = keep;
        };
        form->e1->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("e1"));
        // Down does not ask.
        Press(Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("e2"));
        // Enter asked once and Down not at all. The count is checked before the second Enter,
        // which asks again.
        QCOMPARE(asked, 1);
        keep = false;
        form->e1->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("e2"));
    }

    void movesSwitchedOff()
    {
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        Activate(form.get());
        // Enter now stays in the edit, though Options still has its initial value.
        form->child->EnterMove = false;
        form->e1->setFocus();
        Press(Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("e1"));
        form->child->EnterMove = true;
        // With EnterMove on again but no option set, Down no longer moves, so the arrow keys are
        // governed by Options.
        form->child->Options = 0;
        Press(Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("e1"));
        // EnterMove is true here and Enter still stays, so Enter needs both that switch and an
        // option of its own; moUpDn covers the arrows alone.
        form->child->Options = moUpDn;
        Press(Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("e1"));
        // Switching the moves off does not swallow the keys: all three still reach the form's
        // handler.
        QCOMPARE(form->keys, (QList<int>{Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}));
    }

    void closeRefusedOverPendingRecord()
    {
        m_db->Exec(QStringLiteral("CREATE TABLE QZ_T (ID VARCHAR(10))"));
        TScopedMessageRecorder rec;
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        auto* pending = new TQZDataSet(form.get());
        pending->SetSQL(QStringLiteral("SELECT * FROM QZ_T"));
        pending->Open();
        pending->Append();
        pending->FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("A1"));
        // A second open data set with nothing pending, parented to the same form. Being open is no
        // reason to refuse a close; the unsaved insert in the first one is.
        auto* other = new TQZDataSet(form.get());
        other->SetSQL(QStringLiteral("SELECT * FROM QZ_T"));
        other->Open();
        form->show();
        // Read before closing, because an accepted close sets the handle to -1 and the notice
        // checked below carries the earlier number.
        const qint64 id = form->child->WindowHandle();
        QVERIFY(id > 0);

        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
        // The refusal may neither post nor cancel the record: it is still being inserted and keeps
        // the typed value.
        QCOMPARE(pending->State(), TDataSetState::Insert);
        QCOMPARE(pending->FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("A1"));

        // A data set with a tag other than 0 is not asked; the form's own
        // refusal still keeps the window, and no notice goes out.
        SetQZTag(pending, 1);
        form->refuse = true;
        QVERIFY(!form->close());
        QVERIFY(m_main.Take().isEmpty());
        form->refuse = false;
        QVERIFY(form->close());
        // Still the one message from the first attempt. The record is pending to the end, so it is
        // the tag that kept the later closes from asking about it.
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        QCOMPARE(m_main.Take(), (QList<QPair<QString, qint64>>{{kCloseFormMessage, id}}));
        QCOMPARE(form->child->WindowHandle(), qint64(-1));
        // Shown and closed again: nothing more is reported.
        form->show();
        QVERIFY(form->close());
        QVERIFY(m_main.Take().isEmpty());
    }

    void destroyClosesDataSetsFirst()
    {
        m_db->Exec(QStringLiteral("CREATE TABLE QZ_T (ID VARCHAR(10))"));
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        auto* set = new TQZDataSet(form.get());
        set->SetSQL(QStringLiteral("SELECT * FROM QZ_T"));
        set->Open();
        int calls = 0;
        // Starts as true, the failing value, so the check at the end passes only if the handler
        // really ran and found the data set closed.
        bool openAtOwnHandler = true;
        form->destroying = [&] {
            ++calls;
            openAtOwnHandler = set->Active();
        };
        // Destroys the form here instead of at the end of the scope. The handler writes to calls
        // and openAtOwnHandler, which are declared after form and would be gone before it.
        form.reset();
        QCOMPARE(calls, 1);
        QVERIFY(!openAtOwnHandler);
    }

    void showFormPlacesAndReports()
    {
        m_main.resize(1000, 800);
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        form->resize(400, 300);
        // The argument is the upper limit for Top. The formula gives (800 - 300) / 2 + 5 = 255, so
        // the limit of 90 applies. The returned number is the same handle that ChildWindowId finds
        // for the form.
        const qint64 id = form->child->ShowForm(90);
        QCOMPARE(id, form->child->WindowHandle());
        QCOMPARE(id, ChildWindowId(form.get()));
        QVERIFY(form->isVisible());
        QCOMPARE(form->child->LastTop(), 90);   // (800 - 300) / 2 + 5, at most 90
        QCOMPARE(form->child->LastLeft(), 299); // (1000 - 400) / 2 - 1
        QCOMPARE(form->pos(), QPoint(299, 90));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(m_main.Take(), (QList<QPair<QString, qint64>>{{kShowFormMessage, id}}));

        // A main window smaller than the child: Left 2, Top from the formula.
        m_main.resize(300, 200);
        form->resize(600, 400);
        form->child->ShowForm(90);
        // The formula would give (300 - 600) / 2 - 1 = -151, so Left is held at 2. Top has no such
        // lower limit and may be negative.
        QCOMPARE(form->child->LastLeft(), 2);
        // (200 - the window's outer height) / 2 + 5, halves to even
        QCOMPARE(form->child->LastTop(), int(std::nearbyint((200 - form->frameGeometry().height()) / 2.0 + 5)));
        QVERIFY(form->child->LastTop() < 0);
        // Shown again: the form's own show handler ran once only.
        form->hide();
        form->show();
        // Two calls of ShowForm and one plain show after hiding have run by now, yet the handler
        // counts one.
        QCOMPARE(form->shows, 1);

        TQZFormPtr<TChildForm> plain = MakeForm<TChildForm>();
        // With tag 10 and NotTopShow together, the window goes to the fixed position (-4, -4)
        // instead of the computed one and is not kept on top. The limit of 90 has no effect on
        // that position.
        SetQZTag(plain.get(), 10);
        plain->child->NotTopShow = true;
        plain->child->ShowForm(90);
        QCOMPARE(plain->pos(), QPoint(-4, -4));
        QVERIFY(!(plain->windowFlags() & Qt::WindowStaysOnTopHint));
        m_main.Take();
    }

    void windowCommands()
    {
        TQZFormPtr<TChildForm> form = MakeForm<TChildForm>();
        form->show();
        const qint64 id = form->child->WindowHandle();
        form->child->FormWndProc(TSysCommand::Minimize);
        form->child->FormWndProc(TSysCommand::Maximize);
        form->child->FormWndProc(TSysCommand::Restore);
        // Minimising is reported as hidden, maximising and restoring both as shown. The list has
        // exactly three entries, so the plain show() above sent no notice of its own.
        QCOMPARE(m_main.Take(), (QList<QPair<QString, qint64>>{
                                    {kHideFormMessage, id}, {kShowFormMessage, id}, {kShowFormMessage, id}}));

        // Minimising can bring the main window's bars back.
        auto* bar = new QToolBar(&m_main);
        auto* panel = new QWidget(&m_main);
        panel->setObjectName(QStringLiteral("MainPanel"));
        bar->hide();
        panel->hide();
        form->child->FormWndProc(TSysCommand::Minimize);
        QVERIFY(bar->isHidden() && panel->isHidden());
        form->child->MainMenuChange = true;
        form->child->FormWndProc(TSysCommand::Minimize);
        // isHidden reads the widget's own flag, whereas isVisible would also be false because the
        // main window itself is not on screen.
        QVERIFY(!bar->isHidden() && !panel->isHidden());
        // The main window outlives this test, so its added children are removed by hand; otherwise
        // they would still be there in later tests.
        delete bar;
        delete panel;

        // The restore position of the one-record editors.
        form->child->RestoreTop = 160;
        form->move(30, 10);
        form->child->FormWndProc(TSysCommand::Restore);
        QCOMPARE(form->pos(), QPoint(30, 160));

        // Once closing is reported the window tells nothing more.
        m_main.Take();
        form->child->RestoreTop = 0;
        // Sets by hand the state that an accepted close leaves behind. The commands are still
        // accepted, but no notice follows.
        form->child->SetWindowHandle(-1);
        form->child->FormWndProc(TSysCommand::Minimize);
        form->child->FormWndProc(TSysCommand::Restore);
        QVERIFY(m_main.Take().isEmpty());
    }

    void formSettings()
    {
        QWidget form;
        auto* plain = new TQZEdit(&form);
        auto* label3 = new TQZEdit(&form);
        // The tag picks the colour set: 3 takes the label colour, 100 the edit colours, and an
        // untagged control the general colour.
        SetQZTag(label3, 3);
        auto* editable = new TQZEdit(&form);
        SetQZTag(editable, 100);
        auto* sized = new TQZEdit(&form);
        // Tag 10 protects the font size but not the family: the control gets the form's font and
        // stays at 20 points.
        SetQZTag(sized, 10);
        QFont big = sized->font();
        big.setPointSize(20);
        sized->setFont(big);
        auto* combo = new TQZComboEdit(&form);
        SetQZTag(combo, 100);
        auto* dbLabel = new TQZDBEdit(&form);
        SetQZTag(dbLabel, 3);
        auto* dbCombo = new TQZDBComboEdit(&form); // no edit colours for the data-aware combo edit
        SetQZTag(dbCombo, 100);
        auto* caption = new QLabel(&form);
        auto* marked = new QLabel(&form);
        SetQZTag(marked, 1);
        // Read before the component is attached, because the default family depends on the machine
        // and the later check needs the untouched value.
        const QString markedFamily = marked->font().family();
        auto* source = new TQZDataSource(&form);
        auto* query = new TQZQuery(&form);
        // A name different from the component's alias, so the check below shows that it is
        // overwritten and not merely filled in when empty.
        query->SetDatabaseName(QStringLiteral("ELSEWHERE"));

        TQZChild child(&form);
        child.DataBaseName = kDataBaseAlias;
        child.Language = QStringLiteral("GB");
        child.Color = 0x111111;
        child.LabelColor = 0x333333;
        child.EditColor = 0x555555;
        child.ColorOnFocus = 0x777777;
        child.SqlType = urStandard;
        // The settings are applied during this call, so every property above must be set first.
        // The form is a plain QWidget without a FormCreate hook, hence the direct call.
        child.AttachForm();

        // Lists the normal colour, the colour taken on leaving and the colour while focused. The
        // first two are equal throughout; the third differs only for controls with the edit tag.
        auto colours = [](QObject* o) {
            TQZColorControl* c = ColorControlOf(o);
            return QList<TColor>{c->Color(), c->ExitColor(), c->ColorOnFocus()};
        };
        QCOMPARE(colours(plain), (QList<TColor>{0x111111, 0x111111, 0x111111}));
        QCOMPARE(colours(label3), (QList<TColor>{0x333333, 0x333333, 0x333333}));
        QCOMPARE(colours(editable), (QList<TColor>{0x555555, 0x555555, 0x777777}));
        QCOMPARE(colours(combo), (QList<TColor>{0x555555, 0x555555, 0x777777}));
        QCOMPARE(colours(dbLabel), (QList<TColor>{0x333333, 0x333333, 0x333333}));
        QCOMPARE(colours(dbCombo), (QList<TColor>{0x111111, 0x111111, 0x111111}));
        QCOMPARE(plain->font().family(), QStringLiteral("宋体"));
        QCOMPARE(plain->font().pointSize(), 9);
        QCOMPARE(sized->font().family(), QStringLiteral("宋体"));
        QCOMPARE(sized->font().pointSize(), 20);
        QCOMPARE(caption->font().family(), QStringLiteral("宋体"));
        QCOMPARE(marked->font().family(), markedFamily);
        QCOMPARE(source->BrowseColor, TColor(0x111111));
        QCOMPARE(source->EditColor, TColor(0x555555));
        // The query's focus colour comes from the general colour 0x111111 and not from the
        // component's own ColorOnFocus, 0x777777.
        QCOMPARE(query->ColorOnFocus, TColor(0x111111));
        QCOMPARE(query->SqlType, urStandard);
        QCOMPARE(query->DatabaseName(), kDataBaseAlias);

        // Any other language: the traditional-Chinese font at size 10.
        child.Language = QStringLiteral("BIG5");
        // Applying again must replace the font set the first time, so a change of language works
        // on a form that is already attached. The tagged control keeps its 20 points through this
        // pass too.
        child.ApplyFormSettings(&form);
        QCOMPARE(plain->font().family(), QStringLiteral("新細明體"));
        QCOMPARE(plain->font().pointSize(), 10);
        QCOMPARE(sized->font().pointSize(), 20);
    }
};

QTEST_MAIN(TestChild)
#include "tst_child.moc"
