// What the office server is asked for the two reads of a building on an
// estate of 50,000 rooms (5 projects x 20 buildings x 20 floors x 25 rooms):
// the sales-control chart of a 500-room building (its floors, its rooms in
// one statement shared out to them, the grid filled) and the property
// browser's room list of that building (the list's statement, lookups and
// calculated fields, the grid), each against one plain QSqlQuery reading
// the same rows. Prints the ratios (aim at most 1.5) and the server's own
// time for the chart's rooms; never fails.
//
// On PostgreSQL only: QZ_TEST_PG="host=... port=... user=..." names the
// server, which gets a fresh database of its own for the run.
#include "EdificeFormUnit.h"
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
#include "QZModalRunner.h"
#include "QZSessionUnit.h"
#include "SellRoomPictureFormUnit.h"

#include <QApplication>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRooms = 5 * 20 * 20 * 25;
const QString kBuilding = QStringLiteral("001001"); // 20 floors of 25 rooms
const QString kChartRooms =
    QStringLiteral("SELECT B.ROOM_RECORD_ID,B.REGION_RECORD_ID,B.ROOM_ID,B.HOUSE_ADD,B.CLIENT_NAME,B.ROOM_STATUS_ID "
                   "FROM QZ_ROOM_TABLE B WHERE B.REGION_RECORD_ID LIKE '001001%' ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID");
const QString kListRooms = QStringLiteral(
    "SELECT  B.* FROM QZ_ROOM_TABLE B WHERE B.REGION_RECORD_ID LIKE '001001%' ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID");

TBenchDatabase g_bench;
TSellRoomPictureForm* g_chart = nullptr;
TEdificeForm* g_browser = nullptr;

void CreateData()
{
    TQZDatabase& db = *g_bench.Link;
    CreateTables(db);
    QSqlQuery q(db.Handle());
    BenchExec(q, QStringLiteral("BEGIN"));
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clLime' WHERE ROOM_STATUS = '待售'"));
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clRed' WHERE ROOM_STATUS = '已售'"));
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                                "SELECT lpad(p::text, 3, '0'), 'G001', '项目' || p, p, '项目' FROM generate_series(1, 5) p"));
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                                "SELECT lpad(p::text, 3, '0') || lpad(b::text, 3, '0'), lpad(p::text, 3, '0'), b || '号楼', "
                                "b, '楼宇' FROM generate_series(1, 5) p, generate_series(1, 20) b"));
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                                "SELECT lpad(p::text, 3, '0') || lpad(b::text, 3, '0') || lpad(f::text, 3, '0'), "
                                "lpad(p::text, 3, '0') || lpad(b::text, 3, '0'), f || '层', f, '楼层' "
                                "FROM generate_series(1, 5) p, generate_series(1, 20) b, generate_series(1, 20) f"));
    BenchExec(q, QStringLiteral(
                     "INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID, "
                     "ROOM_STATUS_ID, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, "
                     "ROOM_OWE_MONEY, CLIENT_NAME, SELL_AREA) "
                     "SELECT 'O' || lpad((((p * 100 + b) * 100 + f) * 100 + r)::text, 10, '0'), F.REGION_RECORD_ID, "
                     "(f * 100 + r)::text, '项目' || p || ' ' || b || '号楼' || f || '层', F.REGION_RECORD_ID, "
                     "CASE r % 3 WHEN 0 THEN 'SS2007000003' WHEN 1 THEN 'SS2007000001' ELSE 'SS2007000002' END, "
                     "98.1234, 8500, 834049.00 + r, 834049.00 + r, 300000, 534049.00 + r, "
                     "CASE WHEN r % 3 = 0 THEN '客户' || r END, '按建筑面积' "
                     "FROM generate_series(1, 5) p, generate_series(1, 20) b, generate_series(1, 20) f, "
                     "generate_series(1, 25) r, QZ_REGION_TABLE F "
                     "WHERE F.REGION_RECORD_ID = lpad(p::text, 3, '0') || lpad(b::text, 3, '0') || lpad(f::text, 3, '0')"));
    BenchExec(q, QStringLiteral("COMMIT"));
    BenchExec(q, QStringLiteral("ANALYZE"));
}

// Reads every value of every row of a statement; the number of rows.
int ReadAll(const QString& sql)
{
    QSqlQuery q(g_bench.Link->Handle());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "query failed: %s\n", qPrintable(q.lastError().text()));
        return 0;
    }
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// The server's own time for a statement (EXPLAIN ANALYZE), in milliseconds.
double ServerTime(const QString& sql)
{
    QSqlQuery q(g_bench.Link->Handle());
    if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE) ") + sql))
        return -1;
    static const QRegularExpression time(QStringLiteral("Execution Time: ([0-9.]+) ms"));
    double ms = -1;
    while (q.next())
        if (const auto m = time.match(q.value(0).toString()); m.hasMatch())
            ms = m.captured(1).toDouble();
    return ms;
}

void Chart(benchmark::State& state)
{
    for (auto _ : state) {
        g_chart->NodeID = kBuilding;
        g_chart->RefreshRoomChart();
        if (g_chart->RoomCells.size() != 500)
            state.SkipWithError("the chart does not hold the building's 500 rooms");
    }
}

void ChartPlain(benchmark::State& state)
{
    for (auto _ : state)
        if (ReadAll(kChartRooms) != 500)
            state.SkipWithError("the plain query does not read 500 rooms");
}

void BuildingList(benchmark::State& state)
{
    for (auto _ : state) {
        g_browser->RoomListNode = QStringLiteral("G"); // read again, as after a find
        g_browser->LoadRoomList();
        if (g_browser->Query->RecordCount() != 500)
            state.SkipWithError("the list does not hold the building's 500 rooms");
    }
}

void BuildingListPlain(benchmark::State& state)
{
    for (auto _ : state)
        if (ReadAll(kListRooms) != 500)
            state.SkipWithError("the plain query does not read 500 rooms");
}

BENCHMARK(Chart)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ChartPlain)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BuildingList)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BuildingListPlain)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray server = qgetenv("QZ_TEST_PG");
    if (server.isEmpty()) {
        std::printf("bench_serverreads: QZ_TEST_PG names no PostgreSQL server, nothing measured\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    SessionIsAdmin = true;
    SessionUserID = QStringLiteral("U1");
    SessionUserName = QStringLiteral("张三");
    SessionClientWidth = 1280;
    SessionClientHeight = 800;
    if (!g_bench.Open(server))
        return 0;
    CreateData();
    // The root's sort choice is cancelled: the default order.
    SetModalRunner([](QDialog&) { return mrCancel; });
    {
        auto chart = MakeForm<TSellRoomPictureForm>();
        chart->resize(1024, 700);
        chart->show();
        g_chart = chart.get();
        auto browser = MakeForm<TEdificeForm>(nullptr);
        browser->show();
        browser->RadioButton2->setChecked(true);
        browser->NodeID = kBuilding;
        g_browser = browser.get();

        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        auto ratio = [&](const char* ours, const char* plain, const char* what) {
            const double a = reporter.Times[ours], b = reporter.Times[plain];
            if (a > 0 && b > 0)
                std::printf("%s: %.2f ms / %.2f ms = %.2f (aim at most 1.5)\n", what, a, b, a / b);
        };
        std::printf("\nPostgreSQL, %d rooms:\n", kRooms);
        ratio("Chart/iterations:20", "ChartPlain/iterations:20", "chart of a 500-room building / one QSqlQuery");
        ratio("BuildingList/iterations:20", "BuildingListPlain/iterations:20",
              "browser's building list / one QSqlQuery");
        std::printf("server time of the chart's rooms: %.2f ms (aim at most 30)\n", ServerTime(kChartRooms));
        g_chart = nullptr;
        g_browser = nullptr;
    }
    SetModalRunner(nullptr);
    g_bench.Close();
    return 0;
}
