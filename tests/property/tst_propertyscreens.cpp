// QZ_DB_TEST: the region windows as a user sees them, rendered with the
// Chinese font and saved as pictures (QZ_SCREENSHOT_DIR, else the temporary
// folder): captions, the commands offered, and the places the windows are
// designed with.
#include "EditFloorFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestSession.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "RegionEditFormUnit.h"
#include "RegionRecordUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionPictureFormUnit.h"
#include "SelectRegionRoomFormUnit.h"

#include <QDir>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// An unset and an empty QZ_SCREENSHOT_DIR both read as an empty string and give the temporary
// folder. mkpath() creates missing parents and accepts a folder that exists; its result is not
// looked at here, so a folder that cannot be made shows up in Save(), when the picture fails to
// write.
QString Folder()
{
    const QString env = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
    const QString folder = env.isEmpty() ? QDir::temp().filePath(QStringLiteral("qz-screens")) : env;
    QDir().mkpath(folder);
    return folder;
}

// QVERIFY returns from the function it stands in, so a failure here marks the test as failed but
// the calling test runs on. The macro needs a void function, which is why Save() and Exec() return
// nothing.
void Save(QWidget& w, const QString& name)
{
    // The window must be on screen, and its waiting layout and paint events handled, before
    // grab(); otherwise the picture could show a half laid out window.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    const QImage image = w.grab().toImage();
    QVERIFY(image.save(QDir(Folder()).filePath(name + QStringLiteral(".png"))));
}

// The texts of the window's visible command buttons, left to right.
QStringList Commands(QWidget& w)
{
    // A command is known by the key in its caption, as in "保存[F8]"; buttons without a bracket are
    // left out. isVisible() is false for the children of a window not yet shown, so call this
    // after show().
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().contains(QLatin1Char('[')))
            buttons << b;
    // findChildren() does not sort by place, and buttons may lie in different panels, so their
    // left edges are compared in the coordinates of the whole window.
    std::sort(buttons.begin(), buttons.end(),
              [&](QAbstractButton* a, QAbstractButton* b) { return a->mapTo(&w, QPoint()).x() < b->mapTo(&w, QPoint()).x(); });
    QStringList out;
    for (QAbstractButton* b : buttons)
        out << b->text();
    return out;
}

// The child's top left corner in the window's coordinates; mapTo() requires the window to be an
// ancestor of the child.
QPoint At(QWidget* child, QWidget* window) { return child->mapTo(window, QPoint()); }

void Exec(const QString& sql) { QVERIFY2(ExecSQL(kDataBaseAlias, sql), qPrintable(sql)); }

} // namespace

// Each test works on its own seeded database, opens one window or a window with its edit window,
// saves the picture and then compares captions and places. The forms are locals of the tests, so
// they are gone before cleanup() drops the database.
class TestPropertyScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        SessionIsAdmin = true;
        // Two projects, of which the first has a building with two floors. A child's id is its
        // parent's id plus three digits: 001, 001001, 001001001. The tests below read these names,
        // and the area 80, back from the windows.
        Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE, "
                            "SUM_INSIDE_AREA) VALUES ('001', 'G001', '晴川花园', 1, '项目', 80), "
                            "('002', 'G001', '滨江苑', 2, '项目', 0), "
                            "('001001', '001', '1号楼', 1, '楼宇', 0), ('001001001', '001001', '一层', 1, '楼层', 0), "
                            "('001001002', '001001', '二层', 2, '楼层', 0)"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR) "
                            "VALUES ('S1', '未售', '初始状态', 'clLime'), ('S2', '已售', '完成状态', 'clRed')"));
        // Rooms 1 to 9 lie on the first floor as 101 to 109, rooms 10 and 11 on the second as 210
        // and 211. Each third room, such as 103, has status S2. Nine rooms are more than one row
        // of the picker's grid holds, which roomPicker() relies on. The marker %2 stands twice in
        // the statement and one arg() fills both.
        for (int i = 1; i <= 11; ++i)
            Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                                "HOUSE_ORDER_ID, ROOM_STATUS_ID) VALUES ('R%1', '%2', '%3', '晴川花园1号楼', '%2', '%4')")
                     .arg(i)
                     .arg(i <= 9 ? QStringLiteral("001001001") : QStringLiteral("001001002"))
                     .arg(i <= 9 ? 100 + i : 200 + i)
                     .arg(i % 3 ? QStringLiteral("S1") : QStringLiteral("S2")));
    }
    void cleanup() { m_db.reset(); }

    void regionEditor()
    {
        TScopedMessageRecorder rec;
        // The form keeps a plain pointer to this query, so the query is declared first and
        // outlives the form.
        TQZQuery query;
        TQZUpdateSQL update;
        query.StoreTableName(kRegionTable);
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        TInsertDataArray inserts = RegionInsertData(QStringLiteral("001"));
        query.SetInsertData(inserts);
        query.SetSQL(QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '001'"));
        query.OpenData();
        auto f = MakeForm<TRegionEditForm>(nullptr);
        // Rights, query and mode are given before show(); the title and Label1 checked below are
        // those of a project.
        f->Rights.Add = true;
        f->RegionQuery = &query;
        f->IsEdit = true;
        f->IsProject = true;
        f->show();
        // The formatted text is there for the picture: no save command is clicked, so it is not
        // stored.
        f->Editor->setHtml(QStringLiteral("<p><b style=\"color:#ff0000\">交通便利</b>，临江。</p>"));
        Save(*f, QStringLiteral("region-edit"));
        QCOMPARE(f->windowTitle(), QStringLiteral("房产项目资料录入编辑窗口"));
        QCOMPARE(f->size(), QSize(752, 330));
        // The list has no [F7], since this window offers no delete.
        QCOMPARE(Commands(*f), (QStringList{"新增[F5]", "编辑[F6]", "保存[F8]", "取消[F9]", "关闭[F12]"}));
        QCOMPARE(f->Label1->text(), QStringLiteral("房产项目"));
        QCOMPARE(f->QZDBEdit3->text(), QStringLiteral("晴川花园"));
        QCOMPARE(f->QZDBEdit7->text(), QStringLiteral("80"));
        // the figures above, the tool bar and the description below them, the commands at the bottom
        QVERIFY(At(f->Panel4, f.get()).y() < At(f->StandardToolBar, f.get()).y());
        QVERIFY(At(f->StandardToolBar, f.get()).y() < At(f->Editor, f.get()).y());
        // The editor's bottom edge may touch the command panel but not overlap it: an editor at
        // 100 with height 150 allows a panel from 250 on.
        QVERIFY(At(f->Editor, f.get()).y() + f->Editor->height() <= At(f->Panel2, f.get()).y());
        QVERIFY(!f->Editor->isReadOnly());
        QCOMPARE(f->BoldButton->toolTip(), QStringLiteral("粗体"));
        QCOMPARE(f->Button_Font->toolTip(), QStringLiteral("设置字体及字体颜色"));
    }

    // Set up like regionEditor(), but on a floor's row, with IsFloor in place of IsProject and
    // without insert data.
    void floorEditor()
    {
        TQZQuery query;
        TQZUpdateSQL update;
        query.StoreTableName(kRegionTable);
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        query.SetSQL(QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '001001001'"));
        query.OpenData();
        auto f = MakeForm<TEditFloorForm>(nullptr);
        f->Rights.Add = true;
        f->RegionQuery = &query;
        f->IsEdit = true;
        f->IsFloor = true;
        f->show();
        Save(*f, QStringLiteral("floor-edit"));
        QCOMPARE(f->windowTitle(), QStringLiteral("楼层资料录入编辑窗口"));
        QCOMPARE(f->size(), QSize(432, 149));
        QCOMPARE(f->Label1->text(), QStringLiteral("楼层"));
        QCOMPARE(f->QZDBEdit3->text(), QStringLiteral("一层"));
        // The add command reads "增加" here and "新增" in the region window.
        QCOMPARE(Commands(*f), (QStringList{"增加[F5]", "编辑[F6]", "保存[F8]", "取消[F9]", "关闭[F12]"}));
    }

    void pictureWindows()
    {
        // Items without bodies are enough, as no picture is viewed in this test.
        Exec(QStringLiteral("INSERT INTO QZ_REGION_MASTER_PICTURE_TABLE (REGION_RECORD_ID, PICTURE_RECORD_ID, "
                            "PICTURE_TITLE_NAME, PICTURE_ORDER, NOTE, CREATE_NAME) VALUES "
                            "('001', 'A240305101010', '总平面图.jpg', 1, '售楼处提供', '张三'), "
                            "('001', 'A240305101011', '效果图.jpeg', 2, '', '张三')"));
        auto list = MakeForm<TSelectRegionPictureForm>(nullptr);
        list->RegionRecordID = QStringLiteral("001");
        list->TitleText = QStringLiteral("晴川花园");
        list->Rights.Add = true;
        list->show();
        Save(*list, QStringLiteral("region-pictures"));
        QCOMPARE(list->windowTitle(), QStringLiteral("房产图片保存浏览窗口"));
        QCOMPARE(list->size(), QSize(790, 450));
        QCOMPARE(list->Label24->text(), QStringLiteral("晴川花园"));
        QVERIFY(At(list->Label24, list.get()).y() < At(list->DBGrid, list.get()).y());
        QCOMPARE(Commands(*list),
                 (QStringList{"新增[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "关闭[F12]"}));
        // This button has no key in its caption, so Commands() passes over it and it is checked by
        // itself.
        QVERIFY(list->button_find->isVisible());
        QCOMPARE(list->button_find->text(), QStringLiteral("浏览图片"));
        QStringList titles;
        // Hidden columns are skipped, so the check covers the headings a user sees. The first
        // three are fixed; others may follow them.
        for (int c = 0; c < list->DBGrid->model()->columnCount(); ++c)
            if (!list->DBGrid->isColumnHidden(c))
                titles << list->DBGrid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles.mid(0, 3), (QStringList{"序号", "图片名称", "备注"}));

        // The edit window works on the list's own query and so shows its current row, the first
        // picture. Declared after the list, it is also destroyed before it.
        TQZFormPtr<TQZAttachmentEditForm> edit = MakeForm<TEditRegionPictureForm>(list.get());
        edit->EditQuery = list->Query;
        edit->TitleText = list->TitleText;
        edit->Rights.Add = true;
        edit->show();
        Save(*edit, QStringLiteral("region-picture-edit"));
        QCOMPARE(edit->windowTitle(), QStringLiteral("房产图片保存窗口"));
        QCOMPARE(edit->y(), 50);
        QCOMPARE(edit->QZDBComboEdit1->text(), QStringLiteral("总平面图.jpg"));
        QCOMPARE(edit->QZDBComboEdit1->ButtonHint(), QStringLiteral("电子文件选择"));
        QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("图片名称"));
    }

    void roomPicker()
    {
        TSelectRegionRoomForm picker;
        // The runner takes the place of the modal loop: RunModal() calls this function, which
        // shows the dialog, acts as the user and returns the modal result. The picker lives on the
        // stack, so its widgets can still be checked after RunModal() returns.
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            for (QTreeWidgetItemIterator it(picker.QZTreeView); *it; ++it)
                (*it)->setExpanded(true);
            // Choosing the building fills the grid with its floors and their rooms.
            picker.QZTreeView->setCurrentItem(picker.QZTreeView->NodeByID(QStringLiteral("001001")));
            // Stands for the mouse entering column 3 of row 0, the cell of room 103, whose number
            // RoomButton then shows.
            picker.QZStrGrid1MouseEnterCell(3, 0);
            Save(d, QStringLiteral("room-picker"));
            return int(mrCancel);
        });
        RunModal(picker);
        QCOMPARE(picker.windowTitle(), QStringLiteral("房产地址选择窗口"));
        QCOMPARE(picker.Panel2->width(), 210);
        QVERIFY(At(picker.Panel2, &picker).x() < At(picker.QZStrGrid1, &picker).x());
        // Cells are addressed by column, then row. Row 0 holds the floor's name and rooms 101 to
        // 107; room 108 wraps to column 0 of row 1, and the second floor starts in row 2.
        QCOMPARE(picker.QZStrGrid1->ColCount(), 8);
        QCOMPARE(picker.QZStrGrid1->Cells(0, 0), QStringLiteral("一层"));
        QCOMPARE(picker.QZStrGrid1->Cells(2, 0), QStringLiteral("102"));
        QCOMPARE(picker.QZStrGrid1->Cells(0, 1), QStringLiteral("108"));
        QCOMPARE(picker.QZStrGrid1->Cells(0, 2), QStringLiteral("二层"));
        QCOMPARE(picker.RoomButton->Caption(), QStringLiteral("103"));
        QCOMPARE(picker.Button_Close->text(), QStringLiteral("关闭"));
    }

    void projectPicker()
    {
        TSelectRegionNameRootForm picker;
        QStringList shown;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            // ProjectNode() gives null past the last project, which ends the loop.
            for (int i = 0; picker.ProjectNode(i); ++i)
                shown << picker.ProjectNode(i)->text(0);
            Save(d, QStringLiteral("project-picker"));
            return int(mrCancel);
        });
        RunModal(picker);
        QCOMPARE(picker.windowTitle(), QStringLiteral("房产项目选择窗口"));
        // Projects alone, in their stored order; the building and its floors do not appear.
        QCOMPARE(shown, (QStringList{"晴川花园", "滨江苑"}));
        QCOMPARE(picker.height(), 372);
        // The height is fixed, while the width may lie anywhere from 330 to 372.
        QVERIFY(picker.width() >= 330 && picker.width() <= 372);
        QCOMPARE(picker.Button_ok->text(), QStringLiteral("确定"));
        QVERIFY(At(picker.QZTreeView, &picker).y() < At(picker.Panel1, &picker).y());
    }
};

// The macro creates the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPropertyScreens)
#include "tst_propertyscreens.moc"
