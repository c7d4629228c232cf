// QZ_DB_TEST: the property browser driven as a user drives it, on a fixture
// of two projects (buildings, floors, rooms in three statuses, reminders):
// the project and room-status rights as tables, the tree walked by its keys,
// the room list of a node with its lookups, order and reload rules, finds with a quote in the value, the
// sort choice at the root, closed statuses, the move, the settings command,
// the statistics, the reminder list with its colours, the command bar by mode
// and rights, and the window as rendered.
#include "EdificeFixture.h"
#include "EdificeFormUnit.h"
#include "PropertyFormsUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZClock.h"
#include "QZErrorUnit.h"
#include "QZFindFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestPictures.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "QZTestTyping.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "SelectFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionRoomFormUnit.h"
#include "SetRoomFieldFormUnit.h"

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

// Each test drives one browser window against a database rebuilt by init and dropped by cleanup,
// so tests and data rows may change records freely. A test first sets the session globals, rights
// rows and settings, then builds a TBrowser, selects tree nodes and clicks the mode buttons
// RadioButton1, RadioButton2 and RadioButton4. Modal windows are answered by the callbacks of a
// TUser behind a scoped runner, which also logs the window titles, and messages land in a
// recorder. Results are then read from the window's labels, grids and queries, or straight from
// the tables. Rooms mode at the root raises a modal sort choice, so tests without a runner select
// a node first.
class TestEdificeForm : public QObject {
    Q_OBJECT
private:
    // Owned here and replaced by init; EndEstate gets it by reference after the test function's
    // locals, the browser among them, are already destroyed.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    // QtTest runs this once before the others; if it fails or skips, no test function is run.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // QtTest calls init before each test function and before each row of a data-driven one, so
    // grants inserted for one row cannot reach the next.
    void init()
    {
        m_db = FreshEstate();
    }
    // This also runs after a failed check, since QCOMPARE and QVERIFY only return from the test
    // function.
    void cleanup() { EndEstate(m_db); }

    // The tree walked by its keys in the rooms mode: each arrow goes on from
    // the node the one before reached (never to the room list's row) and
    // lists that node's rooms, Right opens a node, and the tree keeps the
    // focus throughout.
    void treeWalkedByKeys()
    {
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner modal(Runner(user));
        TBrowser b;
        // Without an active window QApplication::focusWidget() can be null, and the focus checks
        // in the loop would fail for a reason unrelated to the tree.
        QVERIFY(QTest::qWaitForWindowActive(b.Form.get()));
        b.Select(QStringLiteral("001"));
        b->RadioButton2->click();
        // The focus is set after the mode switch, so the first key starts at the tree with node
        // 001 current.
        b->QZTreeView->setFocus(Qt::MouseFocusReason);
        // An empty Rooms means that the list is not checked at this step, not that it must be
        // empty.
        struct TStep {
            Qt::Key Key;
            QString Node;
            QStringList Rooms;
        };
        // The steps build on each other and cannot be reordered: Right on 001 opens it without
        // moving, which is what lets the next Down reach the building, and the same pair then
        // leads to the first floor. R3 comes before R2 because the list follows the room numbers,
        // 101 and 102.
        const TStep walk[] = {{Qt::Key_Right, QStringLiteral("001"), {}},
                              {Qt::Key_Down, kBuilding, {}},
                              {Qt::Key_Right, kBuilding, {}},
                              {Qt::Key_Down, kFloor1, {QStringLiteral("R3"), QStringLiteral("R2")}},
                              {Qt::Key_Down, kFloor2, {QStringLiteral("R4")}},
                              {Qt::Key_Up, kFloor1, {QStringLiteral("R3"), QStringLiteral("R2")}}};
        for (const TStep& step : walk) {
            PressKey(step.Key);
            // NodeID is the window's own idea of the current node, so this checks that the key
            // moved the form along and not just the highlight in the tree.
            QCOMPARE(b->NodeID, step.Node);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b->QZTreeView));
            if (!step.Rooms.isEmpty())
                QCOMPARE(b.Rooms(), step.Rooms);
        }
        // A message box raised by any of the steps would be caught here, with its text as the
        // failure output.
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // What a user sees of the projects: the tree's projects, the totals of
    // the root and the rooms of the root's list.

    void projectRights_data()
    {
        // The first three columns and the granted project ids are the input; the tree's project
        // names, the two label texts and the number of listed rooms are the expected outcome.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("management");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<int>("listed");
        const QStringList both{"晴川花园", "滨江苑"};
        // With the switch off, missing grants do not matter. The total of 8 套 and the 6 listed
        // rooms are separate figures: the label adds 6 套 for 001 and 2 套 for 002, while the list
        // holds the rooms R1 to R6.
        QTest::newRow("switch off") << false << false << false << QStringList{} << both << "2 个房产项目" << "8 套" << 6;
        // With the switch on and nothing granted, the labels are expected to be empty, not to show
        // a zero.
        QTest::newRow("no project rows") << false << false << true << QStringList{} << QStringList{} << "" << "" << 0;
        // Granting 002 alone narrows the tree, the totals and the list alike: one project, 2 套 and
        // two rooms.
        QTest::newRow("one project row") << false << false << true << QStringList{"002"} << QStringList{"滨江苑"}
                                         << "1 个房产项目" << "2 套" << 2;
        // Being administrator, or holding the management right in the next row, lifts the
        // restriction although the switch is on and no project is granted.
        QTest::newRow("administrator") << true << false << true << QStringList{} << both << "2 个房产项目" << "8 套" << 6;
        QTest::newRow("management right") << false << true << true << QStringList{} << both << "2 个房产项目" << "8 套"
                                          << 6;
    }
    void projectRights()
    {
        QFETCH(bool, admin);
        QFETCH(bool, management);
        QFETCH(bool, switchOn);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, projects);
        QFETCH(QString, count);
        QFETCH(QString, rooms);
        QFETCH(int, listed);
        // The session globals and the grants have to be in place before TBrowser is built, because
        // the tree and the root totals are checked as they stand right after opening.
        SessionIsAdmin = admin;
        SessionProjectRights = switchOn;
        // The seventh letter is the management right; the two strings differ in nothing else.
        GrantWindow(*m_db, management ? QStringLiteral("YYYYYYY") : QStringLiteral("YYYYYYN"));
        for (const QString& p : granted)
            Exec(QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) VALUES ('U1', ?)"), {p});
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        QCOMPARE(b->PanelMain->currentWidget(), b->PanelRegion);
        QCOMPARE(b->Label33->text(), count);
        QCOMPARE(b->Label22->text(), rooms);
        b->QZTreeView->RootNode->setExpanded(true);
        QCOMPARE(b.Children(b->QZTreeView->RootNode), projects);
        // At the root this click raises the sort choice. The user has no Choice callback, which
        // cancels it, and the list is still read, in its default order.
        b->RadioButton2->click();
        QCOMPARE(b->Query->RecordCount(), listed);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // Children are loaded lazily: a node that can be opened first holds a placeholder child, which
    // opening replaces with the real ones. Floors get no placeholder, so they show no expander.
    void treeLevelsAndIcons()
    {
        SessionIsAdmin = true;
        TBrowser b;
        TQZTreeView* tree = b->QZTreeView;
        QCOMPARE(tree->RootNode->text(0), QStringLiteral("房产项目"));
        QCOMPARE(b.Children(tree->RootNode), (QStringList{"晴川花园", "滨江苑"})); // the root opens at once
        b.Select(kBuilding);
        QTreeWidgetItem* building = tree->NodeByID(kBuilding);
        // Select made the building current without opening it, so the placeholder must still be
        // there.
        QVERIFY(TQZTreeView::IsTempNode(building->child(0))); // loaded only when opened
        building->setExpanded(true);
        QCOMPARE(b.Children(building), (QStringList{"一层", "二层"}));
        for (int i = 0; i < building->childCount(); ++i)
            QCOMPARE(building->child(i)->childCount(), 0); // a floor never offers children
        // 001002 stands on the same level as the building but has nothing below it, so it must not
        // get a placeholder either.
        QCOMPARE(tree->NodeByID(QStringLiteral("001002"))->childCount(), 0);
        // each level its own picture
        QVERIFY(!tree->RootNode->icon(0).isNull());
        // Icons are compared by cacheKey, which copies of one QIcon share. The equality below
        // therefore needs both nodes of the level to use the same icon object; loading the picture
        // anew for each node would give different keys.
        QVERIFY(tree->RootNode->icon(0).cacheKey() != building->icon(0).cacheKey());
        QCOMPARE(building->icon(0).cacheKey(), tree->NodeByID(QStringLiteral("001002"))->icon(0).cacheKey());
        QVERIFY(building->icon(0).cacheKey() != building->child(0)->icon(0).cacheKey());
    }

    // The rooms of 1号楼 a user sees, and the heading of the list.
    void roomStatusRights_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("management");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QString>("heading");
        // The rooms in list order; their statuses are 待售, 已售, 预售 and 待售, so a grant for 待售 alone
        // leaves R1 and R4.
        const QStringList all{"R1", "R3", "R2", "R4"};
        const QString plain = QStringLiteral("查找条件：");
        const QString restricted = QStringLiteral("查找条件(没有房屋状态权限的房屋将不显示)：");
        QTest::newRow("switch off") << false << false << false << QStringList{} << all << plain;
        QTest::newRow("only 待售 granted") << false << false << true << QStringList{"SS2007000001"}
                                           << QStringList{"R1", "R4"} << restricted;
        // An empty list still carries the restricted heading, which tells the user why no rooms
        // are shown.
        QTest::newRow("nothing granted") << false << false << true << QStringList{} << QStringList{} << restricted;
        QTest::newRow("administrator") << true << false << true << QStringList{} << all << plain;
        QTest::newRow("management right") << false << true << true << QStringList{} << all << plain;
    }
    void roomStatusRights()
    {
        QFETCH(bool, admin);
        QFETCH(bool, management);
        QFETCH(bool, switchOn);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, rooms);
        QFETCH(QString, heading);
        SessionIsAdmin = admin;
        // Unlike the project switch, which is a session global, this one is a stored setting with
        // the value 是 or 否, so it is saved before the browser is opened.
        SaveAutoID(kIdStatusRights, switchOn ? QStringLiteral("是") : QStringLiteral("否"));
        GrantWindow(*m_db, management ? QStringLiteral("YYYYYYY") : QStringLiteral("YYYYYYN"));
        for (const QString& s : granted)
            Exec(QStringLiteral("INSERT INTO SYS_USER_STATUS_RIGHT_TABLE (USE_ID, ROOM_STATUS_ID) VALUES ('U1', ?)"), {s});
        // No modal runner is needed here, because the building is selected before the rooms mode
        // is entered and the sort choice belongs to the root.
        TBrowser b;
        b.Select(kBuilding);
        b->RadioButton2->click();
        QCOMPARE(b.Rooms(), rooms);
        QCOMPARE(b->QZ3DLabel1->Caption(), heading);
        // Panel2 belongs to the list modes; in the projects mode it is hidden.
        QVERIFY(b->Panel2->isVisible());
    }

    // The steps share one browser and depend on their order: the list is read once, R7 is added
    // behind its back, a return to the node must not show it, and a find must.
    void roomListOfANodeAndItsReloads()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(kBuilding);
        b->RadioButton2->click();
        QCOMPARE(b->PanelMain->currentWidget(), b->PanelRoom);
        // the node's own rooms and its floors', by order key and room number
        QCOMPARE(b.Rooms(), (QStringList{"R1", "R3", "R2", "R4"}));
        // The building's own room 099 comes first, then the floors' rooms 101, 102 and 201. The
        // ids R1, R3, R2, R4 are deliberately out of step with this, so an order by id would be
        // noticed.
        QCOMPARE(b.Column(b->Query, "ROOM_ADD"),
                 (QStringList{"晴川花园1号楼099", "晴川花园1号楼一层101", "晴川花园1号楼一层102", "晴川花园1号楼二层201"}));
        QCOMPARE(b.Column(b->Query, "STATUS"), (QStringList{"待售", "已售", "预售", "待售"}));
        QCOMPARE(b.Column(b->Query, "ROOM_MODEL").last(), QStringLiteral("三室两厅"));
        // The amount is read from the current record, so the query is first moved to R4.
        // DisplayText gives the formatted text with thousands separators, not the stored number.
        QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R4")));
        QCOMPARE(b->Query->FieldByName(QStringLiteral("REAL_ROOM_MONEY")).DisplayText(), QStringLiteral("1,234,567.5"));
        // The footer under the address column counts the rows, here the four rooms.
        QCOMPARE(GetGridFooterValue(b->DBGrid1, QStringLiteral("ROOM_ADD")), QStringLiteral("4"));
        QVERIFY(user.Titles.isEmpty()); // below the root no sort choice

        // Back to the node through another mode: the list is not read again.
        Room("R7", kFloor1, "103", "晴川花园1号楼一层", "SS2007000001", "O'Neil");
        // The node changes while the projects mode is on, and the rooms mode returns only when the
        // selection is back on the building, the node whose rooms were read last.
        b->RadioButton1->click();
        b.Select(kFloor1);
        b.Select(kBuilding);
        b->RadioButton2->click();
        // R7 now lies on the first floor, so a fresh read would give 5. The 4 shows that the
        // earlier result was kept.
        QCOMPARE(b->Query->RecordCount(), 4);

        // A find reads it again, the typed quote a value like any other.
        user.Find = [](TQZFindForm& w) { FindBy(w, QStringLiteral("客户名称"), QStringLiteral("等于"), QStringLiteral("O'Neil")); };
        b->button_find->click();
        QCOMPARE(user.Titles.last(), QStringLiteral("房产资料查找窗口"));
        // R7 was not in the kept list, so finding it proves that the search went to the database
        // and did not just filter the loaded rows.
        QCOMPARE(b.Rooms(), QStringList{"R7"});
        QCOMPARE(b->QZ3DLabel1->Caption(), QStringLiteral("查找条件： 客户名称 等于 O'Neil"));
        // "全部数据" lists the whole node again
        user.Find = [](TQZFindForm& w) { w.AllDataButton->click(); };
        b->button_find->click();
        // The four rooms from before plus R7. The condition is dropped as well, so the heading
        // goes back to its bare form.
        QCOMPARE(b.Rooms().size(), 5);
        QCOMPARE(b->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));

        // Without a node there is nothing to search.
        b->QZTreeView->setCurrentItem(nullptr);
        // Counted just before the click; the same count afterwards shows that the message came
        // instead of the find window.
        const int shown = int(user.Titles.size());
        b->button_find->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择一个房产项目(节点)"));
        QCOMPARE(user.Titles.size(), shown);
    }

    // The choice is kept per window: the first browser asks once and reuses the answer, and the
    // second, built after the first is destroyed, asks again.
    void sortChoiceAtTheRoot()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TUser user;
        QStringList offered;
        user.Choice = [&](TSelectItemForm& f) {
            offered = f.RadioGroup->Items();
            // SelectItem counts from 1, so 2 is the second entry offered, 按户型排序.
            f.SelectItem = 2;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        {
            // The inner scope destroys this browser before the second one is opened with a
            // different answer.
            TBrowser b;
            b->RadioButton2->click();
            QCOMPARE(user.Titles, QStringList{"排序方式选择"});
            QCOMPARE(offered, (QStringList{"按房号排序", "按户型排序"}));
            // the model is ordered by its stored id
            QVERIFY2(b->Query->SQLText().endsWith(QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.MODEL_RECORD_ID")),
                     qPrintable(b->Query->SQLText()));
            // the order stays; the root's list is read again without asking
            b.Select(QStringLiteral("001"));
            // Coming back to the root reads its six rooms again; the title count of 1 shows that
            // the sort question was not repeated.
            b.Select(kTreeRootID);
            QCOMPARE(user.Titles.size(), 1);
            QCOMPARE(b->Query->RecordCount(), 6);
        }
        // Titles keeps growing with each modal window, so it is emptied to count only those of the
        // second browser.
        user.Titles.clear();
        user.Choice = {}; // cancelled
        TBrowser b;
        b->RadioButton2->click();
        QCOMPARE(user.Titles, QStringList{"排序方式选择"});
        // Cancelling does not stop the list from being read; it falls back to the order by room
        // number.
        QVERIFY(b->Query->SQLText().endsWith(QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID")));
        QCOMPARE(b.Rooms(), (QStringList{"R1", "R3", "R2", "R4", "R5", "R6"}));
    }

    void closedStatuses_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("closed");
        QTest::addColumn<QStringList>("refused");
        // 已售 is closed without being touched, so it already is a completed status in the fixture.
        // Making 预售 completed too closes both, and R3 (已售) and R2 (预售) refuse editing.
        QTest::newRow("completed statuses close")
            << "UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_TYPE = '完成状态' WHERE ROOM_STATUS = '预售'"
            << QStringList{"已售", "预售"} << QStringList{"R3", "R2"};
        // This leaves no completed status at all. 已售 then closes by its name, while 预售 stays open,
        // so R3 is the only room refused.
        QTest::newRow("without a completed status 已售 closes")
            << "UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_TYPE = '中间状态' WHERE ROOM_STATUS = '已售'"
            << QStringList{"已售"} << QStringList{"R3"};
    }
    void closedStatuses()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, closed);
        QFETCH(QStringList, refused);
        Exec(change);
        // R1 loses its status, which covers the case of a room that matches no closed status
        // because it has none.
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = NULL WHERE ROOM_RECORD_ID = 'R1'"));
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYY"));
        TScopedMessageRecorder rec;
        TBrowser b;
        QCOMPARE(InitialRoomStatusID, QStringLiteral("SS2007000001"));
        // A sorted copy is compared, so the order in which the statuses were read does not matter.
        // The data rows must therefore list them in sorted order, 已售 before 预售.
        QStringList end = *b->Query->EndStatusList();
        end.sort();
        QCOMPARE(end, closed);
        b.Select(kBuilding);
        b->RadioButton2->click();
        for (const QString& room : QStringList{"R1", "R2", "R3"}) {
            // Cleared for each room, so that a refusal of an earlier room cannot pass for the one
            // expected now.
            rec.Recorder.Clear();
            QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), room));
            // A refusal shows its message and may end in EAbort, which is swallowed here; whether
            // editing was allowed is judged below by IsEditing.
            try {
                b->Query->EditRecord();
            } catch (const EAbort&) {
            }
            const QString status = b->Query->FieldByName(QStringLiteral("STATUS")).AsString();
            if (refused.contains(room)) {
                QVERIFY2(!b->Query->IsEditing(), qPrintable(room));
                QCOMPARE(rec.Recorder.LastText(),
                         QStringLiteral("状态为： “ ") + status + QStringLiteral(" ”  的记录不能编辑"));
            } else {
                QVERIFY2(b->Query->IsEditing(), qPrintable(room)); // R1 has no status at all
                // Ends the edit, so that the next Locate does not start from a record still being
                // edited.
                b->Query->CancelRecord();
            }
        }
    }

    void moveARoom()
    {
        SessionIsAdmin = true;
        // The management letter is N although the user is an administrator. The region window must
        // follow this letter, so it is expected to open without all projects.
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TScopedMessageRecorder rec;
        TUser user;
        QString target;
        // Starts as true, so the later check fails if the region window never opened and the
        // callback did not run.
        bool allProjects = true;
        // The callback reads target when the window opens, so each step below sets it before
        // clicking the move button.
        user.Region = [&](TSelectRegionForm& f) {
            allProjects = f.AllProjects;
            f.RegionID = target;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        // This node has no rooms. The command must stop with its message before the region window
        // opens, hence no titles.
        b.Select(QStringLiteral("001002"));
        b->RadioButton2->click();
        b->Button_Other->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房屋记录"));
        QVERIFY(user.Titles.isEmpty());

        b.Select(kFloor1);
        // A room with the status 已售 refuses editing, yet moving it is a command of its own and
        // must work.
        QVERIFY(b->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R3"))); // 已售: closed
        const QString where = QStringLiteral(" FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R3'");
        // the same region: nothing is written
        target = kFloor1;
        b->Button_Other->click();
        QVERIFY(!allProjects); // the window's management right
        // A completed move puts the user's name into EDIT_NAME, so an empty value shows that
        // choosing the room's own region wrote nothing.
        QCOMPARE(Stored(QStringLiteral("SELECT EDIT_NAME") + where), QString());
        // a region that has the room number already
        Room("R8", kFloor2, "101", "晴川花园1号楼二层", "SS2007000001");
        target = kFloor2;
        b->Button_Other->click();
        // R3 has the number 101, and R8 has just taken 101 on the second floor.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("房号重复"));
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID") + where), kFloor1);
        // a closed room moves
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R8'"));
        // The recorder still holds the duplicate message, and the check after the click expects no
        // message at all. The target is still the second floor.
        rec.Recorder.Clear();
        b->Button_Other->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(QStringLiteral("SELECT REGION_RECORD_ID") + where), kFloor2);
        QCOMPARE(Stored(QStringLiteral("SELECT EDIT_NAME") + where), QStringLiteral("张三"));
        QVERIFY(!b->Query->IsEditing());
        QCOMPARE(b->Query->RecordCount(), 2); // it stays listed until the list is read again
    }

    void settingsCommand()
    {
        TScopedFormStandIn<TSetPayDatePromptInput> prompt;
        TUser user;
        // Starts at -1, so the later comparison with 0 also proves that the choice window was
        // opened and had its first entry selected.
        int preset = -1;
        int choice = 1;
        user.Choice = [&](TSelectItemForm& f) {
            preset = f.RadioGroup->ItemIndex();
            f.SelectItem = choice;
            return mrOk;
        };
        // The designer saves a slot: a column of the room record placed in slot 22.
        user.Designer = [](TSetRoomFieldForm& f) {
            Exec(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER) VALUES "
                                "('ROOM_TEXT_FIELD5', '装修标准', 'String', 50, 20, 'T', 22)"));
            // Reports that the columns changed. The browser is then expected to drop the stored
            // layouts and rebuild the room grid, which is checked after the click.
            f.LayoutChanged = true;
            return mrOk;
        };
        TScopedModalRunner runner(Runner(user));
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        {
            // Not an administrator: the prompt settings at once.
            TBrowser b;
            QVERIFY(b->button_cancel->isEnabled());
            b->button_cancel->click();
            // Without administrator rights there is just one possible target, so no choice window
            // may appear in between.
            QVERIFY(user.Titles.isEmpty());
            QCOMPARE(prompt.Inputs().size(), 1);
            QCOMPARE(TSetPayDatePromptInput::FormCaption, QStringLiteral("房产销售付款计划提醒设置窗口"));
        }
        SessionIsAdmin = true;
        // The layout row belongs to U2, not to the session's user U1, so its disappearance shows
        // that the layouts of other users are removed too.
        Exec(QStringLiteral("INSERT INTO SYS_EDIFICE_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, "
                            "FIELD_ORDER) VALUES ('U2', 'EdificeForm', 'DBGrid1', 'ROOM_ADD', 300, 1)"));
        TBrowser b;
        b.Select(kBuilding);
        b->RadioButton2->click();
        // Before the design the column may be missing or merely hidden; both count as not shown.
        // The test for >= 0 comes first, so ColumnVisible is not asked about a missing column.
        QCOMPARE(b->DBGrid1->ColumnOfField(QStringLiteral("ROOM_TEXT_FIELD5")) >= 0
                     && b->DBGrid1->ColumnVisible(b->DBGrid1->ColumnOfField(QStringLiteral("ROOM_TEXT_FIELD5"))),
                 false);
        b->button_cancel->click();
        QCOMPARE(user.Titles, (QStringList{"操作选择窗口", "房产字段设置窗口"}));
        QCOMPARE(preset, 0);
        // Still the one input from the first browser: the designer was opened instead of the
        // prompt settings. Choice 1 goes with the preset index 0, as SelectItem counts from 1.
        QCOMPARE(prompt.Inputs().size(), 1);
        // every user's layout of the room grid is gone, the new column shown
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_EDIFICE_TABLE")), QStringLiteral("0"));
        // Looked up again after the click, because the rebuilt grid may have its columns at other
        // positions.
        const int column = b->DBGrid1->ColumnOfField(QStringLiteral("ROOM_TEXT_FIELD5"));
        QVERIFY(column >= 0 && b->DBGrid1->ColumnVisible(column));
        QCOMPARE(b->Query->FieldByName(QStringLiteral("ROOM_TEXT_FIELD5")).DisplayLabel(), QStringLiteral("装修标准"));
        QCOMPARE(b->RoomPages->currentWidget(), b->DBGrid1);
        // The rebuild must leave the user where they were: same grid page, same node, its four
        // rooms listed.
        QCOMPARE(b.Rooms().size(), 4);
        // the second choice is the prompt settings
        choice = 2;
        b->button_cancel->click();
        QCOMPARE(prompt.Inputs().size(), 2);
    }

    // One browser goes through the root, a project with full data, a project with gaps and a
    // project whose record is deleted. Each stop follows another with different figures, so a
    // label that is not reset keeps a stale value and fails.
    void statistics()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TBrowser b;
        QCOMPARE(b->Panel18->text(), QStringLiteral("晴川置业房产项目数据"));
        QCOMPARE(b->Label33->text(), QStringLiteral("2 个房产项目"));
        QCOMPARE(b->Label20->text(), QStringLiteral("1500 平方米"));
        QCOMPARE(b->Label21->text(), QStringLiteral("400 平方米"));
        QCOMPARE(b->Label23->text(), QStringLiteral("10 个"));
        QCOMPARE(b->Label24->text(), QStringLiteral("50.5 平方米"));
        QCOMPARE(b->Label26->text(), QStringLiteral("350.5 平方米"));

        b.Select(QStringLiteral("001"));
        QCOMPARE(b->PanelMain->currentWidget(), b->PanelEdifice);
        QCOMPARE(b->Panel11->text(), QStringLiteral("晴川花园"));
        QCOMPARE(b->RegionEditor->toPlainText(), QStringLiteral("交通便利，临江。"));
        QCOMPARE(b->Label12->text(), QStringLiteral("6 套"));
        QCOMPARE(b->Label7->text(), QStringLiteral("10 个"));
        QCOMPARE(b->Label13->text(), QStringLiteral("350.5 平方米"));
        // zeros and a missing value leave their labels empty
        b.Select(QStringLiteral("002"));
        // This label has a value while its neighbours are empty, so the blanks come from the
        // missing figures and not from a failed read.
        QCOMPARE(b->Label10->text(), QStringLiteral("500 平方米"));
        QCOMPARE(b->Label11->text(), QString());
        QCOMPARE(b->Label7->text(), QString());
        QCOMPARE(b->RegionEditor->toPlainText(), QString());
        // a node whose record has gone
        Exec(QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '001'"));
        // The node is still in the tree after its record was deleted. Selecting it must blank the
        // figures and not keep those of project 002, which was shown before.
        b.Select(QStringLiteral("001"));
        QCOMPARE(b->Label12->text(), QString());
        QCOMPARE(b->RegionEditor->toPlainText(), QString());
        // back at the root the totals are read again
        b.Select(kTreeRootID);
        QCOMPARE(b->PanelMain->currentWidget(), b->PanelRegion);
        // One project is left after the delete. The 2 from the opening would still stand here if
        // the totals were read only once.
        QCOMPARE(b->Label33->text(), QStringLiteral("1 个房产项目"));
    }

    void reminderList()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        // Reminders have a rights string of their own. It differs from the window's string on
        // purpose, so that the rights handed to the reminder window can be told apart.
        GrantAwake(*m_db, QStringLiteral("YNNYYNN"));
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        b.Select(QStringLiteral("001"));
        b->RadioButton4->click();
        QCOMPARE(b->PanelMain->currentWidget(), b->PanelAwake);
        // the project's reminders and its sub-tree's, by date
        QCOMPARE(b.Column(b->QyAwake, "AWAKE_ID"), (QStringList{"2024000003", "2024000002", "2024000001"}));
        // valid and due today green, valid and due yesterday red, void plain
        b->DBGrid3->resize(900, 300);
        // A selected row could be painted in the selection colour and hide the colour under test.
        b->DBGrid3->clearSelection();
        // Rows count from 0 in the order just checked: row 2 is 2024000001, due today, row 1 is
        // 2024000002, due yesterday, and row 0 is 2024000003, the void one.
        QCOMPARE(b.RowColor(b->DBGrid3, 2, "AWAKE_NAME"), ColorOf(14155755));
        QCOMPARE(b.RowColor(b->DBGrid3, 1, "AWAKE_NAME"), ColorOf(14277119));
        const QColor voided = b.RowColor(b->DBGrid3, 0, "AWAKE_NAME");
        QVERIFY(voided != ColorOf(14155755) && voided != ColorOf(14277119));
        b.Select(kTreeRootID);
        // One more than under project 001, so the root also lists a reminder from outside that
        // project.
        QCOMPARE(b->QyAwake->RecordCount(), 4);

        // A new reminder belongs to the node and to no room.
        b.Select(kBuilding);
        b->QyAwake->AppendRecord();
        QCOMPARE(b->QyAwake->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), kBuilding);
        // The root's id serves as the value for no room in this column.
        QCOMPARE(b->QyAwake->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(), kTreeRootID);
        QCOMPARE(b->QyAwake->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("有效提醒"));
        // numbered in the year of the work date
        const QString number = b->QyAwake->FieldByName(QStringLiteral("AWAKE_ID")).AsString();
        // A number is the four-digit year followed by six digits, as in 2024000003. The year comes
        // from the session's work date.
        QCOMPARE(number.left(4), SessionWorkDate.left(4));
        QCOMPARE(number.size(), 10);
        // Drops the unsaved record, so that the double click below opens the window on an existing
        // reminder.
        b->QyAwake->CancelRecord();

        // A double click opens the reminder window on the list itself.
        TScopedFormStandIn<TShowEditRoomAwakeInput> editor;
        TFieldsDataArray editorFields(1);
        editor.SetAnswer([&](const TShowEditRoomAwakeInput& in) {
            in.Query->SetFieldsData(editorFields);
            return mrOk;
        });
        b->DBGrid3DblClick();
        QCOMPARE(editor.Inputs().size(), 1);
        const TShowEditRoomAwakeInput& in = editor.Last();
        // The reminder window works on the browser's own query object, not on a copy, so it edits
        // the record that is current in the list.
        QCOMPARE(in.Query.data(), b->QyAwake);
        QCOMPARE(in.RegionRecordID, kBuilding);
        QCOMPARE(in.PrintDataSetName, QStringLiteral("M,EdificeForm.QyAwake"));
        // These flags follow the reminder rights string given at the start of the test.
        QVERIFY(in.Rights.Add && in.Rights.Print && !in.Rights.Currency);
        QVERIFY(qobject_cast<TSelectEmployeeForm*>(in.EmployeePicker.data()));
        auto* rooms = qobject_cast<TSelectRegionRoomForm*>(in.RoomPicker.data());
        QVERIFY(rooms && rooms->AllowRegionPick);
        // After the window closes, the query must point to the browser's own AwakeFields again;
        // editorFields is a local and would leave a dangling pointer once the test returns.
        QCOMPARE(b->QyAwake->FieldsData(), &b->AwakeFields);

        // The find serves the reminder list.
        QVERIFY(b->button_find->isEnabled());
        user.Find = [](TQZFindForm& w) { FindBy(w, QStringLiteral("提醒状态"), QStringLiteral("等于"), QStringLiteral("作废提醒")); };
        b->button_find->click();
        QCOMPARE(user.Titles.last(), QStringLiteral("房产事务提醒资料查找窗口"));
        // The search stays within the selected building and leaves just the void reminder.
        QCOMPARE(b.Column(b->QyAwake, "AWAKE_ID"), QStringList{"2024000003"});
        QCOMPARE(b->QZ3DLabel1->Caption(), QStringLiteral("查找条件： 提醒状态 等于 作废提醒"));
    }

    void roomRowColours()
    {
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        // The colour text of this status cannot be read as a colour. R4 gets the status, so the
        // last row shows how the grid copes with it.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR) "
                            "VALUES ('S9', '保留', '中间状态', 'no colour')"));
        Exec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = 'S9' WHERE ROOM_RECORD_ID = 'R4'"));
        TBrowser b;
        b.Select(kBuilding);
        b->RadioButton2->click();
        b->DBGrid1->resize(900, 300);
        b->DBGrid1->clearSelection();
        // Rows 0 to 3 are R1, R3, R2 and R4, the list order of the building.
        QCOMPARE(b.RowColor(b->DBGrid1, 0, "ROOM_ADD"), ColorOf(clLime));   // 待售
        QCOMPARE(b.RowColor(b->DBGrid1, 1, "ROOM_ADD"), ColorOf(clRed));    // 已售
        QCOMPARE(b.RowColor(b->DBGrid1, 2, "ROOM_ADD"), ColorOf(clYellow)); // 预售
        // a colour that is none: the grid's own
        const QColor plain = b.RowColor(b->DBGrid1, 3, "ROOM_ADD");
        QVERIFY(plain != ColorOf(clLime) && plain != ColorOf(clRed) && plain != ColorOf(clYellow));
    }

    // The id column is the key expected back with the chosen text: the record's own id for status
    // and model, G for the three plain lookups and 0 for the text column.
    void findPickers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("id");
        QTest::newRow("status") << "STATUS" << "房产状态" << "待售" << "SS2007000001";
        QTest::newRow("model") << "ROOM_MODEL" << "户型" << "三室两厅" << "M1";
        QTest::newRow("aspect") << "ROOM_ASPECT" << "房间朝向" << "南" << "G";
        QTest::newRow("type") << "ROOM_TYPE" << "物业类型" << "住宅" << "G";
        QTest::newRow("fitment") << "ROOM_FITMENT_CIRCS" << "装修情况" << "精装" << "G";
        // The caption comes from the definition of the field, so the picker's column must carry
        // 联系电话 and not the column's own name.
        QTest::newRow("text column under its caption") << "ROOM_TEXT_FIELD3" << "联系电话" << "8888" << "0";
    }
    void findPickers()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(QString, id);
        // These four lookup tables each get the one value their row will pick; the status and
        // model rows rely on records the fixture already has.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_ASPECT_TABLE (ROOM_ASPECT) VALUES ('南')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TYPE_TABLE (ROOM_TYPE) VALUES ('住宅')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FITMENT_CIRCS_TABLE (ROOM_FITMENT_CIRCS) VALUES ('精装')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_TEXT_FIELD3_TABLE (ROOM_TEXT_FIELD3) VALUES ('8888')"));
        SessionIsAdmin = true;
        TUser user;
        QString shownTitle;
        // The callback searches the picker's first column for the expected value. If it is not
        // there, the picker is cancelled and the text comparison fails, instead of some other
        // record being accepted.
        user.Picker = [&](TSelectForm& f) {
            shownTitle = f.Query_Select->Fields(0)->DisplayLabel();
            return f.Query_Select->Locate(f.Query_Select->Fields(0)->FieldName(), value) ? mrOk : mrCancel;
        };
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        // text and key start empty and are filled by the call with the picked value and its key.
        QString text, key, name = field;
        b->FindFormDialogPopupWindow(text, key, name);
        QCOMPARE(shownTitle, title);
        QCOMPARE(text, value);
        QCOMPARE(key, id);
    }

    void employeePickerIsKept()
    {
        SessionIsAdmin = true;
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowser b;
        QString text = QStringLiteral("张"), key, name = QStringLiteral("SELL_EMPLOYEE_NAME");
        b->FindFormDialogPopupWindow(text, key, name);
        // The second call must reuse the first picker: two titles show that the window opened
        // twice, while only one TSelectEmployeeForm exists below the browser.
        b->FindFormDialogPopupWindow(text, key, name);
        QCOMPARE(user.Titles.size(), 2);
        QCOMPARE(user.Titles.first(), b->EmployeePicker()->windowTitle());
        QCOMPARE(b->findChildren<TSelectEmployeeForm*>().size(), 1);
        QCOMPARE(text, QStringLiteral("张")); // cancelled: unchanged
    }

    // The command bar by mode: which buttons are there for the user.
    void commandBarByModeAndRights_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("awake");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QStringList>("reminders");
        // Batch processing (批处理) and moving (移动) are offered in the rooms mode only, whatever the
        // reminder rights say. The projects mode has neither find, print nor verify.
        QTest::newRow("full rights")
            << "YYYYYYN" << "YYYYYYN" << QStringList{"增加F5", "编辑F6", "删除F7", "设置F9"}
            << QStringList{"增加F5", "编辑F6", "删除F7", "批处理", "设置F9", "查找F10", "打印F11", "审核", "头一条", "移动"}
            << QStringList{"增加F5", "编辑F6", "删除F7", "设置F9", "查找F10", "打印F11", "审核", "头一条"};
        // The settings button stays enabled without any editing right, since it also leads to the
        // user's own prompt settings.
        QTest::newRow("browse only") << "NNNYNNN" << "NNNYNNN" << QStringList{"设置F9"}
                                     << QStringList{"设置F9", "查找F10", "头一条"}
                                     << QStringList{"设置F9", "查找F10", "头一条"};
        // The first letter of the reminder string alone brings add, edit and delete to the
        // reminders. 审核 appears there as well although the reminder string has N in sixth place,
        // so verifying follows the sixth letter of the window's string in both modes.
        QTest::newRow("verify here, add in the reminders")
            << "NNNYNYN" << "YNNYNNN" << QStringList{"设置F9"} << QStringList{"设置F9", "查找F10", "审核", "头一条"}
            << QStringList{"增加F5", "编辑F6", "删除F7", "设置F9", "查找F10", "审核", "头一条"};
    }
    // The test does not set SessionIsAdmin, so the two rights strings decide what is enabled.
    void commandBarByModeAndRights()
    {
        QFETCH(QString, window);
        QFETCH(QString, awake);
        QFETCH(QStringList, projects);
        QFETCH(QStringList, rooms);
        QFETCH(QStringList, reminders);
        GrantWindow(*m_db, window);
        GrantAwake(*m_db, awake);
        TBrowser b;
        b.Select(kBuilding);
        QCOMPARE(b.Enabled(), projects);
        QVERIFY(!b->Panel2->isVisible());
        b->RadioButton2->click();
        QCOMPARE(b.Enabled(), rooms);
        b->RadioButton4->click();
        QCOMPARE(b.Enabled(), reminders);
        // Going back to the earlier modes checks that the reminder rights do not stick to the
        // buttons once that mode is left.
        b->RadioButton2->click();
        QCOMPARE(b.Enabled(), rooms);
        b->RadioButton1->click();
        QCOMPARE(b.Enabled(), projects);
    }

    // The window as a user sees it, in its three modes, with and without the
    // agency columns; the pictures are kept for a person to look at.
    void screens_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::addColumn<QList<int>>("buttons");
        // Left edges of the five project buttons, 129 pixels apart, with -1 for a hidden one.
        // Without the agency button the other four close up: the second moves from 262 to 133, and
        // so on.
        QTest::newRow("agency shown") << true << QList<int>{133, 262, 391, 520, 649};
        QTest::newRow("agency hidden") << false << QList<int>{-1, 133, 262, 391, 520};
    }
    void screens()
    {
        QFETCH(bool, agency);
        QFETCH(QList<int>, buttons);
        SaveAutoID(kIdShowAgencyRooms, agency ? QStringLiteral("是") : QStringLiteral("否"));
        SessionIsAdmin = true;
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        RegisterPropertyForms();
        // Opens the window by its registered name, the way the program does. It has no parent, so
        // the unique_ptr owns it, and it is deleted before the browser under test is built.
        std::unique_ptr<QWidget> opened(CreateRegisteredForm(QStringLiteral("EdificeForm"), nullptr));
        QVERIFY(qobject_cast<TEdificeForm*>(opened.get()));
        opened.reset();

        TBrowser b;
        QCOMPARE(b->windowTitle(), QStringLiteral("房产和客户资料录入编辑窗口"));
        QCOMPARE(b->size(), QSize(1270, 765));
        QList<QToolButton*> shown;
        for (QToolButton* t : b->ToolBar1->findChildren<QToolButton*>())
            if (t->isVisible())
                shown << t;
        // findChildren returns the buttons in object order, not screen order, so they are sorted
        // by their left edge before the captions are compared.
        std::sort(shown.begin(), shown.end(), [](QToolButton* x, QToolButton* y) { return x->x() < y->x(); });
        QStringList bar;
        for (QToolButton* t : shown)
            bar << t->text();
        // The blank at the end of 前一条 is part of the caption and has to match. The bar shows
        // hidden or shown buttons here, not enabled ones, so all navigation buttons appear.
        QCOMPARE(bar, (QStringList{"增加F5", "编辑F6", "删除F7", "批处理", "设置F9", "查找F10", "打印F11", "审核",
                                   "头一条", "前一条 ", "下一条", "末一条", "移动", "关闭F12"}));
        QCOMPARE(b->Panel3->width(), 220);
        QCOMPARE(b->RadioButton1->text(), QStringLiteral("显示编辑房产项目资料"));
        QCOMPARE(b->RadioButton2->text(), QStringLiteral("显示编辑房屋和客户资料"));
        QCOMPARE(b->RadioButton4->text(), QStringLiteral("显示编辑事务提醒资料"));
        QVERIFY(b->RadioButton1->isChecked());
        // the mode choice centred at the bottom, the project count above the other totals
        QVERIFY(qAbs((b->Panel6->x() + b->Panel6->width() / 2) - b->Panel9->width() / 2) <= 1);
        QVERIFY(b->Label33->y() < b->Label22->y());
        QCOMPARE(b->Label22->y(), b->Label20->y());
        QVERIFY(qAbs((b->Panel20->x() + b->Panel20->width() / 2) - b->Panel19->width() / 2) <= 1);
        const QString folder = ScreenshotFolder();
        // The tag goes into the file names, so the pictures of the second row do not overwrite
        // those of the first.
        const QString tag = agency ? QStringLiteral("agency") : QStringLiteral("plain");
        QVERIFY(b->grab().save(QDir(folder).filePath(QStringLiteral("edifice-root-") + tag + QStringLiteral(".png"))));

        b.Select(QStringLiteral("001"));
        QList<int> at;
        // The buttons are listed in their expected order from left to right; SpeedButton13 is the
        // agency one, the first to become -1.
        for (QToolButton* button : {b->SpeedButton13, b->SpeedButton3, b->SpeedButton2, b->SpeedButton1, b->SpeedButton5})
            at << (button->isVisible() ? button->x() : -1);
        QCOMPARE(at, buttons);
        QCOMPARE(b->SpeedButton3->text(), QStringLiteral("相关户型资料"));
        QVERIFY(b->grab().save(QDir(folder).filePath(QStringLiteral("edifice-project-") + tag + QStringLiteral(".png"))));

        b.Select(kBuilding);
        b->RadioButton2->click();
        // Panel22 and SpeedButton12 come and go with the agency setting, while SpeedButton4 must
        // stay in both rows.
        QCOMPARE(b->Panel22->isVisible(), agency);
        QCOMPARE(b->SpeedButton12->isVisible(), agency);
        QVERIFY(b->SpeedButton4->isVisible());
        QCOMPARE(b->SpeedButton4->text(), QStringLiteral("相关房产图片"));
        // The column is found by its field name because its position is not fixed by this test.
        // The reminder headings below, in contrast, are read by position, since there the order
        // itself is checked.
        QCOMPARE(b->DBGrid1->model()->headerData(b->DBGrid1->ColumnOfField(QStringLiteral("ROOM_ADD")), Qt::Horizontal)
                     .toString(),
                 QStringLiteral("房产位置"));
        QVERIFY(b->grab().save(QDir(folder).filePath(QStringLiteral("edifice-rooms-") + tag + QStringLiteral(".png"))));

        b->RadioButton4->click();
        QCOMPARE(b->SpeedButton10->text(), QStringLiteral("相关房产和客户资料"));
        // the reminders in the order of their definitions, the state first
        QCOMPARE(b->DBGrid3->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("提醒状态"));
        QCOMPARE(b->DBGrid3->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("提醒编号"));
        QVERIFY(b->grab().save(QDir(folder).filePath(QStringLiteral("edifice-reminders-") + tag + QStringLiteral(".png"))));
    }
};

// Generates main with an application object and runs the slots of the class. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp file needs its generated code in
// the same translation unit.
QTEST_MAIN(TestEdificeForm)
#include "tst_edificeform.moc"
