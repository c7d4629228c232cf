// QZ_DB_TEST: the reminder window: opened from the menu and at start-up
// through the real main window (its range chooser counting by the
// workstation's clock, the bound start-up condition, one reading of the
// list), the ranges on a fixed clock, a search replacing the condition, the
// project filter, the row colours as drawn, the related room, the editors it
// opens and the print request.
#include "AwakeFixtures.h"
#include "AwakeRecordUnit.h"
#include "ClientAwakeFormUnit.h"
#include "MainFormUnit.h"
#include "PropertyFormsUnit.h"
#include "QZFindFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMainUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSettingsStore.h"
#include "QZTestSession.h"
#include "SelectItemFormUnit.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace AwakeFixture;

namespace {

// Reads the numbers by moving the query itself through its rows, in the order of the list. The
// bookmark brings back the current record afterwards, so a test can call this between selecting a
// row and using it.
QStringList Ids(TQZQuery& q)
{
    QStringList ids;
    const TQZBookmark at = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next())
        ids << q.FieldByName(QStringLiteral("AWAKE_ID")).AsString();
    q.GotoBookmark(at);
    return ids;
}

// The reminders of the tests: around Tuesday 2024-03-05.
void Reminders()
{
    // In date order the numbers run 3, 1, 2, 7, 4, 5, 6, which is the order expected of the lists
    // below; sorting by number would show at once. Numbers 3 and 7 are void, so each condition on
    // the status has something to leave out.
    const QString valid = QStringLiteral("有效提醒");
    const QString others = QStringLiteral("王五");
    Add({"2024000001", "R1", "001001001", "001", kToday.addDays(-1)});                       // Mon, overdue
    Add({"2024000002", "G001", "002", "002", kToday});                                       // today
    Add({"2024000003", "R3", "002001", "002", kToday.addDays(-3), QStringLiteral("作废提醒")}); // last Sat, void
    // The only reminder entered under 王五; the tests on rights use it as another user's record.
    Add({"2024000004", "R2", "001001001", "001", QDate(2024, 3, 10), valid, others});         // Sunday
    Add({"2024000005", "R1", "001001001", "001", QDate(2024, 3, 12)});                        // next week
    // Has a region but no room, for the case where no related room can be shown.
    Add({"2024000006", "", "001001", "001", QDate(2024, 4, 2)});                              // next month
    Add({"2024000007", "R2", "001001001", "001", QDate(2024, 3, 8), QStringLiteral("作废提醒")}); // Fri, void
}

TQZFormPtr<TClientAwakeForm> Window()
{
    auto w = MakeForm<TClientAwakeForm>(nullptr);
    w->resize(1000, 600);
    w->show();
    return w;
}

// Choosing a node is what changes the range and reads the list again. The number is the position
// in the tree: 0 due, 1 today, 2 tomorrow, 3 yesterday, 4 this week, 8 next month, 10 all.
void Select(TClientAwakeForm& w, int node) { w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(node)); }

// The background drawn for a row of the list.
QColor RowColour(TClientAwakeForm& w, const QImage& image, int row)
{
    // The image must be a picture of the grid's viewport, because visualRect answers in viewport
    // coordinates. The row has to be in view.
    const int column = w.DBGrid1->ColumnOfField(QStringLiteral("AWAKE_ID"));
    const QRect r = w.DBGrid1->visualRect(w.DBGrid1->model()->index(row, column));
    return image.pixelColor(r.right() - 4, r.center().y()); // right of the number
}

} // namespace

class TestClientAwake : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // One folder for the whole run; it is removed with the test object, while the database is
    // renewed for each test.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterPropertyForms();
    }
    void init()
    {
        // Settings go to a file in the temporary folder, so the tests neither read nor change
        // those of the workstation. Set before anything else so that no form reads the real ones.
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_db = FreshSessionDb();
        SetToday(kToday);
        SessionSqlType = urStandard; // the work date is the workstation's (no server gives it)
        Estate();
        // The last letter stands for 管理 and is refused here; tests that need it grant the rights
        // again with YYYYYYY before they make a window.
        GrantAwakeRights(QStringLiteral("YYYYYYN"));
        Reminders();
    }
    void cleanup()
    {
        m_db.reset();
        SetLocalClock({});
        TSettingsStore::SetFileOverride(QString());
    }

    // From the menu: 到期事务, every reminder due, valid or void, in date order.
    void openedFromTheMenu()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        main.show();
        main.MenuCommand(QStringLiteral("房产事务提醒资料管理"))->trigger();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // The window is found as a descendant of the main window, which shows that the menu
        // command has opened it there.
        auto* w = main.findChild<TClientAwakeForm*>();
        QVERIFY(w);
        QCOMPARE(w->SelectedRange(), 0);
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        // Due means dated up to and including 2024-03-05: the 2nd, the 4th and the 5th. The void
        // reminder of the 2nd stays in, since the menu sets no condition on the status.
        QCOMPARE(Ids(*w->Query), (QStringList{"2024000003", "2024000001", "2024000002"}));
        QCOMPARE(main.QZMain()->OpenForms().first().FormName, QStringLiteral("ClientAwakeForm"));
    }

    // After logon: the chooser's range (counted on the workstation's clock),
    // valid reminders only, read once, the condition named; a search for all
    // data lists the void ones too.
    void openedAtStartUp()
    {
        TScopedMessageRecorder rec;
        // The flag is stored for the user before the main window is made, because the range
        // chooser comes up during its start.
        SaveAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup, QStringLiteral("是"));
        SessionWorkDate = QStringLiteral("2023-12-01"); // the server's day differs; the clock counts
        int opened = 0;
        QPointer<TClientAwakeForm> made;
        // Replaces the registered opener with one that hooks AfterOpen between the making of the
        // form and its first reading, the only moment at which that reading can still be counted.
        RegisterFormOpener(QStringLiteral("ClientAwakeForm"), [&](QWidget* owner) {
            auto* w = NewForm<TClientAwakeForm>(owner);
            w->Query->AfterOpen = [&opened](TQZDataSet&) { ++opened; };
            made = w;
            return w;
        });
        TUser user;
        user.Other = [](QDialog& d) {
            auto* chooser = qobject_cast<TSelectItemForm*>(&d);
            // Any other dialog that comes up during the start is cancelled, so the test can't hang
            // on it.
            if (!chooser)
                return int(mrCancel);
            chooser->RadioGroup->SetItemIndex(2); // 本周事务
            chooser->Button_ok->click();
            return chooser->result();
        };
        // Has to be in place before the main window is made. The answers in user.Other are
        // exchanged further down while this runner stays.
        TScopedModalRunner runner(Runner(user));
        {
            TMainForm main;
            main.show();
            QVERIFY2(made, qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
            TClientAwakeForm& w = *made;
            // The chooser and the tree number their ranges differently: 本周事务 is entry 2 in the
            // chooser and node 4 in the tree.
            QCOMPARE(w.SelectedRange(), 4);
            // Range and status must both be set before the list is read. Opening it first and
            // narrowing it afterwards would count 2.
            QCOMPARE(opened, 1);
            QCOMPARE(w.QZ3DLabel1->Caption(), QStringLiteral("查找条件：状态 等于 有效提醒"));
            // Only a placeholder stands in the text of the condition; the status itself travels as
            // a bound value.
            QCOMPARE(w.FindCondition.Sql, QStringLiteral("STATUS = ?"));
            QCOMPARE(main.QZMain()->OpenForms().first().MenuItem->text(), QStringLiteral("事务提醒资料管理"));
            // The week runs from Monday the 4th to Sunday the 10th and holds 1, 2, 7 and 4; number
            // 7 is void and drops out. Counted from the work date in December 2023 the list would
            // be empty.
            QCOMPARE(Ids(*w.Query), (QStringList{"2024000001", "2024000002", "2024000004"}));
            // a search for all data replaces the start-up condition
            user.Other = [](QDialog& d) {
                auto* find = qobject_cast<TQZFindForm*>(&d);
                if (!find)
                    return int(mrCancel);
                find->AllDataButtonClick();
                return find->result();
            };
            w.button_findClick(&w);
            QVERIFY(w.FindCondition.Sql.isEmpty());
            // Number 7 is back, but 3, 5 and 6 are not: the search for all data removes the
            // condition and leaves the range of the week in force.
            QCOMPARE(Ids(*w.Query), (QStringList{"2024000001", "2024000002", "2024000007", "2024000004"}));
        }
        // nothing valid in the range: the notice, no window
        made.clear();
        user.Other = [](QDialog& d) {
            auto* chooser = qobject_cast<TSelectItemForm*>(&d);
            chooser->RadioGroup->SetItemIndex(3); // 本月事务
            chooser->Button_ok->click();
            return chooser->result();
        };
        // Six of the seven reminders fall in March, so with the range of this month it is the
        // status alone that leaves nothing to show.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("UPDATE QZ_ROOM_AWAKE_TABLE SET STATUS = '作废提醒'")));
        // Drops what the first start has recorded, so that the comparison below sees only the
        // messages of the second.
        rec.Recorder.Clear();
        {
            TMainForm main;
            main.show();
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有符合条件的事务提醒记录")});
            QVERIFY(!made);
        }
        // Puts the usual opener back. The one used here refers to local variables of this test and
        // must not be called once it has returned.
        RegisterPropertyForms();
    }

    // The ranges on the workstation's clock, the dates bound; 全部事务 reads
    // the table without a condition.
    void rangesOnAFixedClock_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("node");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("ids");
        // Sunday closes the week that began on Monday the 4th; it doesn't open a new one. Void
        // reminders are listed too, as no condition is set.
        QTest::newRow("this week on a Sunday") << QDate(2024, 3, 10) << 4
                                               << QVariantList{"2024-03-04", "2024-03-10"}
                                               << QStringList{"2024000001", "2024000002", "2024000007", "2024000004"};
        // Next month is the whole of April, though it has no 31st: a month added to the date
        // itself must not spill into May.
        QTest::newRow("next month on 31 March") << QDate(2024, 3, 31) << 8 << QVariantList{"2024-04-01", "2024-04-30"}
                                                << QStringList{"2024000006"};
        // A range of one day binds a single date, the others here two or none.
        QTest::newRow("yesterday") << kToday << 3 << QVariantList{"2024-03-04"} << QStringList{"2024000001"};
        QTest::newRow("all") << kToday << 10 << QVariantList{}
                             << QStringList{"2024000003", "2024000001", "2024000002", "2024000007", "2024000004",
                                            "2024000005", "2024000006"};
    }
    void rangesOnAFixedClock()
    {
        QFETCH(QDate, today);
        QFETCH(int, node);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, ids);
        // One minute before midnight, so a range that rounds up or counts the time of day would
        // slip to the next date. The clock is set before the window is made, as its first range is
        // counted at once.
        SetLocalClock([today] { return QDateTime(today, QTime(23, 59)); });
        auto w = Window();
        Select(*w, node);
        QCOMPARE(w->Query->Params(), params);
        QCOMPARE(Ids(*w->Query), ids);
        QCOMPARE(w->Query->SQLText().contains(QLatin1String("WHERE")), !params.isEmpty());
    }

    // A search condition travels with its values; it stays with a change of range.
    void searchWithinARange()
    {
        TScopedMessageRecorder rec;
        TUser user;
        user.Other = [](QDialog& d) {
            auto* find = qobject_cast<TQZFindForm*>(&d);
            if (!find)
                return int(mrCancel);
            find->show();
            // Field first, then its handler, then relation and value, as a user fills the row.
            // findText gives -1 for a text the box doesn't hold, and then nothing is chosen, so
            // the order matters.
            find->ComboBox1->setCurrentIndex(find->ComboBox1->findText(QStringLiteral("状态")));
            if (find->OnFieldListChange)
                find->OnFieldListChange();
            find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(QStringLiteral("等于")));
            find->ComboBox3->setCurrentIndex(find->ComboBox3->findText(QStringLiteral("作废提醒")));
            find->DownButtonClick();
            find->SureButtonClick();
            find->hide();
            return find->result();
        };
        TScopedModalRunner runner(Runner(user));
        auto w = Window();
        // With no node chosen there is no range to search in; the notice must come instead of the
        // search dialog.
        w->TreeView1->setCurrentItem(nullptr);
        w->button_findClick(w.get());
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("必须选择一个事务提醒日期范围(节点)")});
        Select(*w, 10);
        w->button_findClick(w.get());
        QCOMPARE(Ids(*w->Query), (QStringList{"2024000003", "2024000007"}));
        // The value is expected among the bound parameters and, on the next line, not in the text
        // of the condition.
        QVERIFY(w->FindCondition.Params.contains(QStringLiteral("作废提醒")));
        QVERIFY(!w->FindCondition.Sql.contains(QStringLiteral("作废提醒")));
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件： 状态 等于 作废提醒"));
        Select(*w, 1);
        // The one reminder of today is valid, so the list is empty only if the condition on void
        // ones has outlived the change of range. If it were lost, 2024000002 would appear.
        QVERIFY(Ids(*w->Query).isEmpty());
        // the project chooser of the search gives the project's name and id
        TSelectRegionNameRootForm* picker = nullptr;
        user.Other = [&picker](QDialog& d) {
            picker = qobject_cast<TSelectRegionNameRootForm*>(&d);
            if (!picker)
                return int(mrCancel);
            // The script fills in the choice as the dialog would on confirming; PopupWindow then
            // has to hand name and id back through its first two arguments.
            picker->ChosenRegionRecordID = QStringLiteral("002");
            picker->ChosenRegionName = QStringLiteral("滨江苑");
            return int(mrOk);
        };
        QString text, id, field = QStringLiteral("NEW_ROOM_ADD");
        w->FindFormDialog->PopupWindow(text, id, field);
        QCOMPARE(text, QStringLiteral("滨江苑"));
        QCOMPARE(id, QStringLiteral("002"));
        // The dialog that came up must be the very picker the window holds, not a second one.
        QCOMPARE(picker, w->ProjectPicker());
    }

    void projectFilter()
    {
        // The filter applies to a user who is no administrator while project rights are switched
        // on, so both are set before the window is made.
        SessionProjectRights = true;
        SessionIsAdmin = false;
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_USER_REGION_RIGHT_TABLE (USE_ID, REGION_RECORD_ID) "
                                                       "VALUES ('U1', '002')")));
        {
            auto w = Window();
            Select(*w, 10);
            // Only the two reminders of project 002 remain, in date order, although all dates were
            // asked for.
            QCOMPARE(Ids(*w->Query), (QStringList{"2024000003", "2024000002"}));
            QVERIFY(w->Query->Params().contains(QStringLiteral("U1")));
        }
        // The first window is gone by now; the new one is made after the grant and so works with
        // the wider rights.
        GrantAwakeRights(QStringLiteral("YYYYYYY")); // 管理: every project
        auto w = Window();
        Select(*w, 10);
        QCOMPARE(Ids(*w->Query).size(), 7);
        SessionProjectRights = false;
    }

    // Valid due today: pale green; valid due before: pale red; void: the grid's own.
    void rowColours()
    {
        auto w = Window();
        w->DBGrid1->setFocus();
        Select(*w, 0);
        // The row of the current record may be drawn in the selection colour. It is moved to the
        // last row to look at rows 0 and 1, then to the first to look at row 2. Ids puts the
        // record back, so calling it in between does no harm.
        w->Query->Last(); // the selection away from the rows looked at
        QCOMPARE(Ids(*w->Query), (QStringList{"2024000003", "2024000001", "2024000002"}));
        QCoreApplication::processEvents();
        const QImage image = w->DBGrid1->viewport()->grab().toImage();
        QCOMPARE(RowColour(*w, image, 0), ColorOf(0xFFDD95));
        QCOMPARE(RowColour(*w, image, 1), QColor(0xFF, 0xD9, 0xD9));
        w->Query->First();
        QCoreApplication::processEvents();
        const QImage again = w->DBGrid1->viewport()->grab().toImage();
        QCOMPARE(RowColour(*w, again, 2), QColor(0xEB, 0xFF, 0xD7));
    }

    void relatedRoom()
    {
        TScopedMessageRecorder rec;
        // Takes the place of the room window and keeps the input it is called with, so the test
        // can tell both that it was called and with what.
        TScopedFormStandIn<TShowEditRoomInput> viewer;
        auto w = Window();
        Select(*w, 2); // tomorrow: none
        w->SpeedButton2->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有事务提醒资料,不能有相关房产资料")});
        Select(*w, 10);
        // Two ways of having no room: number 2 carries G001, which leads to none, and number 6 has
        // no room number at all. Both end in the same notice, and the room window isn't called.
        for (const QString& region : {QStringLiteral("2024000002"), QStringLiteral("2024000006")}) {
            QVERIFY(w->Query->Locate(QStringLiteral("AWAKE_ID"), region));
            rec.Recorder.Clear();
            w->SpeedButton2->click();
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有该事务提醒资料的相关房产资料")});
        }
        QVERIFY(viewer.Inputs().isEmpty());
        QVERIFY(w->Query->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000004")));
        // a region reminder shows its project, a room reminder its address; the export names the project
        QCOMPARE(w->Query->FieldByName(QStringLiteral("NEW_ROOM_ADD")).AsString(), QStringLiteral("晴川花园1号楼一层102"));
        QCOMPARE(w->Query->FieldByName(QStringLiteral("ROOM_ADD")).AsString(), QStringLiteral("晴川花园"));
        w->SpeedButton2->click();
        QCOMPARE(viewer.Inputs().size(), 1);
        const TShowEditRoomInput& in = viewer.Last();
        QCOMPARE(in.RoomRecordID, QStringLiteral("R2"));
        QVERIFY(in.QyFieldName && in.QyFieldName->Active());
        QCOMPARE(in.QyFieldName->RecordCount(), 26);
        // The room window is lent the picker of this window; the same object is expected, not a
        // copy.
        QCOMPARE(in.EmployeePicker.data(), static_cast<QWidget*>(w->EmployeePicker()));
        QCOMPARE(in.MoneyDecimalNumber, 0);
        QCOMPARE(in.PriceDecimalNumber, 2);
        QVERIFY(w->SpeedButton2->isEnabled());
    }

    // The editor on the window's list: to add, to edit (one's own only
    // without 管理) and on the current row; it prints the window's list.
    void editorsOfTheWindow()
    {
        TScopedMessageRecorder rec;
        TUser user;
        QStringList seen;
        // Answers each editor in place of a user and notes three things: whether the query is in
        // editing, which reminder it stands on, and the name under which the print finds the list.
        user.Editor = [&seen](TEditRoomAwakeForm& e) {
            seen << QStringLiteral("%1 %2 %3")
                        .arg(e.Query->IsEditing() ? QStringLiteral("editing") : QStringLiteral("browsing"),
                             e.Query->FieldByName(QStringLiteral("AWAKE_ID")).AsString(), e.PrintDataSetName);
            // Leaves the editing state before the editor closes, so the next command starts from a
            // plain list and the added reminder is never stored.
            if (e.Query->IsEditing())
                e.button_cancelClick(&e);
            return int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        auto w = Window();
        Select(*w, 10);
        QVERIFY(w->Query->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000001")));
        w->button_add->click();
        w->button_edit->click();
        w->DBGrid1DblClick();
        // The added one gets 2024000008, the number after the seven present. After the cancel the
        // query is back on 2024000001, which the next two commands then open: once to edit, once
        // only to look.
        QCOMPARE(seen, (QStringList{"editing 2024000008 M,ClientAwakeForm.Query", "editing 2024000001 M,ClientAwakeForm.Query",
                                    "browsing 2024000001 M,ClientAwakeForm.Query"}));
        // The editors work on the same query; afterwards it must point to the window's own field
        // data again, not to that of an editor that is gone.
        QCOMPARE(w->Query->FieldsData(), &w->FieldsData);
        QVERIFY(rec.Recorder.Shown.isEmpty());
        // another user's reminder
        QVERIFY(w->Query->Locate(QStringLiteral("AWAKE_ID"), QStringLiteral("2024000004")));
        w->button_edit->click();
        w->button_delete->click();
        w->button_check->click();
        // The check command gives the same refusal as editing, so its text comes twice.
        QCOMPARE(rec.Recorder.Texts(),
                 (QStringList{"您没有管理权限，不能修改其他用户录入的事务提醒资料", "您没有管理权限，不能删除其他用户录入的事务提醒资料",
                              "您没有管理权限，不能修改其他用户录入的事务提醒资料"}));
        // Still three: the refusals came before an editor was opened.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_AWAKE_TABLE")), QStringLiteral("7"));
    }

    void printAndExport()
    {
        TScopedFormStandIn<TSelectPrintTableInput> print;
        auto w = Window();
        // Starts as true, so the test also fails if the answer below is never asked for. While the
        // print dialog is open the query must have its controls disabled, which turns this to
        // false.
        bool followed = true;
        print.SetAnswer([&](const TSelectPrintTableInput&) {
            followed = !w->Query->ControlsDisabled();
            return int(mrOk);
        });
        w->button_print->click();
        QCOMPARE(print.Inputs().size(), 1);
        const TSelectPrintTableInput& r = print.Last();
        QCOMPARE(r.PrintIndex, QStringLiteral("SellClientRoomFormRadio4"));
        QCOMPARE(r.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE"));
        QCOMPARE(r.KindCaption, QStringLiteral("设置房产事务提醒资料报表(单表报表模版)"));
        QCOMPARE(r.MasterDataSetRef, QStringLiteral("M,ClientAwakeForm.Query"));
        QCOMPARE(FindNamedDataSet(QStringLiteral("ClientAwakeForm.Query")), w->Query); // where the template finds it
        QVERIFY(r.ExcelEnabled);
        QCOMPARE(r.ExcelDataSet.data(), w->Query);
        QCOMPARE(r.ExcelReportName, QStringLiteral("房产事务提醒资料"));
        QStringList fields, columns;
        for (const TPrintFields& f : r.PrintFields) {
            fields << f.FieldName;
            // Every field is offered as a column of the list and none as a single value.
            QVERIFY(!f.AsValue && f.AsColumn);
        }
        for (const TExcelFieldName& c : r.ExcelColumns)
            columns << c.FieldName + QLatin1Char(' ') + c.Caption;
        QCOMPARE(fields, (QStringList{"STATUS", "AWAKE_ID", "AWAKE_DATE", "NEW_ROOM_ADD", "AWAKE_NAME", "AWAKE_RESULT",
                                      "AWAKE_EMPLOYEE_NAME", "NOTE", "VERIFY_DATE", "VERIFY_NAME", "CREATE_DATE",
                                      "CREATE_NAME", "EDIT_DATE", "EDIT_NAME"}));
        // The export differs from the print fields in two ways: the place comes from ROOM_ADD, the
        // project, instead of NEW_ROOM_ADD, and the name of the checker stands before the date.
        QCOMPARE(columns.mid(2, 8), (QStringList{"AWAKE_DATE 提醒日期", "ROOM_ADD 房产位置", "AWAKE_NAME 提醒内容",
                                                 "AWAKE_RESULT 处理结果", "AWAKE_EMPLOYEE_NAME 提醒人员", "NOTE 备注",
                                                 "VERIFY_NAME 审核人员", "VERIFY_DATE 审核日期"}));
        QVERIFY(!followed);
        // After the dialog the controls have to be enabled again, or the grid would no longer
        // follow the list.
        QVERIFY(!w->Query->ControlsDisabled());
    }
};

QTEST_MAIN(TestClientAwake)
#include "tst_clientawake.moc"
