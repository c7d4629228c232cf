// QZ_DB_TEST: the reminder windows as a user sees them, rendered with the
// Chinese font and saved as pictures (QZ_SCREENSHOT_DIR, else a temporary
// folder): captions, titles, the fields where the windows are designed with
// them, the commands offered and their order.
#include "AwakeFixtures.h"
#include "AwakeRecordUnit.h"
#include "ClientAwakeFormUnit.h"
#include "EditRoomAwakeFormUnit.h"
#include "QZColorUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "SelectRoomAwakeFormUnit.h"
#include "SetAwakeAutoIDFormUnit.h"
#include "SetPayDatePromptFormUnit.h"
#include "ShowEditRoomAwakeFormUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QtTest>

using namespace AwakeFixture;

namespace {

// A failed check in here returns only from this helper: the failure is recorded, but the calling
// test goes on with its next line. The window must already be shown, since the wait is for its
// exposure.
void Save(QWidget& w, const QString& name)
{
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    // The suffix .png selects the image format, so a name is passed without one.
    QVERIFY(w.grab().toImage().save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"))));
}

// The top left corner of a child in the coordinates of an outer widget. mapTo needs that widget to
// be an ancestor of the child, so a panel is passed for its own fields and the window for anything
// else.
QPoint At(const QWidget* child, const QWidget* in) { return child->mapTo(in, QPoint()); }

// The captions of the visible command buttons of one row (a top edge), left to right.
QStringList ButtonRow(QWidget& w, int top)
{
    QList<QAbstractButton*> row;
    // The search goes through all levels of children, so the buttons may sit on different panels.
    // A top edge less than 4 pixels away counts as the same row. Buttons that are disabled but
    // visible are listed too.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisible() && qAbs(At(b, &w).y() - top) < 4)
            row << b;
    // findChildren gives no order by position, so the row is sorted by its left edges, measured in
    // the window, to read as a user sees it.
    std::sort(row.begin(), row.end(), [&](auto* a, auto* b) { return At(a, &w).x() < At(b, &w).x(); });
    QStringList out;
    for (QAbstractButton* b : row)
        out << b->text();
    return out;
}

// Takes the titles in the model's column order and leaves out hidden columns, so a test can
// compare the first few without knowing the whole layout.
QStringList GridTitles(TQZNDBGrid* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

} // namespace

// Each test starts from the same three reminders on a fixed day, shows a form, saves its picture
// and then compares captions and positions. Positions are checked exactly where the design fixes
// them, elsewhere only as above, below, left or right.
class TestAwakeScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The database comes first because the estate, the rights and the reminders are written to
        // it. The clock is fixed before any form is made, so which reminders are due doesn't
        // depend on the day of the run.
        m_db = FreshSessionDb();
        SetToday(kToday);
        Estate();
        GrantAwakeRights(QStringLiteral("YYYYYYY"));
        // The numbers don't follow the dates: in date order the list is 2024000003 (three days
        // back, void), 2024000001 (yesterday) and 2024000002 (today). A list sorted by number
        // would therefore fail the tests that step through it.
        Add({QStringLiteral("2024000001"), QStringLiteral("R1"), QStringLiteral("001001001"), QStringLiteral("001"),
             kToday.addDays(-1)});
        Add({QStringLiteral("2024000002"), QStringLiteral("G001"), QStringLiteral("002"), QStringLiteral("002"), kToday,
             QStringLiteral("有效提醒"), QStringLiteral("张三"), QStringLiteral("签约")});
        Add({QStringLiteral("2024000003"), QStringLiteral("R3"), QStringLiteral("002001"), QStringLiteral("002"),
             kToday.addDays(-3), QStringLiteral("作废提醒")});
    }
    void cleanup()
    {
        m_db.reset();
        // An empty function takes the fixed clock away again, so it doesn't outlive the test.
        SetLocalClock({});
    }

    void showEditEditor()
    {
        TScopedMessageRecorder rec;
        TBrowserList list;
        auto f = MakeForm<TShowEditRoomAwakeForm>(nullptr);
        f->Rights.Add = true;
        f->Rights.Print = true;
        f->Query = &list.Query;
        // The region given is 001, yet the first title expected below belongs to a reminder of
        // 002: the title follows the current record, not this value.
        f->RegionRecordID = QStringLiteral("001");
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("房产事务提醒显示编辑窗口"));
        QCOMPARE(f->size(), QSize(676, 206));
        // the first reminder in date order: void, of a room
        QCOMPARE(f->Title(), QStringLiteral("滨江苑A座801"));
        QCOMPARE(f->QZ3DLabel1->width(), 660);
        QCOMPARE(f->Panel3->text(), QStringLiteral("作废提醒"));
        QCOMPARE(f->Panel3->palette().color(QPalette::Window), ColorOf(SessionFormColor));
        // The handler is called directly with the form as its sender. One call moves the shared
        // query a record on, and title, status panel and fields must all follow.
        f->button1_nextClick(f.get());
        QCOMPARE(f->Title(), QStringLiteral("晴川花园1号楼一层101"));
        QCOMPARE(f->Panel3->text(), QStringLiteral("有效提醒"));
        // This reminder is a day overdue, yet the panel has the green of a valid one: here the
        // expected colour differs by status, while the list of the reminder window marks overdue
        // rows in red.
        QCOMPARE(f->Panel3->palette().color(QPalette::Window), QColor(0xEB, 0xFF, 0xD7));
        Save(*f, QStringLiteral("awake-show-edit"));
        // two columns: date, employee and note on the left, content and outcome on the right
        QCOMPARE(At(f->QZDBComboEdit14, f->Panel1), QPoint(54, 6));
        QCOMPARE(At(f->QZDBComboEdit15, f->Panel1), QPoint(276, 6));
        QCOMPARE(At(f->QZDBComboEdit11, f->Panel1), QPoint(54, 26));
        QCOMPARE(At(f->QZDBComboEdit1, f->Panel1), QPoint(276, 26));
        QCOMPARE(At(f->QZDBEdit18, f->Panel1), QPoint(54, 46));
        // Both rows end at the same right edge: 276 + 393 = 669 for the content, 54 + 615 = 669
        // for the note. Change a left edge and its width together.
        QCOMPARE(f->QZDBComboEdit15->width(), 393);
        QCOMPARE(f->QZDBEdit18->width(), 615);
        QCOMPARE(f->Panel1->Label25->text(), QStringLiteral("提醒日期"));
        // The caption must end before its field begins at 54, otherwise the field would cover the
        // text.
        QVERIFY(At(f->Panel1->Label25, f->Panel1).x() + f->Panel1->Label25->width() <= 54);
        QCOMPARE(f->QZDBComboEdit15->text(), QStringLiteral("催交首付"));
        QCOMPARE(f->QZDBComboEdit14->text(), QStringLiteral("2024-03-04"));
        const int first = At(f->Button_add, f.get()).y();
        const int second = At(f->button1_first, f.get()).y();
        QVERIFY(second > first);
        // Only Add and Print are granted above, but all six commands are expected: the rows are
        // compared by visibility, not by whether a command may be used.
        QCOMPARE(ButtonRow(*f, first),
                 (QStringList{"增加[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "审核[F3]"}));
        QCOMPARE(ButtonRow(*f, second), (QStringList{"首条", "前条", "下条", "末条", "打印[F11]", "关闭[F12]"}));
        QVERIFY(At(f->Panel4, f.get()).y() < At(f->Panel1, f.get()).y());
        QVERIFY(At(f->Panel3, f.get()).y() < first);
        // the region reminder: the region's name path
        f->button1_nextClick(f.get());
        QCOMPARE(f->Title(), QStringLiteral("滨江苑"));
    }

    void reminderWindowAndItsEditor()
    {
        TScopedMessageRecorder rec;
        auto w = MakeForm<TClientAwakeForm>(nullptr);
        w->resize(1000, 600);
        w->show();
        Save(*w, QStringLiteral("awake-window"));
        QCOMPARE(w->windowTitle(), QStringLiteral("房产事务提醒资料管理窗口"));
        QStringList nodes;
        for (int i = 0; i < w->TreeView1->topLevelItemCount(); ++i)
            nodes << w->TreeView1->topLevelItem(i)->text(0);
        // The position of a node is the number that SelectedRange returns, from 0 for 到期事务 to 10
        // for 全部事务, so the order matters beyond its looks.
        QCOMPARE(nodes, (QStringList{"到期事务", "今日事务", "明日事务", "前日事务", "本周事务", "下周事务", "上周事务",
                                     "本月事务", "下月事务", "上月事务", "全部事务"}));
        QCOMPARE(w->TreeView1->width(), 137);
        QCOMPARE(w->SelectedRange(), 0);
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        QCOMPARE(GridTitles(w->DBGrid1).mid(0, 5), (QStringList{"状态", "提醒编号", "提醒日期", "房产位置", "提醒内容"}));
        // All three reminders are dated today or earlier, so the range of due ones lists each of
        // them, the void one included.
        QCOMPARE(w->Query->RecordCount(), 3);
        QCOMPARE(w->SpeedButton2->text(), QStringLiteral("相关房产和客户资料"));
        // the tree on the left, the condition above the grid, the room button below it
        QVERIFY(At(w->TreeView1, w.get()).x() < At(w->DBGrid1, w.get()).x());
        QVERIFY(At(w->QZ3DLabel1, w.get()).y() < At(w->DBGrid1, w.get()).y());
        // The button has to start below the bottom edge of the grid; 2 pixels of overlap are
        // allowed for the borders.
        QVERIFY(At(w->SpeedButton2, w.get()).y() > At(w->DBGrid1, w.get()).y() + w->DBGrid1->height() - 2);
        const int bar = At(w->button_add, w.get()).y();
        // The space after 前一条 belongs to the expected caption; without it the comparison fails.
        QCOMPARE(ButtonRow(*w, bar), (QStringList{"增加F5", "编辑F6", "删除F7", "保存F8", "取消F9", "查找F10", "头一条",
                                                  "前一条 ", "下一条", "末一条", "设置", "审核", "打印F11", "关闭F12"}));

        auto e = MakeForm<TEditRoomAwakeForm>(nullptr);
        e->Rights = w->Rights;
        // The editor works on the window's own query and starts on its current record, so the
        // window has to outlive it.
        e->Query = w->Query;
        e->show();
        Save(*e, QStringLiteral("awake-edit"));
        QCOMPARE(e->size(), QSize(676, 206));
        QCOMPARE(e->Title(), QStringLiteral("滨江苑A座801"));
        e->button1_nextClick(e.get());
        QCOMPARE(e->Label2->text(), QStringLiteral("房产位置"));
        QCOMPARE(e->Label2->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(At(e->QZDBComboEdit2, e->Panel1), QPoint(54, 46));
        QCOMPARE(At(e->QZDBEdit18, e->Panel1), QPoint(276, 46));
        // The place takes the left of the third row here, so the note is shorter than in the other
        // editor but still ends at 276 + 393 = 669.
        QCOMPARE(e->QZDBEdit18->width(), 393);
        QCOMPARE(e->QZDBComboEdit2->text(), QStringLiteral("晴川花园1号楼一层101"));
        // after a move the title names the reminder's region
        QCOMPARE(e->Title(), QStringLiteral("晴川花园1号楼一层"));
        e->button1_nextClick(e.get());
        QCOMPARE(e->QZDBComboEdit2->text(), QStringLiteral("滨江苑"));
    }

    void roomReminderList()
    {
        auto f = MakeForm<TSelectRoomAwakeForm>(nullptr);
        // The form is given the keys and the names by its caller, all before show. Its caption is
        // then put together from address, room number, two spaces and client name.
        f->RoomRecordID = QStringLiteral("R1");
        f->RegionRecordID = QStringLiteral("001001001");
        f->RootRegionRecordID = QStringLiteral("001");
        f->HouseAdd = QStringLiteral("晴川花园1号楼一层");
        f->RoomID = QStringLiteral("101");
        f->ClientName = QStringLiteral("王五");
        f->Rights.Add = true;
        f->Rights.Print = true;
        f->Rights.Verify = true;
        f->show();
        Save(*f, QStringLiteral("awake-room-list"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产事务提醒信息窗口"));
        QCOMPARE(f->size(), QSize(680, 420));
        QCOMPARE(f->QZ3DLabel1->Caption(), QStringLiteral("晴川花园1号楼一层101  王五"));
        QCOMPARE(f->DBGrid->size(), QSize(672, 223));
        QCOMPARE(At(f->QZDBComboEdit14, f->Panel3), QPoint(54, 6));
        QCOMPARE(f->QZDBEdit18->width(), 615);
        QVERIFY(At(f->Panel3, f.get()).y() < At(f->DBGrid, f.get()).y());
        QCOMPARE(ButtonRow(*f, At(f->button_add, f.get()).y()),
                 (QStringList{"新增[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "审核[F3]", "打印[F11]",
                              "关闭[F12]"}));
        // Of the three reminders only 2024000001 belongs to room R1.
        QCOMPARE(f->Query->RecordCount(), 1);
        // No column for the place among the first four: the reminder window has 房产位置 before the
        // content, this list goes straight from date to content.
        QCOMPARE(GridTitles(f->DBGrid).mid(0, 4), (QStringList{"状态", "提醒编号", "提醒日期", "提醒内容"}));
    }

    void switchDialogs()
    {
        TSetAwakeAutoIDForm awake;
        // Shown with show and not run as a modal dialog, so the test keeps control and can take
        // the picture.
        awake.show();
        Save(awake, QStringLiteral("awake-switch"));
        QCOMPARE(awake.windowTitle(), QStringLiteral("编号方式设置窗口"));
        QCOMPARE(awake.size(), QSize(311, 139));
        QCOMPARE(awake.CheckBox5->text(), QStringLiteral("启动事务提醒"));
        QCOMPARE(awake.Button_ok->text(), QStringLiteral("确定"));

        TSetPayDatePromptForm pay;
        pay.show();
        Save(pay, QStringLiteral("pay-date-prompt"));
        QCOMPARE(pay.windowTitle(), QStringLiteral("房产销售付款计划提醒设置窗口"));
        QCOMPARE(pay.Label1->text(), QStringLiteral("提前提醒天数"));
        QCOMPARE(pay.CheckBox2->text(), QStringLiteral("启动房产销售付款计划提醒"));
        QCOMPARE(pay.Label2->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(At(pay.Label1, &pay).x() < At(pay.QZEdit1, &pay).x());
        QVERIFY(At(pay.QZEdit1, &pay).y() < At(pay.Label2, &pay).y());
        QVERIFY(At(pay.Label2, &pay).y() < At(pay.Label3, &pay).y());
        QVERIFY(At(pay.Label3, &pay).y() < At(pay.Button_ok, &pay).y());
    }
};

QTEST_MAIN(TestAwakeScreens)
#include "tst_awakescreens.moc"
