// The room status analysis chart over 100,000 rooms in four statuses (one
// without a status row): the window's status statement at the root through
// its query, the status lookup and both series, against the same grouped
// aggregate read to the end with a plain QSqlQuery. Prints the ratio (aim at
// most 1.5); never fails.
//
// On SQLite by default (a temporary file); with QZ_BENCH_PG="host=... port=...
// user=..." on a fresh database of that PostgreSQL server instead.
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZChartUnit.h"
#include "QZDataBaseUnit.h"
#include "QZSessionUnit.h"
#include "SellRoomSumPictureFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both counts feed the modulo arithmetic in CreateData: 100,000 rooms over four statuses puts
// 25,000 rooms in each group.
constexpr int kRooms = 100000;
constexpr int kStatuses = 4;

TBenchDatabase g_bench;
TQZFormPtr<TSellRoomSumPictureForm> g_form;
// Benchmark functions receive only their state, so the times in milliseconds and the row counts
// reach main through these globals. A time still at 0 means that its benchmark did not run.
double g_ours = 0, g_plain = 0;
int g_points = 0, g_groups = 0;

void CreateData()
{
    TQZDatabase& db = *g_bench.Link;
    CreateTables(db);
    QSqlQuery q(db.Handle());
    // One transaction around the whole load spares a commit for each of the 100,000 inserts.
    q.exec(db.Dialect().BeginTransactionSql());
    // The statement is prepared once and its values are bound by position, so the addBindValue
    // calls must keep the order of this column list. Areas and amounts are bound as text and cast
    // by the database, which keeps them out of C++ doubles.
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, ROOM_STATUS_ID, "
                             "INSIDE_AREA, BUILD_AREA, REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY) VALUES "
                             "(?,?,?,?,CAST(? AS NUMERIC(24,4)),CAST(? AS NUMERIC(24,4)),CAST(? AS NUMERIC(20,2)),"
                             "CAST(? AS NUMERIC(20,2)),CAST(? AS NUMERIC(20,2)))"));
    for (int i = 0; i < kRooms; ++i) {
        const int status = i % kStatuses;
        q.addBindValue(QStringLiteral("R%1").arg(i, 7, 10, QLatin1Char('0')));
        // Room 7 gets "008003". Since i % 10 also fixes i % 5, only ten different region ids
        // arise.
        q.addBindValue(QStringLiteral("%1%2").arg(1 + i % 10, 3, 10, QLatin1Char('0')).arg(1 + i % 5, 3, 10,
                                                                                           QLatin1Char('0')));
        q.addBindValue(QString::number(i));
        q.addBindValue(status == kStatuses - 1 ? QStringLiteral("SS9")
                                               : QStringLiteral("SS200700000%1").arg(1 + status));
        // every tenth room without areas or amounts
        const bool empty = i % 10 == 0;
        // An empty QVariant binds NULL. Room 12345 gets "75.2345": 50 + 12345 % 80 is 75, and the
        // remainder 2345 fills the four decimals of the cast. Rooms without values have an even i,
        // so they fall only into statuses 0 and 2, 5,000 in each.
        q.addBindValue(empty ? QVariant() : QVariant(QStringLiteral("%1.%2").arg(50 + i % 80).arg(i % 10000, 4, 10,
                                                                                                  QLatin1Char('0'))));
        q.addBindValue(empty ? QVariant() : QVariant(QStringLiteral("%1.25").arg(70 + i % 90)));
        q.addBindValue(empty ? QVariant() : QVariant(QStringLiteral("%1.%2").arg(300000 + i * 7).arg(i % 100, 2, 10,
                                                                                                     QLatin1Char('0'))));
        q.addBindValue(empty ? QVariant() : QVariant(QStringLiteral("1000.10")));
        q.addBindValue(empty ? QVariant() : QVariant(QStringLiteral("0.01")));
        if (!q.exec()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
            break;
        }
    }
    QSqlQuery(db.Handle()).exec(QStringLiteral("COMMIT"));
    // Statistics are gathered after the bulk load, so that the planner knows the filled table
    // before anything is timed.
    QSqlQuery(db.Handle()).exec(QStringLiteral("ANALYZE"));
}

void BM_StatusChart(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Closing lies inside the timed span, so the window's figure covers close, query and
        // series together.
        g_form->Query->CloseData();
        g_form->RefreshQuery();
        KeepBest(g_ours, t.nsecsElapsed() / 1e6);
        g_points = g_form->Series1->Count();
    }
}

void BM_PlainAggregate(benchmark::State& state)
{
    // The text comes from the form's own query, so both benchmarks run the same statement. Joining
    // with a blank keeps the words at line ends apart.
    const QString sql = g_form->Query->SQL().join(QLatin1Char(' '));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_bench.Link->Handle());
        // Must be set before exec. Forward-only reading lets the driver skip caching rows for
        // moving backwards, which keeps the baseline lean.
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql))
            std::fprintf(stderr, "aggregate failed: %s\n", qPrintable(q.lastError().text()));
        int n = 0;
        QString all;
        while (q.next()) {
            // Turning the seven columns of each row into text makes the baseline pay for fetching
            // the values and not just for stepping over rows.
            for (int c = 0; c < 7; ++c)
                all += q.value(c).toString();
            ++n;
        }
        KeepBest(g_plain, t.nsecsElapsed() / 1e6);
        g_groups = n;
    }
}

} // namespace

BENCHMARK(BM_StatusChart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainAggregate)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The application object has to exist before the form, because Qt widgets cannot be created
    // without it.
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        return 0;
    CreateData();
    // created, not shown: no find dialog, every room at the root
    g_form = MakeForm<TSellRoomSumPictureForm>();
    // This untimed refresh takes the cost of the first run, so BM_StatusChart measures a repeated
    // one.
    g_form->RefreshQuery();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%s, status chart at the root: window %.1f ms (%d points), grouped aggregate read by QSqlQuery "
                "%.1f ms (%d groups), ratio %.2f\n",
                BackendName(*g_bench.Link), g_ours, g_points, g_plain, g_groups, g_plain > 0 ? g_ours / g_plain : 0.0);
    // A benchmark filter on the command line can leave the baseline out. g_plain is then 0 and
    // there is no ratio to report.
    if (g_plain > 0)
        PrintFigure(std::string("bench_statuschart status chart (") + BackendName(*g_bench.Link) + ")", g_ours / g_plain, 1.5);
    // The form is global and would otherwise outlive the application object, which is local to
    // main. It is also released before the link is closed.
    g_form.reset();
    g_bench.Close();
    return 0;
}
