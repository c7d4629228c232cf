// What the office server is asked for the two reads of a building on an
// estate of 50,000 rooms (5 projects x 20 buildings x 20 floors x 25 rooms):
// the sales-control chart of a 500-room building (its floors, its rooms in
// one statement shared out to them, the grid filled) and the property
// browser's room list of that building (the list's statement, lookups and
// calculated fields, the grid), each against one plain QSqlQuery reading
// the same rows. Prints the ratios (aim at most 1.5) and, on a server, the
// server's own time for the chart's rooms (aim at most 30 ms); never fails.
//
// On SQLite by default (a temporary file); with QZ_BENCH_PG="host=... port=...
// user=..." on a fresh database of that PostgreSQL server instead.
#include "EdificeFormUnit.h"
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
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

QString Id(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Rows of generated values, a few hundred to a statement.
void InsertRows(QSqlQuery& q, const QString& head, const QStringList& rows)
{
    for (qsizetype i = 0; i < rows.size(); i += 500)
        BenchExec(q, head + rows.mid(i, 500).join(QLatin1Char(',')));
}

void CreateData()
{
    TQZDatabase& db = *g_bench.Link;
    CreateTables(db);
    QSqlQuery q(db.Handle());
    BenchExec(q, db.Dialect().BeginTransactionSql());
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clLime' WHERE ROOM_STATUS = '待售'"));
    BenchExec(q, QStringLiteral("UPDATE QZ_ROOM_STATUS_TABLE SET STATUS_COLOR = 'clRed' WHERE ROOM_STATUS = '已售'"));
    QStringList regions, rooms;
    const char* const statuses[] = {"SS2007000003", "SS2007000001", "SS2007000002"};
    for (int p = 1; p <= 5; ++p) {
        regions << QStringLiteral("('%1','G001','项目%2',%2,'项目')").arg(Id(p)).arg(p);
        for (int b = 1; b <= 20; ++b) {
            const QString building = Id(p) + Id(b);
            regions << QStringLiteral("('%1','%2','%3号楼',%3,'楼宇')").arg(building, Id(p)).arg(b);
            for (int f = 1; f <= 20; ++f) {
                const QString floor = building + Id(f);
                regions << QStringLiteral("('%1','%2','%3层',%3,'楼层')").arg(floor, building).arg(f);
                for (int r = 1; r <= 25; ++r)
                    rooms << QStringLiteral("('O%1','%2','%3','项目%4 %5号楼%6层','%2','%7',98.1234,8500,%8,%8,300000,%9,%10,"
                                            "'按建筑面积')")
                                 .arg(floor + Id(r), floor, QString::number(f * 100 + r))
                                 .arg(p)
                                 .arg(b)
                                 .arg(f)
                                 .arg(QLatin1String(statuses[r % 3]))
                                 .arg(834049 + r)
                                 .arg(534049 + r)
                                 .arg(r % 3 == 0 ? QStringLiteral("'客户%1'").arg(r) : QStringLiteral("NULL"));
            }
        }
    }
    InsertRows(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                                 "VALUES "),
               regions);
    InsertRows(q, QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                                 "HOUSE_ORDER_ID, ROOM_STATUS_ID, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, "
                                 "REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY, CLIENT_NAME, SELL_AREA) VALUES "),
               rooms);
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
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    // The root's sort choice is cancelled: the default order.
    TBenchSession session;
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        return 0;
    CreateData();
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
        const std::string backend = std::string(" (") + BackendName(*g_bench.Link) + ")";
        auto ratio = [&](const char* ours, const char* plain, const std::string& name) {
            const double a = reporter.Times[ours], b = reporter.Times[plain];
            if (a > 0 && b > 0)
                PrintFigure(name + backend, a / b, 1.5);
        };
        ratio("Chart", "ChartPlain",
              "bench_serverreads chart of a 500-room building of 50000 rooms / one QSqlQuery");
        ratio("BuildingList", "BuildingListPlain",
              "bench_serverreads browser's building list of 50000 rooms / one QSqlQuery");
        if (g_bench.Link->Backend() == TBackend::PostgreSQL)
            std::printf("server time of the chart's rooms of a 500-room building: %.2f ms (aim at most 30)\n",
                        ServerTime(kChartRooms));
        g_chart = nullptr;
        g_browser = nullptr;
    }
    g_bench.Close();
    return 0;
}
