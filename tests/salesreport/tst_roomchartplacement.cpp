// Where the sales-control chart puts its rooms: each source (the node's own
// rooms, then each child's sub-tree) from column 0 of a new row, a child
// without rooms leaving one blank row, the grid at least 100 rows and at most
// 10,001; and how many columns fit a grid.
#include "SellRoomPictureFormUnit.h"

#include <QtTest>

namespace {

// The rooms of each used row, as "rooms@row"; rows not listed hold none.
QStringList RowsUsed(const TChartPlacement& p)
{
    // QMap keeps its keys sorted, so the output lists rows from top to bottom whatever order the
    // cells came in.
    QMap<int, int> perRow;
    int lastCol = -1, lastRow = -1;
    // QCOMPARE leaves its function with a plain return, which a function returning QStringList
    // can't compile, so each check sits in a void lambda called on the spot. A failed check marks
    // the test failed but the loop goes on. Since lastRow starts at -1, the first cell must be in
    // column 0.
    for (const auto& [row, col] : p.Cells) {
        // rooms run left to right, top to bottom, without gaps within a row
        if (row == lastRow)
            [&] { QCOMPARE(col, lastCol + 1); }();
        else
            [&] { QCOMPARE(col, 0); }();
        lastRow = row;
        lastCol = col;
        ++perRow[row];
    }
    QStringList out;
    for (auto it = perRow.cbegin(); it != perRow.cend(); ++it)
        out << QStringLiteral("%1@%2").arg(it.value()).arg(it.key());
    return out;
}

} // namespace

class TestRoomChartPlacement : public QObject {
    Q_OBJECT
private slots:
    void placement_data()
    {
        QTest::addColumn<std::vector<int>>("sources");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("placed");
        // Nine columns: the node's own 0 rooms take no row, 5 go to row 0, the empty child uses up
        // row 1, and 12 split into 9 on row 2 and 3 on row 3.
        QTest::newRow("no own rooms, children of 5, 0 and 12: the empty child leaves row 1 blank")
            << std::vector<int>{0, 5, 0, 12} << 9 << QStringList{"5@0", "9@2", "3@3"} << 100 << 17;
        QTest::newRow("own rooms first, then each child on a new row")
            << std::vector<int>{3, 4} << 9 << QStringList{"3@0", "4@1"} << 100 << 7;
        QTest::newRow("a child filling its row exactly: the next starts on the next row, no blank row")
            << std::vector<int>{0, 9, 2} << 9 << QStringList{"9@0", "2@1"} << 100 << 11;
        QTest::newRow("the first child empty: row 0 stays blank")
            << std::vector<int>{0, 0, 2} << 9 << QStringList{"2@1"} << 100 << 2;
        // 950 / 9 is 105 full rows and 5 rooms more, so 106 rows. An empty row list here means the
        // per-row check is skipped.
        QTest::newRow("950 rooms in one source: rows 0 to 105")
            << std::vector<int>{950} << 9 << QStringList() << 106 << 950;
        QTest::newRow("the root: no source, 100 blank rows") << std::vector<int>{} << 9 << QStringList() << 100 << 0;
        QTest::newRow("no rooms anywhere (a find that matches none): blank")
            << std::vector<int>{0} << 9 << QStringList() << 100 << 0;
        // 891 rooms fill exactly 99 rows (0 to 98); the two empty children then take rows 99 and
        // 100, which lifts the count to 101.
        QTest::newRow("blank rows of empty children past row 99 count")
            << std::vector<int>{0, 891, 0, 0} << 9 << QStringList() << 101 << 891;
        QTest::newRow("one column") << std::vector<int>{2, 1} << 1 << QStringList{"1@0", "1@1", "1@2"} << 100 << 3;
        QTest::newRow("a count below 1 is one column") << std::vector<int>{2} << 0 << QStringList{"1@0", "1@1"} << 100 << 2;
        // 10,001 rows of 9 columns hold 90,009 rooms; the rest of the first source and the 5 rooms
        // of the second are not placed.
        QTest::newRow("the fill ends after row 10000")
            << std::vector<int>{100000, 5} << 9 << QStringList() << 10001 << 90009;
    }
    void placement()
    {
        QFETCH(std::vector<int>, sources);
        QFETCH(int, columns);
        QFETCH(QStringList, rows);
        QFETCH(int, rowCount);
        QFETCH(int, placed);
        const TChartPlacement p = PlaceChartRooms(sources, columns);
        // Rows without a list, either large or without rooms, are checked by their counts alone.
        if (!rows.isEmpty())
            QCOMPARE(RowsUsed(p), rows);
        QCOMPARE(p.RowCount, rowCount);
        QCOMPARE(int(p.Cells.size()), placed);
        // back() needs a non-empty list. RowsUsed() expects cells in row order, so the last cell
        // stands for the lowest row used.
        if (!p.Cells.empty())
            QVERIFY(p.Cells.back().first < p.RowCount);
    }

    void columnsThatFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<int>("columns");
        // Whole columns count: 840 / 84 is 10, 839 / 84 drops to 9, and 882 / 84 is 10.5, so 10. A
        // result of 0 is raised to 1.
        QTest::newRow("an exact fit keeps its last column") << 840 << 84 << 10;
        QTest::newRow("a part column does not count") << 839 << 84 << 9;
        QTest::newRow("half a column more") << 882 << 84 << 10;
        QTest::newRow("narrower than one cell: one") << 50 << 84 << 1;
        QTest::newRow("no width yet: one") << 0 << 84 << 1;
    }
    void columnsThatFit()
    {
        QFETCH(int, width);
        QFETCH(int, columnWidth);
        QFETCH(int, columns);
        QCOMPARE(ChartColumnsThatFit(width, columnWidth), columns);
    }
};

QTEST_APPLESS_MAIN(TestRoomChartPlacement)
#include "tst_roomchartplacement.moc"
