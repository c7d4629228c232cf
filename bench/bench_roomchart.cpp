// The room picker's chart of a building with 20,000 rooms on 200 floors
// (choosing the node in the picker's tree: the children, the rooms, the
// layout and the grid's cells), against the same rows read with a plain
// QSqlQuery into a QTableWidget of eight columns. Prints the ratio; never
// fails. Runs on SQLite (a temporary file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeViewUnit.h"
#include "SelectRegionRoomFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFloors = 200;
constexpr int kRoomsPerFloor = 100;
// The floors' ids start with this id, and the plain query relies on that. It has the six
// characters written out in its text, so both must change together.
const QString kBuilding = QStringLiteral("001001");

std::unique_ptr<TQZDatabase> g_db;
// Best times in milliseconds, taken with timers inside the loops. They stay 0 if their benchmark
// does not run, which main() tests before it divides.
double g_ours = 0, g_plain = 0;
int g_cells = 0, g_items = 0;

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("BEGIN"));
    BenchExec(q, QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR) VALUES "
                           "('S1', '未售', '初始状态', 'clLime'), ('S2', '已售', '完成状态', 'clRed'), "
                           "('S3', '预留', '中间状态', '$0000FFFF')"));
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                           "('001', 'G001', '晴川花园', 1), ('001001', '001', '1号楼', 1)"));
    q.prepare(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES (?, ?, ?, ?)"));
    // Floor 7 gets the id 001001007 with the building as its parent. ORDER_ID is the plain floor
    // number.
    for (int f = 1; f <= kFloors; ++f) {
        q.addBindValue(kBuilding + QStringLiteral("%1").arg(f, 3, 10, QLatin1Char('0')));
        q.addBindValue(kBuilding);
        q.addBindValue(QStringLiteral("%1层").arg(f));
        q.addBindValue(f);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID, "
                             "CLIENT_NAME, ROOM_STATUS_ID) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int f = 1; f <= kFloors; ++f)
        for (int r = 1; r <= kRoomsPerFloor; ++r) {
            const QString floor = QStringLiteral("%1").arg(f, 3, 10, QLatin1Char('0'));
            // The floor and the room are padded to three digits each, so room 5 on floor 7 is
            // O007005.
            q.addBindValue(QStringLiteral("O%1%2").arg(floor).arg(r, 3, 10, QLatin1Char('0')));
            q.addBindValue(kBuilding + floor);
            // The floor is not padded and the room has at least two digits: 705 for room 5 on
            // floor 7, 7100 for its room 100. Floor 71 starts at 7101, so the numbers stay unique.
            q.addBindValue(QStringLiteral("%1%2").arg(f).arg(r, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("晴川花园1号楼%1层").arg(f));
            q.addBindValue(QStringLiteral("001001") + floor);
            // The remainder of r by 3 sets both the client and the status: room 3 has a client and
            // S1, room 4 has none and S2, room 5 has none and S3. The chart thus mixes all three
            // status colours on each floor.
            q.addBindValue(r % 3 ? QString() : QStringLiteral("客户%1").arg(r));
            q.addBindValue(QStringLiteral("S%1").arg(1 + r % 3));
            q.exec();
        }
    BenchExec(q, QStringLiteral("COMMIT"));
}


void BM_PickerChart(benchmark::State& state)
{
    // Set before the picker is constructed, so that the form finds it in place from the start.
    SessionIsAdmin = true;
    TSelectRegionRoomForm picker;
    picker.show();
    picker.QZTreeView->NodeByID(QStringLiteral("001"))->setExpanded(true);
    QTreeWidgetItem* building = picker.QZTreeView->NodeByID(kBuilding);
    for (auto _ : state) {
        // Selecting the item that is already current signals no change, so the building could not
        // be charted again without leaving it first. This step comes before the timer starts and
        // is not part of the figure.
        picker.QZTreeView->setCurrentItem(picker.QZTreeView->RootNode); // the top node's chart is empty
        QElapsedTimer t;
        t.start();
        picker.QZTreeView->setCurrentItem(building);
        // Stopped as soon as the selection returns, so it covers the work done directly in
        // response to it. Nanoseconds divided by 1e6 give milliseconds: 2,500,000 ns are 2.5 ms.
        KeepBest(g_ours, t.nsecsElapsed() / 1e6);
        g_cells = int(picker.Cells().size());
    }
}

void BM_PlainTable(benchmark::State& state)
{
    for (auto _ : state) {
        QTableWidget table;
        table.setColumnCount(8);
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_db->Handle());
        // Must be set before exec(). The rows are read once from first to last, so the query need
        // not keep those it has passed.
        q.setForwardOnly(true);
        // Comparing the first six characters finds the rooms of all the building's floors:
        // 001001007 is cut to 001001.
        q.exec(QStringLiteral("SELECT B.ROOM_RECORD_ID, B.REGION_RECORD_ID, B.ROOM_ID, B.HOUSE_ADD, B.CLIENT_NAME, "
                              "B.ROOM_STATUS_ID FROM QZ_ROOM_TABLE B WHERE SUBSTR(B.REGION_RECORD_ID,1,6) = '001001' "
                              "ORDER BY B.HOUSE_ORDER_ID, B.ROOM_ID"));
        int n = 0;
        while (q.next()) {
            // A row is added just before its first cell is set, since setItem() needs the row to
            // exist. Item 19 goes to row 2, column 3, and 20,000 rooms fill 2,500 rows. The table
            // takes ownership of the items.
            if (n % 8 == 0)
                table.setRowCount(n / 8 + 1);
            table.setItem(n / 8, n % 8, new QTableWidgetItem(q.value(2).toString()));
            ++n;
        }
        KeepBest(g_plain, t.nsecsElapsed() / 1e6);
        g_items = n;
    }
}

} // namespace

BENCHMARK(BM_PickerChart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainTable)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Comes before the benchmarks, because the picker's run sets SessionIsAdmin itself afterwards.
    InitSessionValues();
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio is built from the loops' own timers, not from the library's times, which also
    // include the step back to the top node. Without a plain time it is shown as 0.
    std::printf("\nchart of %d rooms on %d floors (%d cells): picker %.1f ms, QSqlQuery into QTableWidget (%d items) "
                "%.1f ms, ratio %.2f\n",
                kFloors * kRoomsPerFloor, kFloors, g_cells, g_ours, g_items, g_plain, g_plain > 0 ? g_ours / g_plain : 0.0);
    if (g_plain > 0)
        PrintFigure("bench_roomchart picker chart (SQLite)", g_ours / g_plain, 2);
    // Closed and released while the temporary directory still exists; the global would otherwise
    // outlive it.
    g_db->Close();
    g_db.reset();
    return 0;
}
