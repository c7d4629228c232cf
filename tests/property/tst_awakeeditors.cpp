// QZ_DB_TEST: the reminder record through its editors and a room's reminder
// list: the numbering by year across a year end, where each editor places a
// new reminder (the caller's node, the picked room or region, the no-room
// markers and the carried-over project), the pickers and the focus chain,
// the verify with its conflict against another workstation, the ownership
// rule, the print request, and the two settings dialogs.
#include "AwakeFixtures.h"
#include "AwakeRecordUnit.h"
#include "ClientAwakeFormUnit.h"
#include "EditRoomAwakeFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "SelectRoomAwakeFormUnit.h"
#include "SetAwakeAutoIDFormUnit.h"
#include "SetPayDatePromptFormUnit.h"
#include "ShowEditRoomAwakeFormUnit.h"

#include <QtTest>

using namespace AwakeFixture;

namespace {

// These are compared with the recorded messages as whole texts, so a change of wording in a form
// has to be made here too.
const QString kModifyRefused = QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料");
const QString kDeleteRefused = QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料");
const QString kVoidedElsewhere = QStringLiteral("该记录的状态已经被其他用户审核成 作废提醒，请重新打开窗口刷新数据后再审核");

// A column name cannot be a bound parameter, so it is put into the SQL text, while the id is
// bound. QString comparison treats null and empty as equal, so a check that must tell NULL from ''
// has to ask the database instead.
QString StoredOf(const QString& id, const char* column)
{
    return Stored(QStringLiteral("SELECT %1 FROM QZ_ROOM_AWAKE_TABLE WHERE AWAKE_ID = ?").arg(QLatin1String(column)),
                  {id});
}

// Everything is set before show() because AddOnShow starts the new reminder while the editor is
// being shown. The editor keeps pointers to the list's query and to the pickers, so callers
// declare those first and they are destroyed after it. The management right is not set here.
TQZFormPtr<TShowEditRoomAwakeForm> ShowEditor(TBrowserList& list, TSelectRegionRoomForm* rooms,
                                                TSelectEmployeeForm* employees = nullptr, bool add = false)
{
    auto f = MakeForm<TShowEditRoomAwakeForm>(nullptr);
    f->Rights.Add = true;
    f->Rights.Print = true;
    f->Query = &list.Query;
    f->RoomPicker = rooms;
    f->EmployeePicker = employees;
    f->RegionRecordID = QStringLiteral("001001");
    f->PrintDataSetName = QStringLiteral("M,EdificeForm.QyAwake");
    f->AddOnShow = add;
    f->show();
    return f;
}

// The window is made active first, as keyboard focus depends on it. keyClick delivers the key
// synchronously, so a picker opened by Enter has already been answered and closed when this
// returns.
void PressEnter(QWidget& window, QWidget* field)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so a row never sees
// reminders saved by the one before it. Tests drive the real forms and then read the table back
// with SQL, which separates what was stored from what a form displays.
class TestAwakeEditors : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The order counts: the estate is written into the database opened here.
        m_db = FreshSessionDb();
        SetToday(kToday);
        Estate();
    }
    void cleanup()
    {
        m_db.reset();
        // The clock is set for the whole process, so the day from init must not be left for later
        // tests.
        SetLocalClock({});
    }

    // Each marker turns up again in a later test: G001 from the browser's editor, ROOM_RECORD_ID
    // from a region's own list, the empty text from the reminder window's editor. A new marker
    // needs a row here.
    void markers_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("none");
        QTest::newRow("region from the browser") << "G001" << true;
        QTest::newRow("region's own list") << "ROOM_RECORD_ID" << true;
        QTest::newRow("region from the reminder window") << "" << true;
        QTest::newRow("a room") << "R1" << false;
    }
    void markers()
    {
        QFETCH(QString, room);
        QFETCH(bool, none);
        QCOMPARE(IsNoRoomMarker(room), none);
    }

    // The year of the work date starts the running number again. (The work
    // date is the workstation's here, where no server gives it.)
    void numberingAcrossTheYearEnd()
    {
        TScopedMessageRecorder rec;
        // Set before the first reminder is added, so that all three numbers follow the day given
        // to SetToday.
        SessionSqlType = urStandard;
        TUser user;
        user.Room = PickPlace(QStringLiteral("001001001"), QStringLiteral("R1"));
        TScopedModalRunner runner(Runner(user));
        SetToday(QDate(2025, 12, 31));
        TSelectRegionRoomForm rooms;
        TBrowserList list;
        auto f = ShowEditor(list, &rooms);
        QStringList numbers;
        // An id is the four-digit year and a six-digit counter. The two adds on 31 December 2025
        // give 2025000001 and 2025000002; the one on 1 January 2026 does not go on to 3 but starts
        // again as 2026000001.
        for (const QDate& day : {QDate(2025, 12, 31), QDate(2025, 12, 31), QDate(2026, 1, 1)}) {
            SetToday(day);
            f->Button_add->click();
            QVERIFY(list.Query.State() == TDataSetState::Insert);
            // Fill writes into the record that the add has just opened, so it must come between
            // add and save.
            list.Fill();
            f->button_save->click();
            // Checked in each round, so that a refused save is reported with its message rather
            // than as a wrong number later.
            QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
            numbers << list.Field("AWAKE_ID");
        }
        QCOMPARE(numbers, (QStringList{"2025000001", "2025000002", "2026000001"}));
        // Read from the table: the reminder is stored as valid, under the session's user, and with
        // the room that was picked.
        QCOMPARE(StoredOf(QStringLiteral("2026000001"), "STATUS"), QStringLiteral("有效提醒"));
        QCOMPARE(StoredOf(QStringLiteral("2026000001"), "CREATE_NAME"), QStringLiteral("张三"));
        QCOMPARE(StoredOf(QStringLiteral("2025000002"), "ROOM_RECORD_ID"), QStringLiteral("R1"));
    }

    void showEditorPlacesTheReminder_data()
    {
        // There is no column for the region, as both rows expect the browser's node 001001 there.
        // Picking region 002001 without a room changes only the project, to 002, while the title
        // still names the node.
        QTest::addColumn<QString>("pickedRegion");
        QTest::addColumn<QString>("pickedRoom");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("title");
        // the browser's node is 1号楼 (001001)
        QTest::newRow("a region: the no-room marker, the node's name path")
            << "002001" << "" << "G001" << "002" << "晴川花园1号楼";
        // R3 lies in project 002, so the room, project and title follow the pick, yet the reminder
        // stays under node 001001.
        QTest::newRow("a room of another project: filed under the node")
            << "002001" << "R3" << "R3" << "002" << "滨江苑A座801";
    }
    void showEditorPlacesTheReminder()
    {
        QFETCH(QString, pickedRegion);
        QFETCH(QString, pickedRoom);
        QFETCH(QString, room);
        QFETCH(QString, project);
        QFETCH(QString, title);
        TScopedMessageRecorder rec;
        TUser user;
        // The answer has to be ready before ShowEditor, because the picker opens from within
        // show().
        user.Room = PickPlace(pickedRegion, pickedRoom);
        TScopedModalRunner runner(Runner(user));
        TSelectRegionRoomForm rooms;
        TBrowserList list;
        auto f = ShowEditor(list, &rooms, nullptr, true);
        QVERIFY(list.Query.State() == TDataSetState::Insert);
        QCOMPARE(list.Field("ROOM_RECORD_ID"), room);
        QCOMPARE(list.Field("ROOT_REGION_RECORD_ID"), project);
        // The node wins over the picked region, which was 002001.
        QCOMPARE(list.Field("REGION_RECORD_ID"), QStringLiteral("001001"));
        QCOMPARE(f->Title(), title);
        // focusWidget() on the window gives the child that last took the focus inside it, so this
        // holds even when the window is not the active one. The date field is where the chain of
        // pickers begins.
        QCOMPARE(f->focusWidget(), f->QZDBComboEdit14);
        list.Fill();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(StoredOf(list.Field("AWAKE_ID"), "ROOM_RECORD_ID"), room);
    }

    void showEditorAddCancelledAddsNothing()
    {
        // One reminder exists beforehand, so the checks below can tell a return to it from an
        // empty editor.
        Add({QStringLiteral("2024000007"), QStringLiteral("R2"), QStringLiteral("001001001"), QStringLiteral("001"), kToday});
        TUser user; // the room picker is cancelled
        TScopedModalRunner runner(Runner(user));
        TSelectRegionRoomForm rooms;
        TBrowserList list;
        auto f = ShowEditor(list, &rooms, nullptr, true);
        QCOMPARE(user.Seen, QStringList{QStringLiteral("SelectRegionRoomForm")});
        // A cancelled picker must leave neither an open insert nor a blank row: the count is still
        // 1, and the title is again that of R2, its address followed by its number 102.
        QVERIFY(list.Query.State() == TDataSetState::Browse);
        QCOMPARE(list.Query.RecordCount(), 1);
        QCOMPARE(f->Title(), QStringLiteral("晴川花园1号楼一层102"));
    }

    // The editor of the reminder window: the place comes from the location
    // button; a region stores the empty text, never NULL; the next new
    // reminder starts in the project of the one saved last.
    void editorOfTheReminderWindow()
    {
        TScopedMessageRecorder rec;
        // Granted before the window is made, because the editor below takes over the window's
        // rights.
        GrantAwakeRights(QStringLiteral("YYYYYYY"));
        TUser user;
        TScopedModalRunner runner(Runner(user));
        // The window comes first and outlives the editor: both work on the same query, so what the
        // editor inserts is a record of the window's list.
        auto window = MakeForm<TClientAwakeForm>(nullptr);
        window->show();
        TSelectRegionRoomForm rooms;
        auto e = MakeForm<TEditRoomAwakeForm>(nullptr);
        e->Rights = window->Rights;
        e->Query = window->Query;
        e->RoomPicker = &rooms;
        e->AddOnShow = true;
        e->show();
        TQZQuery& q = *window->Query;
        QVERIFY(q.State() == TDataSetState::Insert);
        // No reminder has been saved yet in this run, so there is no project to carry over and the
        // place starts empty.
        QCOMPARE(e->QZDBComboEdit2->text(), QString());
        // The other three fields are filled directly, which leaves the place as the one thing the
        // save can object to.
        q.FieldByName(QStringLiteral("AWAKE_DATE")).SetAsString(QStringLiteral("2024-03-05"));
        q.FieldByName(QStringLiteral("AWAKE_NAME")).SetAsString(QStringLiteral("签约"));
        q.FieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME")).SetAsString(QStringLiteral("李四"));
        e->button_save->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个房产位置")});
        // The refusal keeps the record in insert state, so the typed values survive and the same
        // record is completed below.
        QVERIFY(q.State() == TDataSetState::Insert);

        // The runner looks at the user again for each dialog, so an answer may be given this late.
        // The empty room id means a region was picked.
        user.Room = PickPlace(QStringLiteral("002001"), QString());
        e->QZDBComboEdit2ButtonClick();
        QCOMPARE(e->QZDBComboEdit2->text(), QStringLiteral("滨江苑"));
        QCOMPARE(e->Title(), QStringLiteral("滨江苑"));
        // The project is taken from the pick: region 002001 belongs to 002.
        QCOMPARE(q.FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).AsString(), QStringLiteral("002"));
        e->button_save->click();
        // Still the one message from the refused save, so this save raised none.
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        const QString first = q.FieldByName(QStringLiteral("AWAKE_ID")).AsString();
        // Counted in SQL because NULL = '' is not true there: a stored NULL would give 0, where
        // comparing strings in C++ would not notice it.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_AWAKE_TABLE WHERE AWAKE_ID = ? AND ROOM_RECORD_ID = ''"),
                        {first}),
                 QStringLiteral("1"));
        QCOMPARE(StoredOf(first, "REGION_RECORD_ID"), QStringLiteral("002001"));

        // the next one starts in the same project, without a room, and saves as it is
        e->Button_add->click();
        // Carried over from the reminder just saved, with no picker opened: the place text and the
        // region id 002001 are both there, and the room stays empty.
        QCOMPARE(e->QZDBComboEdit2->text(), QStringLiteral("滨江苑"));
        QCOMPARE(q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), QStringLiteral("002001"));
        q.FieldByName(QStringLiteral("AWAKE_DATE")).SetAsString(QStringLiteral("2024-03-06"));
        q.FieldByName(QStringLiteral("AWAKE_NAME")).SetAsString(QStringLiteral("签约"));
        q.FieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME")).SetAsString(QStringLiteral("李四"));
        e->button_save->click();
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        // Two rows: the carried-over place was stored with the empty text too, not only shown.
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_AWAKE_TABLE WHERE ROOM_RECORD_ID = ''")),
                 QStringLiteral("2"));

        // a room gives its address and number
        e->Button_add->click();
        user.Room = PickPlace(QStringLiteral("001001001"), QStringLiteral("R2"));
        e->QZDBComboEdit2ButtonClick();
        QCOMPARE(e->QZDBComboEdit2->text(), QStringLiteral("晴川花园1号楼一层102"));
        QCOMPARE(e->Title(), QStringLiteral("晴川花园1号楼一层102"));
        // Ends the open insert, so that the shared query is not left in the middle of a record
        // when the windows go.
        e->button_cancelClick(e.get());
    }

    // Each picker acts while the reminder is edited, and moves the focus on:
    // date → content → employee → outcome → note.
    void pickersAndTheFocusChain()
    {
        TScopedMessageRecorder rec;
        // The editor needs an existing reminder to switch from browsing to editing.
        Add({QStringLiteral("2024000001"), QStringLiteral("R1"), QStringLiteral("001001001"), QStringLiteral("001"), kToday});
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TSelectRegionRoomForm rooms;
        TSelectEmployeeForm employees;
        TBrowserList list;
        auto f = ShowEditor(list, &rooms, &employees);
        // outside editing nothing opens
        f->Panel1->QZDBComboEdit15ButtonClick();
        QVERIFY(user.Seen.isEmpty());

        f->button_edit->click();
        QVERIFY(list.Query.State() == TDataSetState::Edit);
        // Answers are set before each click because the dialog runs and closes inside the click
        // handler.
        user.Date = PickDay(QDate(2024, 3, 9));
        f->Panel1->QZDBComboEdit14ButtonClick();
        QCOMPARE(list.Field("AWAKE_DATE"), QStringLiteral("2024-03-09"));
        QCOMPARE(f->focusWidget(), f->QZDBComboEdit15);
        // Content and outcome are picked in the same dialog, so this answer has to be replaced
        // before the outcome's turn.
        user.Code = PickCode(QStringLiteral("签约"));
        f->Panel1->QZDBComboEdit15ButtonClick();
        QCOMPARE(list.Field("AWAKE_NAME"), QStringLiteral("签约"));
        QCOMPARE(f->focusWidget(), f->QZDBComboEdit11);
        user.Employee = PickEmployee(QStringLiteral("赵六"));
        f->Panel1->QZDBComboEdit11ButtonClick();
        QCOMPARE(list.Field("AWAKE_EMPLOYEE_NAME"), QStringLiteral("赵六"));
        QCOMPARE(f->focusWidget(), f->QZDBComboEdit1);
        user.Code = PickCode(QStringLiteral("已通知"));
        f->Panel1->QZDBComboEdit1ButtonClick();
        QCOMPARE(list.Field("AWAKE_RESULT"), QStringLiteral("已通知"));
        QCOMPARE(f->focusWidget(), f->QZDBEdit18);
        // Exactly the content and the outcome; the date and the employee have dialogs of their
        // own.
        QCOMPARE(user.Seen.filter(QStringLiteral("SelectEditForm")).size(), 2);

        // Enter in a filled content field moves on without a picker; in an
        // empty one it opens the picker and, cancelled, keeps the focus
        user.Seen.clear();
        PressEnter(*f, f->QZDBComboEdit15);
        QVERIFY(user.Seen.isEmpty());
        QVERIFY(f->focusWidget() != f->QZDBComboEdit15);
        // Emptied in the record while the edit is still open; an unset answer then stands for a
        // user who cancels.
        list.Query.FieldByName(QStringLiteral("AWAKE_NAME")).Clear();
        user.Code = {};
        PressEnter(*f, f->QZDBComboEdit15);
        QCOMPARE(user.Seen, QStringList{QStringLiteral("SelectEditForm")});
        // The focus has to stay, or the user would pass a field that is still empty.
        QCOMPARE(f->focusWidget(), f->QZDBComboEdit15);

        // a date of the wrong form is named and the picker opens; the picked day moves on
        user.Seen.clear();
        f->QZDBComboEdit14->setFocus(Qt::OtherFocusReason);
        // Selecting the old date makes the typed text replace it instead of being added to it.
        f->QZDBComboEdit14->selectAll();
        QTest::keyClicks(f->QZDBComboEdit14, QStringLiteral("2024-2-3"));
        // The typed text lacks the leading zeros. The picker returns the same day, so the stored
        // form is 2024-02-03.
        user.Date = PickDay(QDate(2024, 2, 3));
        PressEnter(*f, f->QZDBComboEdit14);
        QCOMPARE(rec.Recorder.LastText(),
                 QStringLiteral("错误的错误的日期格式,正确的错误的日期格式格式是:\"2000-09-18\" "));
        QCOMPARE(list.Field("AWAKE_DATE"), QStringLiteral("2024-02-03"));
        QVERIFY(f->focusWidget() != f->QZDBComboEdit14);
        // The content was emptied above and is put back before the save.
        list.Query.FieldByName(QStringLiteral("AWAKE_NAME")).SetAsString(QStringLiteral("签约"));
        rec.Recorder.Clear();
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "AWAKE_RESULT"), QStringLiteral("已通知"));
        // Changing another field's value through the pickers also records the session's user as
        // the editor.
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "EDIT_NAME"), QStringLiteral("张三"));
    }

    // Verify in every reminder window: the stored status is read again, and a
    // change made by another workstation meanwhile refuses the verify.
    void verifyAgainstAnotherWorkstation_data()
    {
        // The first column chooses the branch of the test below; the second is the status the
        // picker shows when it opens. The stored status is 有效提醒, so the browser's editor proposes
        // the opposite one and the others propose none.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("preselected");
        QTest::newRow("browser's editor: the other status preselected") << "show" << "作废提醒";
        QTest::newRow("reminder window's editor") << "edit" << "";
        QTest::newRow("room's list") << "list" << "";
        QTest::newRow("reminder window") << "window" << "";
    }
    void verifyAgainstAnotherWorkstation()
    {
        QFETCH(QString, window);
        QFETCH(QString, preselected);
        TScopedMessageRecorder rec;
        GrantAwakeRights(QStringLiteral("YYYYYYN"));
        Add({QStringLiteral("2024000001"), QStringLiteral("R1"), QStringLiteral("001001001"), QStringLiteral("001"), kToday});
        TUser user;
        QString shownFirst;
        user.Status = PickStatus(QStringLiteral("有效提醒"), &shownFirst);
        TScopedModalRunner runner(Runner(user));
        // Order of declaration matters: locals are destroyed in reverse, so the form goes before
        // the window and the list whose query it uses.
        TBrowserList list;
        TQZFormPtr<TClientAwakeForm> reminders;
        TQZFormPtr<TQZForm> form;
        std::function<void()> verify;
        if (window == QLatin1String("show")) {
            auto f = ShowEditor(list, nullptr);
            // The lambda keeps the bare pointer. It stays valid after release(), since the form
            // itself does not move and only its ownership passes to the outer variable.
            verify = [w = f.get()] { w->button_OkClick(w); };
            form.reset(f.release());
        } else if (window == QLatin1String("list")) {
            auto f = MakeForm<TSelectRoomAwakeForm>(nullptr);
            // Set before show(), so that the list opens on this room's reminders.
            f->RoomRecordID = QStringLiteral("R1");
            f->RegionRecordID = QStringLiteral("001001001");
            f->Rights.Add = true;
            f->show();
            verify = [w = f.get()] { w->button_OkClick(w); };
            form.reset(f.release());
        } else {
            reminders = MakeForm<TClientAwakeForm>(nullptr);
            reminders->show();
            if (window == QLatin1String("edit")) {
                auto f = MakeForm<TEditRoomAwakeForm>(nullptr);
                f->Rights = reminders->Rights;
                f->Query = reminders->Query;
                f->show();
                verify = [f = f.get()] { f->button_OkClick(f); };
                form.reset(f.release());
            } else {
                // The reminder window verifies by itself, so no second form is made and the form
                // pointer stays empty.
                verify = [w = reminders.get()] { w->button_checkClick(w); };
            }
        }
        // the present status chosen: nothing is written
        verify();
        QCOMPARE(shownFirst, preselected);
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "VERIFY_NAME"), QString());
        // another workstation voids it meanwhile
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_AWAKE_TABLE SET STATUS = '作废提醒' WHERE AWAKE_ID = ?"),
                           {QStringLiteral("2024000001")}));
        user.Status = PickStatus(QStringLiteral("作废提醒"));
        verify();
        // The refusal names the status now found in the table, and the verifier stays empty, so
        // nothing was written halfway.
        QCOMPARE(rec.Recorder.Texts(), QStringList{kVoidedElsewhere});
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "VERIFY_NAME"), QString());
        // once more as stored: it writes the verifier
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_ROOM_AWAKE_TABLE SET STATUS = '有效提醒' WHERE AWAKE_ID = ?"),
                           {QStringLiteral("2024000001")}));
        verify();
        // Only the earlier refusal is on record, so the second attempt raised no message.
        QCOMPARE(rec.Recorder.Shown.size(), 1);
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "STATUS"), QStringLiteral("作废提醒"));
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "VERIFY_NAME"), QStringLiteral("张三"));
    }

    // A region node's own list: its reminders without a room, whatever
    // marker they carry; new ones carry "ROOM_RECORD_ID".
    void regionListOfANode()
    {
        TScopedMessageRecorder rec;
        // Two of the four belong in the list. The third sits under another region, and the fourth
        // is at the node but has a room.
        Add({QStringLiteral("2024000001"), QStringLiteral("G001"), QStringLiteral("001001"), QStringLiteral("001"), kToday});
        Add({QStringLiteral("2024000002"), QStringLiteral(""), QStringLiteral("001001"), QStringLiteral("001"), kToday});
        Add({QStringLiteral("2024000003"), QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("002001"), QStringLiteral("002"),
             kToday});
        Add({QStringLiteral("2024000004"), QStringLiteral("R1"), QStringLiteral("001001"), QStringLiteral("001"), kToday});
        auto f = MakeForm<TSelectRoomAwakeForm>(nullptr);
        // RoomRecordID is left unset, which is what makes this a region's list instead of a
        // room's.
        f->RegionRecordID = QStringLiteral("001001");
        f->RootRegionRecordID = QStringLiteral("001");
        f->HouseAdd = QStringLiteral("晴川花园1号楼");
        f->Rights.Add = true;
        f->show();
        QCOMPARE(f->QZ3DLabel1->Caption(), QStringLiteral("晴川花园1号楼"));
        QStringList ids;
        for (f->Query->First(); !f->Query->Eof(); f->Query->Next())
            ids << f->Query->FieldByName(QStringLiteral("AWAKE_ID")).AsString();
        QCOMPARE(ids, (QStringList{"2024000001", "2024000002"}));
        f->button_add->click();
        QCOMPARE(f->Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(), QStringLiteral("ROOM_RECORD_ID"));
        QCOMPARE(f->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(), QStringLiteral("001001"));
        QCOMPARE(f->Query->FieldByName(QStringLiteral("ROOT_REGION_RECORD_ID")).AsString(), QStringLiteral("001"));
        // The number follows the highest in the whole table, not in this list: the list ends at
        // 2024000002, but 2024000004 exists, so the next is 5.
        QCOMPARE(f->Query->FieldByName(QStringLiteral("AWAKE_ID")).AsString(), QStringLiteral("2024000005"));
        f->Query->FieldByName(QStringLiteral("AWAKE_DATE")).SetAsString(QStringLiteral("2024-03-06"));
        f->Query->FieldByName(QStringLiteral("AWAKE_NAME")).SetAsString(QStringLiteral("签约"));
        f->Query->FieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME")).SetAsString(QStringLiteral("李四"));
        f->button_save->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(StoredOf(QStringLiteral("2024000005"), "ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"));
    }

    // Without the management right only one's own reminders may be changed.
    void ownership_data()
    {
        // An empty message means that the command goes through without a word. For a delete that
        // is allowed, the expected message is the question that asks for confirmation.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<bool>("management");
        QTest::addColumn<QString>("message");
        const QString other = QStringLiteral("王五");
        const QString own = QStringLiteral("张三");
        QTest::newRow("editor: edit another's") << "show" << "edit" << other << false << kModifyRefused;
        QTest::newRow("editor: verify another's") << "show" << "verify" << other << false << kModifyRefused;
        QTest::newRow("editor: delete another's") << "show" << "delete" << other << false << kDeleteRefused;
        QTest::newRow("editor: delete one's own") << "show" << "delete" << own << false << "请确认是否删除 ?";
        QTest::newRow("editor: edit another's with 管理") << "show" << "edit" << other << true << "";
        QTest::newRow("room's list: edit another's") << "list" << "edit" << other << false << kModifyRefused;
        QTest::newRow("room's list: delete another's") << "list" << "delete" << other << false << kDeleteRefused;
        QTest::newRow("room's list: delete another's with 管理") << "list" << "delete" << other << true
                                                               << "请确认是否删除 ?";
    }
    void ownership()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QFETCH(QString, creator);
        QFETCH(bool, management);
        QFETCH(QString, message);
        TScopedMessageRecorder rec;
        // The question before deleting is answered with no, so even the rows that may delete leave
        // the reminder in place for the last check.
        rec.Recorder.DefaultAnswer = false;
        Add({QStringLiteral("2024000001"), QStringLiteral("R1"), QStringLiteral("001001001"), QStringLiteral("001"),
             kToday, QStringLiteral("有效提醒"), creator});
        TUser user;
        TScopedModalRunner runner(Runner(user));
        TBrowserList list;
        TProgramRights rights;
        rights.Add = true;
        // Currency is the flag that decides whether other users' reminders may be changed.
        rights.Currency = management;
        QString state;
        if (window == QLatin1String("show")) {
            auto f = ShowEditor(list, nullptr);
            // Replaces the rights that ShowEditor set; this works after show() because they are
            // looked at when a button is clicked.
            f->Rights = rights;
            (command == QLatin1String("edit") ? f->button_edit : command == QLatin1String("delete") ? f->button_delete
                                                                                                  : f->button_Ok)
                ->click();
            // Read before the cancel, which ends the edit and would hide whether it had begun.
            state = list.Query.IsEditing() ? QStringLiteral("editing") : QString();
            f->button_cancelClick(f.get());
        } else {
            auto f = MakeForm<TSelectRoomAwakeForm>(nullptr);
            f->RoomRecordID = QStringLiteral("R1");
            f->RegionRecordID = QStringLiteral("001001001");
            f->Rights = rights;
            f->show();
            (command == QLatin1String("edit") ? f->button_edit : f->button_delete)->click();
            state = f->Query->IsEditing() ? QStringLiteral("editing") : QString();
            // Cancels only an edit that really started; after a refusal the query is still
            // browsing.
            if (f->Query->IsEditing())
                f->Query->CancelRecord();
        }
        QCOMPARE(rec.Recorder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(state, command == QLatin1String("edit") && message.isEmpty() ? QStringLiteral("editing") : QString());
        // For a refused verify the right side is true, so the status picker must not have opened:
        // ownership is tested before the user is asked for anything.
        QCOMPARE(user.Seen.isEmpty(), command != QLatin1String("verify") || !message.isEmpty());
        QCOMPARE(StoredOf(QStringLiteral("2024000001"), "STATUS"), QStringLiteral("有效提醒"));
    }

    void printFromTheEditor()
    {
        Add({QStringLiteral("2024000001"), QStringLiteral("R1"), QStringLiteral("001001001"), QStringLiteral("001"), kToday});
        // Stands in for the print dialog and keeps the input it was called with, so the request
        // can be checked without printing.
        TScopedFormStandIn<TSelectPrintTableInput> print;
        bool followed = true;
        TBrowserList list;
        // Runs while the dialog would be open. The flag starts as true, so the test also fails if
        // this is never called.
        print.SetAnswer([&](const TSelectPrintTableInput&) {
            followed = !list.Query.ControlsDisabled();
            return mrOk;
        });
        auto f = ShowEditor(list, nullptr);
        f->Button_Print->click();
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& r = print.Last();
        QCOMPARE(r.PrintIndex, QStringLiteral("EditRoomAwakeForm"));
        QCOMPARE(r.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE"));
        QCOMPARE(r.KindCaption, QStringLiteral("设置房产事务提醒资料报表(单表报表模版)"));
        QCOMPARE(r.TemplateKind, 1);
        QCOMPARE(r.MasterDataSetRef, QStringLiteral("M,EdificeForm.QyAwake"));
        // Compares addresses: the request must hand over the caller's own query, not another one
        // with the same rows.
        QCOMPARE(r.DefaultDataSet.data(), &list.Query);
        QCOMPARE(int(r.PrintFields.size()), 13);
        QCOMPARE(r.PrintFields[7].FieldName, QStringLiteral("VERIFY_DATE"));
        QVERIFY(r.PrintFields[0].AsValue && !r.PrintFields[0].AsColumn);
        QVERIFY(!followed);
        // The controls were cut off from the query during the dialog and have to be joined to it
        // again afterwards.
        QVERIFY(!list.Query.ControlsDisabled());
    }

    void startUpSwitch()
    {
        TSetAwakeAutoIDForm dialog;
        dialog.show();
        QVERIFY(!dialog.CheckBox5->isChecked());
        dialog.CheckBox5->setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_Escape); // Esc confirms
        QVERIFY(GetAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup));
        // A new dialog has to load the flag from storage, so a tick here shows that the first one
        // saved it.
        TSetAwakeAutoIDForm again;
        again.show();
        QVERIFY(again.CheckBox5->isChecked());
        again.CheckBox5->setChecked(false);
        again.Button_ok->click();
        // Unticking stores 否 in the user's row instead of removing the row.
        QCOMPARE(Stored(QStringLiteral("SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE USE_ID = 'U1' AND NAME_ID = '启动事务提醒'")),
                 QStringLiteral("否"));
    }

    // A lone minus sign is accepted while typing but is no number, so it is stored as 0; a
    // negative count such as -5 is kept as it is.
    void paymentPrompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("days");
        QTest::newRow("ticked with 7") << "7" << true << "是" << 7;
        QTest::newRow("a lone minus sign") << "-" << false << "否" << 0;
        QTest::newRow("minus five") << "-5" << true << "是" << -5;
    }
    void paymentPrompt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ticked);
        QFETCH(QString, flag);
        QFETCH(int, days);
        // Both session values are global and still hold what the previous row saved; reading them
        // again brings them in line with the fresh database, so the dialog opens with 0 and no
        // tick.
        GetPayDatePrompt(SessionUserID, SessionPayPromptOn, SessionPayPromptDays);
        TSetPayDatePromptForm dialog;
        dialog.show();
        QCOMPARE(dialog.QZEdit1->text(), QStringLiteral("0"));
        QVERIFY(!dialog.CheckBox2->isChecked());
        dialog.QZEdit1->setFocus();
        // The 0 is selected so that the typed text replaces it.
        dialog.QZEdit1->selectAll();
        QTest::keyClicks(dialog.QZEdit1, typed);
        dialog.CheckBox2->setChecked(ticked);
        QTest::keyClick(&dialog, Qt::Key_Escape); // Esc confirms
        QCOMPARE(Stored(QStringLiteral("SELECT PAY_DATE_PROMPT FROM SYS_PAY_DATE_PROMPT_TABLE WHERE USE_ID = 'U1'")), flag);
        QCOMPARE(Stored(QStringLiteral("SELECT PAY_DATE_PROMPT_DAY FROM SYS_PAY_DATE_PROMPT_TABLE WHERE USE_ID = 'U1'")),
                 QString::number(days));
        // The running session takes over the new values on closing, without a new login; they must
        // agree with the stored row.
        QCOMPARE(SessionPayPromptDays, days);
        QCOMPARE(SessionPayPromptOn, ticked);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
QTEST_MAIN(TestAwakeEditors)
#include "tst_awakeeditors.moc"
