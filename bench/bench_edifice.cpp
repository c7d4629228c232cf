// The property browser's room list of the root over 100,000 rooms (the
// statement, the status and model lookups, the calculated position, the
// footer sums and count, the status colours of the painted rows), against a
// plain QTableView on a QSqlQueryModel with the same statement fetched to the
// end. Prints the ratio; never fails. Runs on SQLite (a temporary file) with
// the offscreen platform.
#include "QZBenchSupport.h"
#include "EdificeFormUnit.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZDialogUnit.h"
#include "QZListRoutinesUnit.h"

#include <QApplication>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kProjects = 2, kBuildings = 10, kFloors = 50, kRoomsPerFloor = 100;
// 2 * 10 * 50 * 100 = 100,000. Both benchmarks check their row count against this product, so the
// sizes above can change freely.
constexpr int kRooms = kProjects * kBuildings * kFloors * kRoomsPerFloor;
const QString kSelect = QStringLiteral("SELECT  B.* FROM QZ_ROOM_TABLE B  ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID");

std::unique_ptr<TQZDatabase> g_db;
// Borrowed from the form that main owns, and set only while that form lives; PlainView needs it as
// well, for the grid's size.
TEdificeForm* g_form = nullptr;

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    // One transaction around all the inserts: SQLite would otherwise commit each of the 100,000
    // rows by itself.
    BenchExec(q, QStringLiteral("BEGIN"));
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clLime' WHERE ROOM_STATUS = '待售'"));
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clYellow' WHERE ROOM_STATUS = '预售'"));
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clRed' WHERE ROOM_STATUS = '已售'"));
    // arg(m) fills both places of %1, giving M1 to M5, the keys that the rooms below pick with 1 +
    // n % 5.
    for (int m = 1; m <= 5; ++m)
        BenchExec(q, QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                               "VALUES ('M%1', '001', '户型%1')")
                    .arg(m));
    const char* const statuses[] = {"SS2007000001", "SS2007000002", "SS2007000003"};
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                             "HOUSE_ORDER_ID, ROOM_STATUS_ID, MODEL_RECORD_ID, BUILD_AREA, INSIDE_AREA, PUBLIC_AREA, "
                             "REAL_SELL_PRICE, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY, "
                             "CLIENT_NAME, SELL_AREA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Runs on through all four loops without a reset, which keeps ROOM_RECORD_ID unique across
    // buildings.
    int n = 0;
    for (int p = 1; p <= kProjects; ++p)
        for (int b = 1; b <= kBuildings; ++b)
            for (int f = 1; f <= kFloors; ++f)
                for (int r = 1; r <= kRoomsPerFloor; ++r, ++n) {
                    // Project 1, building 2, floor 3 gives 001002003. The padding makes the text
                    // order of HOUSE_ORDER_ID follow the numbers; unpadded, building 10 would sort
                    // before building 2.
                    const QString floor = PaddedId(p, 3) + PaddedId(b, 3) + PaddedId(f, 3);
                    q.addBindValue(QStringLiteral("O") + PaddedId(n, 8));
                    q.addBindValue(floor);
                    // Floor 3 runs from 301 to 400 and floor 4 starts at 401, so no number repeats
                    // within a building.
                    q.addBindValue(QString::number(f * 100 + r));
                    q.addBindValue(QStringLiteral("项目%1 %2号楼%3层").arg(p).arg(b).arg(f));
                    q.addBindValue(floor);
                    q.addBindValue(QString::fromLatin1(statuses[n % 3]));
                    q.addBindValue(QStringLiteral("M%1").arg(1 + n % 5));
                    // The areas add up: 80.5 inside + 17.6234 public = 98.1234.
                    q.addBindValue(QStringLiteral("98.1234"));
                    q.addBindValue(QStringLiteral("80.5"));
                    q.addBindValue(QStringLiteral("17.6234"));
                    q.addBindValue(QStringLiteral("8500.00"));
                    // The sums agree in each room: for r = 7, 300000.00 paid + 500007.50 owed =
                    // 800007.50.
                    q.addBindValue(QString::number(800000 + r) + QStringLiteral(".50"));
                    q.addBindValue(QString::number(800000 + r) + QStringLiteral(".50"));
                    q.addBindValue(QStringLiteral("300000.00"));
                    q.addBindValue(QString::number(500000 + r) + QStringLiteral(".50"));
                    // Every third room, the same ones that take the first status, has no client:
                    // Qt binds a null QString as NULL.
                    q.addBindValue(n % 3 ? QStringLiteral("客户%1").arg(n) : QString());
                    q.addBindValue(QStringLiteral("按建筑面积"));
                    // A failed insert is printed and the loading goes on; the missing room then
                    // shows up as a wrong count in the benchmarks.
                    if (!q.exec())
                        std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
                }
    BenchExec(q, QStringLiteral("COMMIT"));
}

void RoomList(benchmark::State& state)
{
    TQZNDBGrid* grid = g_form->DBGrid1;
    for (auto _ : state) {
        g_form->RoomListNode = QStringLiteral("G"); // read again, as after a find
        g_form->LoadRoomList();
        // grab() paints the grid at once, which puts the painting inside the measured time.
        const QImage shown = grid->grab().toImage(); // the painted rows in their colours, the footers
        benchmark::DoNotOptimize(shown.constBits());
        // The footer under ROOM_ADD holds the room count as text, so this comparison proves that
        // the whole list was read and counted.
        if (GetGridFooterValue(grid, QStringLiteral("ROOM_ADD")) != QString::number(kRooms))
            state.SkipWithError("footer count is wrong");
    }
}

void PlainView(benchmark::State& state)
{
    // Painted at the size of the form's own grid, so that both sides draw an equal area.
    for (auto _ : state)
        if (PaintPlainView(kSelect, g_db->Handle(), g_form->DBGrid1->size()) != kRooms)
            state.SkipWithError("row count is wrong");
}

BENCHMARK(RoomList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainView)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    // dir outlives the connection: it is destroyed when main returns, after the Close and reset
    // below.
    g_db = OpenBenchDatabase(dir);
    CreateData();
    // The root's sort choice is cancelled: the default order.
    TBenchSession session;
    {
        // The inner block destroys the form before the database closes, and g_form is cleared
        // first so that it never dangles.
        auto form = MakeForm<TEdificeForm>(nullptr);
        form->show();
        form->RadioButton2->setChecked(true);
        g_form = form.get();
        benchmark::Initialize(&argc, argv);
        RunAndPrintRatio("RoomList", "PlainView",
                         "bench_edifice room list (SQLite)", 1.5);
        g_form = nullptr;
    }
    g_db->Close();
    g_db.reset();
    return 0;
}
