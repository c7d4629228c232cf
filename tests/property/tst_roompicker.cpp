// QZ_DB_TEST: the room picker's chart as a table of blocks (headings,
// wrapping, empty floors, many children, the last row), the user's
// room-status rule on the chart's rooms, and the picker driven as a user
// does: the top node, a building, hovering, picking and the find routine.
#include "QZColorUnit.h"
#include "QZDataBaseUnit.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestEstate.h"
#include "QZTestSession.h"
#include "QZTreeViewUnit.h"
#include "SelectRegionRoomFormUnit.h"

#include <QtTest>

namespace {

// A block of n rooms named 1 … n; the heading is the block's name.
TChartBlock Block(const QString& name, int rooms, bool own = false)
{
    // The region ID and the name are the same text, and room captions are plain numbers without
    // blanks, which Rows relies on when it counts columns. Block("C1", 2) gives rooms 1 and 2 with
    // record IDs C1-1 and C1-2.
    TChartBlock b;
    b.RegionID = name;
    b.Name = name;
    b.NodeOwn = own;
    for (int i = 1; i <= rooms; ++i) {
        TChartRoom r;
        r.RoomID = QString::number(i);
        // The record ID must not be empty: chartLayout tells room cells from headings by it.
        r.RoomRecordID = name + QLatin1Char('-') + r.RoomID;
        b.Rooms.push_back(r);
    }
    return b;
}

// The chart's rows as texts: the captions of each row, blank-separated.
QStringList Rows(const TRoomChart& chart)
{
    QStringList rows;
    for (const TRoomCell& c : chart.Cells) {
        // Rows the chart skips, such as an empty floor's, become empty strings, so the list index
        // stays equal to the chart row.
        while (rows.size() <= c.Row)
            rows << QString();
        // The expected column is the number of captions already in the row, found from its blanks:
        // after "C1 1 2" the next cell must be in column 3. A gap, an overlap or cells out of
        // left-to-right order return the error text instead of the rows, which then fails the
        // caller's comparison.
        if (c.Col != (rows[c.Row].isEmpty() ? 0 : rows[c.Row].count(QLatin1Char(' ')) + 1))
            return {QStringLiteral("cell out of place at %1,%2").arg(c.Row).arg(c.Col)};
        rows[c.Row] += (rows[c.Row].isEmpty() ? QString() : QStringLiteral(" ")) + c.Caption;
    }
    return rows;
}

// QVERIFY2 returns from this helper alone. A failed statement marks the test as failed, but the
// calling test function runs on.
void Exec(const QString& sql, const QVariantList& params = {}) { QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql)); }


void Room(const QString& record, const QString& region, const QString& room, const QString& status,
          const QString& order)
{
    // The house address is the same for every room, and the client name is derived from the room
    // number: 102 belongs to 客102.
    AddRow(QStringLiteral("QZ_ROOM_TABLE"), {{"ROOM_RECORD_ID", record}, {"REGION_RECORD_ID", region}, {"ROOM_ID", room},
                                             {"HOUSE_ADD", QStringLiteral("甲1号楼")}, {"HOUSE_ORDER_ID", order},
                                             {"CLIENT_NAME", QStringLiteral("客") + room}, {"ROOM_STATUS_ID", status}});
}


} // namespace

// QtTest calls init and cleanup around every test function and every data row, so no rows carry
// over between them. Tests that need regions and rooms call Fixture themselves.
class TestRoomPicker : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // Project 甲, building 1号楼 with 一层 (four rooms), an empty 二层 and
    // 三层 (two rooms), in three statuses.
    void Fixture()
    {
        // The three colours cover the forms a status can hold: a name, a number with a dollar
        // sign, and none.
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR) "
                            "VALUES ('S1', '未售', '初始状态', 'clRed'), ('S2', '已售', '完成状态', '$00FF0000'), "
                            "('S3', '预留', '中间状态', '')"));
        // The arguments are the region's ID, its parent's ID, its name and its order among its
        // siblings. G001 is the tree's top node, which pickingARoom finds selected at the start.
        AddRegion(QStringLiteral("001"), QStringLiteral("G001"), QStringLiteral("甲"), 1);
        AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("1号楼"), 1);
        AddRegion(QStringLiteral("001001001"), QStringLiteral("001001"), QStringLiteral("一层"), 1);
        AddRegion(QStringLiteral("001001002"), QStringLiteral("001001"), QStringLiteral("二层"), 2);
        AddRegion(QStringLiteral("001001003"), QStringLiteral("001001"), QStringLiteral("三层"), 3);
        const QString f1 = QStringLiteral("001001001"), f3 = QStringLiteral("001001003");
        // Room 104 goes in before 101, so the expected row 101 102 103 104 can't come from
        // insertion order.
        Room(QStringLiteral("R4"), f1, QStringLiteral("104"), QStringLiteral("S1"), QStringLiteral("001001001"));
        Room(QStringLiteral("R1"), f1, QStringLiteral("101"), QStringLiteral("S1"), QStringLiteral("001001001"));
        Room(QStringLiteral("R2"), f1, QStringLiteral("102"), QStringLiteral("S2"), QStringLiteral("001001001"));
        Room(QStringLiteral("R3"), f1, QStringLiteral("103"), QStringLiteral("S3"), QStringLiteral("001001001"));
        Room(QStringLiteral("R5"), f3, QStringLiteral("301"), QStringLiteral("S2"), QStringLiteral("001001003"));
        // S9 has no row in the status table. This room tests both the colour of an unknown status
        // and its exclusion by the rights rule.
        Room(QStringLiteral("R6"), f3, QStringLiteral("302"), QStringLiteral("S9"), QStringLiteral("001001003"));
        // U1 is permitted S1 and S2, which leaves R1, R2, R4 and R5; R3 (S3) and R6 (S9) fall out.
        Exec(QStringLiteral("INSERT INTO SYS_USER_STATUS_RIGHT_TABLE (USE_ID, ROOM_STATUS_ID) VALUES ('U1', 'S1'), ('U1', 'S2')"));
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshSessionDb();
        SessionCompanyName = QStringLiteral("晴川置业");
    }
    void cleanup() { m_db.reset(); }

    void chartLayout_data()
    {
        QTest::addColumn<int>("ownRooms");
        QTest::addColumn<QList<int>>("childRooms");
        QTest::addColumn<QStringList>("rows");
        // The node's own block has no rooms here and takes no row, so C1 starts at row 0.
        QTest::newRow("two floors of four") << 0 << QList<int>{4, 4}
                                            << QStringList{"C1 1 2 3 4", "C2 1 2 3 4"};
        // With eight columns the heading leaves space for seven rooms. Rooms 8 to 10 continue in
        // column 0 of the next row, with no heading repeated.
        QTest::newRow("ten rooms on one floor") << 0 << QList<int>{10} << QStringList{"C1 1 2 3 4 5 6 7", "8 9 10"};
        // Unlike an empty own block, an empty child block keeps its row, but without a heading.
        QTest::newRow("an empty middle floor") << 0 << QList<int>{2, 0, 2} << QStringList{"C1 1 2", "", "C3 1 2"};
        QTest::newRow("own rooms first") << 3 << QList<int>{2} << QStringList{"N 1 2 3", "C1 1 2"};
        // The heading and seven rooms fill the eight columns exactly. The next block must follow
        // directly, without a blank row from wrapping too early.
        QTest::newRow("own rooms filling the row") << 7 << QList<int>{1} << QStringList{"N 1 2 3 4 5 6 7", "C1 1"};
        QTest::newRow("nothing") << 0 << QList<int>{} << QStringList{};
    }
    void chartLayout()
    {
        QFETCH(int, ownRooms);
        QFETCH(QList<int>, childRooms);
        QFETCH(QStringList, rows);
        // The node's own block comes first even when it has no rooms, as the layout treats it
        // differently from the children.
        std::vector<TChartBlock> blocks{Block(QStringLiteral("N"), ownRooms, true)};
        for (int i = 0; i < childRooms.size(); ++i)
            blocks.push_back(Block(QStringLiteral("C%1").arg(i + 1), childRooms.at(i)));
        const TRoomChart chart = LayoutRoomChart(blocks, 8, false);
        QCOMPARE(Rows(chart), rows);
        // None of the data rows needs more than three chart rows, so the count stays at its
        // minimum, even for a chart without cells.
        QCOMPARE(chart.RowCount, kChartMinRows);
        for (const TRoomCell& c : chart.Cells) {
            QCOMPARE(c.Kind, c.RoomRecordID.isEmpty() ? 0 : 1);
            QCOMPARE(c.NotSelectable, c.Kind == 0);
            QCOMPARE(c.Color, c.Kind == 0 ? kChartHeading : kChartBackground);
        }
    }

    void chartGrowsWithItsRows()
    {
        // a node with 150 child blocks is drawn whole, one heading a row
        std::vector<TChartBlock> blocks{Block(QStringLiteral("N"), 0, true)};
        for (int i = 1; i <= 150; ++i)
            blocks.push_back(Block(QStringLiteral("C%1").arg(i), 1));
        TRoomChart chart = LayoutRoomChart(blocks, 8, true);
        // Each of the 150 children gives a heading and one room, hence 300 cells in rows 0 to 149.
        // The empty own block adds nothing.
        QCOMPARE(chart.Cells.size(), 300);
        QCOMPARE(chart.RowCount, 150);
        QCOMPARE(chart.Cells.last().Row, 149);
        QVERIFY(!chart.Cells.first().NotSelectable); // region picks allowed
        // the walk ends at the last row
        chart = LayoutRoomChart({Block(QStringLiteral("N"), 0, true), Block(QStringLiteral("C1"), 8 * 10005)}, 8, false);
        // One heading and 80040 rooms make 80041 cells, which at eight a row would need 10006
        // rows. The layout drops what lies beyond the last permitted row instead of growing
        // further.
        QCOMPARE(chart.Cells.last().Row, kChartLastRow);
        QCOMPARE(chart.RowCount, kChartLastRow + 1);
    }

    void cellColoursAndColumns()
    {
        // Set first, because a blank status colour falls back to the form colour, while an
        // unreadable one gives the chart background.
        SessionFormColor = 0xF1FAFE;
        QCOMPARE(RoomCellColor(QStringLiteral("clRed")), clRed);
        QCOMPARE(RoomCellColor(QStringLiteral("$00FF0000")), TColor(0x00FF0000));
        QCOMPARE(RoomCellColor(QStringLiteral(" ")), TColor(0xF1FAFE));
        QCOMPARE(RoomCellColor(QStringLiteral("玫瑰红")), kChartBackground);
        QCOMPARE(ChartColumnCount(702), 8);
        QCOMPARE(ChartColumnCount(83 * 9), 8);  // 8.5 goes to the even 8
        QCOMPARE(ChartColumnCount(83 * 10), 10); // 9.5 goes to the even 10
        // A width too small for even one column still gives one, so the chart is not left without
        // columns.
        QCOMPARE(ChartColumnCount(10), 1);
    }

    void statusRights_data()
    {
        QTest::addColumn<QString>("switchValue");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("managementRight"); // of the browser's program
        QTest::addColumn<bool>("ownRows");
        QTest::addColumn<QStringList>("rooms");
        const QStringList all{"R1", "R2", "R3", "R4", "R5", "R6"};
        QTest::newRow("switch off") << "否" << false << false << true << all;
        QTest::newRow("switch on") << "是" << false << false << true << QStringList{"R1", "R2", "R4", "R5"};
        // With the switch on, having no rights rows means no rooms at all, not an unrestricted
        // list.
        QTest::newRow("switch on, nothing permitted") << "是" << false << false << false << QStringList{};
        QTest::newRow("administrator") << "是" << true << false << false << all;
        QTest::newRow("management right") << "是" << false << true << false << all;
    }
    void statusRights()
    {
        QFETCH(QString, switchValue);
        QFETCH(bool, admin);
        QFETCH(bool, managementRight);
        QFETCH(bool, ownRows);
        QFETCH(QStringList, rooms);
        Fixture();
        if (!ownRows)
            Exec(QStringLiteral("DELETE FROM SYS_USER_STATUS_RIGHT_TABLE"));
        // The switch, the rights rows and the administrator flag must be in place before the
        // filter is built below, since none of them is passed to it as an argument.
        SaveAutoID(kIdStatusRights, switchValue);
        Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                            "VALUES ('U1', '张三', 'x', '否', '有效')"));
        // The program's IDs are looked up by its name, so the test holds no fixed ID. If the name
        // were not found, nothing would be inserted and the management right row would fail.
        if (managementRight)
            Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, CURRENCY_RIGHT) SELECT 'U1', "
                                "COMPOSE_ID, PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = '房产和客户资料录入编辑'"));
        SessionIsAdmin = admin;
        const TRoomStatusFilter filter = UserRoomStatusFilter(BrowserManagementRight());
        // The flag is read after the filter has been built. It must be true just for the two rows
        // where the switch is on and neither exemption applies.
        QCOMPARE(SessionStatusRights, switchValue == QStringLiteral("是") && !admin && !managementRight);
        QStringList shown;
        for (const TChartBlock& b : ReadRoomChartBlocks(QStringLiteral("001001"), QStringLiteral("1号楼"), filter))
            for (const TChartRoom& r : b.Rooms)
                shown << r.RoomRecordID;
        shown.sort();
        QCOMPARE(shown, rooms);
        // the same rule for a list that asks its rooms by itself
        QVariantList params;
        // Where fills params with the values its text binds, so it has to run before the query. An
        // empty text means no restriction, and the WHERE keyword is then left out.
        const QString where = filter.Where(QStringLiteral("B"), params);
        const QString count = GetSQLString(
            kDataBaseAlias,
            QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE B") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
            params);
        QCOMPARE(count.toInt(), int(rooms.size()));
    }

    void pickingARoom()
    {
        Fixture();
        SessionFormColor = 0xF1FAFE;
        // As administrator the user sees all six rooms, including those with statuses S3 and S9,
        // whose colours are checked below.
        SessionIsAdmin = true;
        TScopedMessageRecorder rec;
        TSelectRegionRoomForm picker;
        QStringList topRows, buildingRows;
        QPoint headingButton;
        bool headingButtonShown = false;
        QRect roomButton, roomCell;
        QString roomCaption;
        // The runner plays the user while the dialog is modal. It just collects values, because
        // QCOMPARE leaves by a plain return, which a lambda returning int can't use; the checks
        // follow after RunModal.
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            topRows = QStringList{picker.NodeID(), QString::number(picker.Cells().size()),
                                  QString::number(picker.QZStrGrid1->RowCount())};
            picker.QZTreeView->NodeByID(QStringLiteral("001"))->setExpanded(true);
            picker.QZTreeView->setCurrentItem(picker.QZTreeView->NodeByID(QStringLiteral("001001")));
            for (int r = 0; r < 3; ++r) {
                QStringList row;
                for (int c = 0; c < picker.QZStrGrid1->ColCount(); ++c)
                    if (!picker.QZStrGrid1->Cells(c, r).isEmpty())
                        row << picker.QZStrGrid1->Cells(c, r);
                buildingRows << row.join(QLatin1Char(' '));
            }
            picker.QZStrGrid1MouseEnterCell(0, 0); // a heading: no picking
            // Read at once, since hovering over the next cell moves the same button.
            headingButton = picker.RoomButton->pos();
            headingButtonShown = picker.RoomButton->isVisible();
            picker.QZStrGrid1MouseEnterCell(2, 0); // 102
            roomButton = picker.RoomButton->geometry();
            // CellRect is relative to the grid, so the grid's own position is added to compare it
            // with the button's geometry.
            roomCell = picker.QZStrGrid1->CellRect(2, 0).translated(picker.QZStrGrid1->pos());
            roomCaption = picker.RoomButton->Caption();
            QTest::mouseClick(picker.RoomButton, Qt::LeftButton);
            // If the click did not close the dialog, -1 comes back and the comparison with mrOk
            // fails.
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(picker), mrOk);
        QCOMPARE(topRows, (QStringList{"G001", "0", "100"})); // the top node's chart is empty
        QCOMPARE(buildingRows, (QStringList{"一层 101 102 103 104", "", "三层 301 302"}));
        QVERIFY(headingButtonShown);
        QCOMPARE(headingButton, QPoint(8000, 8000)); // out of sight
        QCOMPARE(roomButton.topLeft(), roomCell.topLeft());
        QCOMPARE(roomButton.size(), QSize(kChartCellWidth, kChartCellHeight));
        QCOMPARE(roomCaption, QStringLiteral("102"));
        QCOMPARE(picker.ChosenKind, 1);
        QCOMPARE(picker.ChosenRoomRecordID, QStringLiteral("R2"));
        // The region is the floor that holds the room, not the building selected in the tree.
        QCOMPARE(picker.ChosenRegionRecordID, QStringLiteral("001001001"));
        QCOMPARE(picker.ChosenClientName, QStringLiteral("客102"));
        // status colours: named, numbered, none (the form colour), unknown status (the form colour)
        QList<TColor> colours;
        // CellAt takes the row first, while Cells and QZStrGrid1MouseEnterCell take the column
        // first. Columns 1 to 4 of row 0 are rooms 101 to 104 with statuses S1, S2, S3 and S1.
        for (int c = 1; c <= 4; ++c)
            colours << picker.CellAt(0, c)->Color;
        QCOMPARE(colours, (QList<TColor>{clRed, 0x00FF0000, 0xF1FAFE, clRed}));
        QCOMPARE(picker.CellAt(2, 2)->Color, TColor(0xF1FAFE));
        QCOMPARE(picker.CellAt(0, 0)->Address, QStringLiteral("甲1号楼一层"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    void roomForAFindDialog()
    {
        Fixture();
        SessionIsAdmin = true;
        TSelectRegionRoomForm picker;
        bool pick = true;
        // The lambda runs anew for each PickRoomForFind call and reads pick by reference, so
        // changing it later makes the third call a cancel.
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            if (!pick)
                return int(mrCancel);
            picker.QZTreeView->NodeByID(QStringLiteral("001"))->setExpanded(true);
            picker.QZTreeView->setCurrentItem(picker.QZTreeView->NodeByID(QStringLiteral("001001")));
            picker.QZStrGrid1MouseEnterCell(1, 2); // 301
            picker.RoomButtonClick();
            return d.result();
        });
        QString text, condition;
        // The result is false when a room was picked and true when the dialog was cancelled.
        QVERIFY(!PickRoomForFind(picker, text, condition, QStringLiteral("B")));
        QCOMPARE(text, QStringLiteral("甲1号楼301"));
        QCOMPARE(condition, QStringLiteral("(B.ROOM_RECORD_ID = 'R5')"));
        // An empty alias must also drop the dot, or the condition would not be valid SQL.
        QVERIFY(!PickRoomForFind(picker, text, condition, QString()));
        QCOMPARE(condition, QStringLiteral("(ROOM_RECORD_ID = 'R5')"));
        pick = false;
        // A known text is put in beforehand to show that cancelling leaves the caller's text as it
        // was.
        text = QStringLiteral("前");
        QVERIFY(PickRoomForFind(picker, text, condition, QStringLiteral("B")));
        QCOMPARE(text, QStringLiteral("前"));
    }
};

// The Q_OBJECT class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestRoomPicker)
#include "tst_roompicker.moc"
