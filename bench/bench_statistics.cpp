// The regional statistics of the money received, of the payment plans and
// of the sales (rooms counted, 23 of their columns summed) on 100,000 rooms with 300,000 receipts and 300,000 instalments (10 projects
// of 5 buildings of 20 floors; one room in a hundred attached to its
// project): the statistics routine, at the root and at a project, against
// its grouped aggregate read to the end with a plain QSqlQuery. Prints the
// ratios (aim at most 1.5); never fails.
//
// On SQLite by default (a temporary file); with QZ_BENCH_PG="host=... port=...
// user=..." on a fresh database of that PostgreSQL server instead.
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZSessionUnit.h"
#include "RegionStatisticsUnit.h"
#include "SellClientOughtMoneySumFormUnit.h"
#include "SellRoomMoneySumFormUnit.h"
#include "SellRoomSumFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Fills a tree of projects, buildings and floors with rooms, receipts and instalments, then times
// three statistics at two nodes each. Every case is a pair of benchmarks: Ours runs the whole
// routine, and Plain reads the statement built for the same statistics and node. The two halves of
// a pair write to one shared TFigures, which main turns into a line of output and a ratio.
// CreateData must finish, its batches flushed and committed, before any of them runs.
constexpr int kProjects = 10;
constexpr int kBuildings = 5;
constexpr int kFloors = 20;
constexpr int kRoomsPerFloor = 100;
constexpr int kReceiptsPerRoom = 3;
constexpr int kInstalmentsPerRoom = 3;
// Rows to a statement. Databases limit the bound values of one statement, and the widest table
// here has 11 columns, so a full batch already binds 5,500.
constexpr int kBatch = 500;

TBenchDatabase g_bench;
// A reference to the owning pointer itself, not to the connection, so it can be bound before Open
// and sees the link once that is set.
std::unique_ptr<TQZDatabase>& g_db = g_bench.Link;

// The results of one pair: times in milliseconds, Rows from the routine's result and Groups from
// the plain read. The counts are those of the last pass.
struct TFigures {
    double Ours = 0;
    double Plain = 0;
    int Rows = 0;
    int Groups = 0;
};
TFigures g_root, g_project, g_planRoot, g_planProject, g_saleRoot, g_saleProject;

QString Id(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Inserts rows of `columns` values in statements of kBatch rows.
class TBatchInsert {
public:
    // Table and column names go into the SQL text as they are; only the values are bound.
    TBatchInsert(const QString& table, const QStringList& columns) : m_table(table), m_columns(columns) {}
    // Sends the last, partly filled batch. The object must therefore go out of scope before the
    // transaction is committed.
    ~TBatchInsert() { Flush(); }
    // The row must hold one value for each column, in the order of the column list; nothing here
    // checks it.
    void Add(const QVariantList& row)
    {
        // Appends the row's values one by one to a flat list, so two rows of three columns become
        // six values, in the order in which Flush binds them.
        m_values += row;
        if (++m_rows == kBatch)
            Flush();
    }
    void Flush()
    {
        // After an exact multiple of kBatch rows nothing is left, and a VALUES list without rows
        // would not be valid SQL.
        if (m_rows == 0)
            return;
        // One group of placeholders for each row: two columns and three rows give
        // (?,?),(?,?),(?,?). The text depends on the row count, so it is built again for each
        // flush.
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        QSqlQuery q(g_db->Handle());
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                      .arg(m_table, m_columns.join(QLatin1Char(',')), QStringList(m_rows, one).join(QLatin1Char(','))));
        for (const QVariant& v : m_values)
            q.addBindValue(v);
        if (!q.exec())
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
        // Cleared after a failure too: a rejected batch is reported and dropped, not sent again
        // with the next one.
        m_values.clear();
        m_rows = 0;
    }

private:
    QString m_table;
    QStringList m_columns;
    QVariantList m_values;
    int m_rows = 0;
};

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery tx(g_db->Handle());
    // All batches share this transaction, as they go through the same connection.
    tx.exec(g_db->Dialect().BeginTransactionSql());
    {
        // The four batches live in their own block so that their destructors send the remaining
        // rows before the COMMIT below.
        TBatchInsert regions(QStringLiteral("QZ_REGION_TABLE"), {"REGION_RECORD_ID", "PRIOR_ID", "REGION_NAME", "ORDER_ID"});
        TBatchInsert rooms(QStringLiteral("QZ_ROOM_TABLE"),
                           {"ROOM_RECORD_ID", "REGION_RECORD_ID", "ROOM_ID", "HOUSE_ADD", "HOUSE_ORDER_ID", "CLIENT_NAME",
                            "BUILD_AREA", "INSIDE_AREA", "REAL_ROOM_MONEY", "ROOM_PAY_MONEY", "SURVEY_BUILD_AREA"});
        TBatchInsert receipts(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"),
                              {"ROOM_RECORD_ID", "PAY_RECORD_ID", "PAY_TYPE", "PAY_ROOM_MONEY", "STATUS"});
        TBatchInsert instalments(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"),
                                 {"CHARGE_OUGHT_ID", "ROOM_RECORD_ID", "CHARGE_ITEM_NAME", "CHARGE_CORPUS_MONEY",
                                  "CHARGE_ACCRUAL_MONEY", "CHARGE_SUM_MONEY", "CHARGE_PAY_MONEY", "CHARGE_OWE_MONEY",
                                  "STATUS"});
        // Runs on across all floors, from 0 to 99,999, and is the seed of the ids and amounts, so
        // every run of the benchmark creates the same data.
        int room = 0;
        for (int p = 1; p <= kProjects; ++p) {
            const QString project = Id(p);
            regions.Add({project, QStringLiteral("G001"), QStringLiteral("项目%1").arg(p), p});
            for (int b = 1; b <= kBuildings; ++b) {
                // A child's id is its parent's id plus three digits: floor 4 of building 2 in
                // project 1 is 001002004.
                const QString building = project + Id(b);
                regions.Add({building, project, QStringLiteral("%1号楼").arg(b), b});
                for (int f = 1; f <= kFloors; ++f) {
                    const QString floor = building + Id(f);
                    regions.Add({floor, building, QStringLiteral("%1层").arg(f), f});
                    for (int r = 1; r <= kRoomsPerFloor; ++r, ++room) {
                        const QString id = QStringLiteral("R%1").arg(room, 6, 10, QLatin1Char('0'));
                        // The first room of each floor hangs directly on the project, which gives
                        // 100 such rooms to a project and 1,000 in all. The statistics thus meet
                        // rooms at two levels of the tree.
                        const QString region = r == 1 ? project : floor;
                        // Amounts are composed as text, so their decimals never pass through a
                        // double. Room 12345 gets a build area of 75.2345 and a price of
                        // 386415.45. Its survey area is 76.0001, a column that is NULL for the two
                        // rooms in three whose number is not a multiple of 3.
                        rooms.Add({id, region, QString::number(f * 100 + r), QStringLiteral("项目%1").arg(p), region,
                                   QStringLiteral("客户%1").arg(room % 997),
                                   QStringLiteral("%1.%2").arg(60 + room % 90).arg(room % 10000, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("%1.25").arg(50 + room % 70),
                                   QStringLiteral("%1.%2").arg(300000 + room * 7).arg(room % 100, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("%1.50").arg(room % 200000),
                                   room % 3 ? QVariant() : QVariant(QStringLiteral("%1.0001").arg(61 + room % 90))});
                        // The receipt number restarts at 1 for each room, so it identifies a
                        // receipt only together with the room id.
                        for (int k = 1; k <= kReceiptsPerRoom; ++k)
                            receipts.Add({id, QString::number(k), QStringLiteral("首付款"),
                                          QStringLiteral("%1.%2").arg(room % 5000).arg((room * k) % 100, 2, 10,
                                                                                     QLatin1Char('0')),
                                          QStringLiteral("未审核")});
                        for (int k = 1; k <= kInstalmentsPerRoom; ++k) {
                            // The parts are whole numbers with fixed decimals added as text: .25
                            // and .50 make the .75 of the sum. Room 4, instalment 1 has 1004.25 +
                            // 5.50 = 1009.75.
                            const int corpus = (room * k) % 90000 + 1000;
                            const int accrual = (room + k) % 500;
                            // Nothing, a quarter or half of the principal, by the room number's
                            // remainder, so the balance stays positive. For room 4 that is 1004 /
                            // 4 = 251 paid, which leaves 758.75.
                            const int paid = (room % 3) * corpus / 4;
                            instalments.Add({QString::number(k), id, QStringLiteral("第%1期").arg(k),
                                             QString::number(corpus) + QStringLiteral(".25"),
                                             QString::number(accrual) + QStringLiteral(".50"),
                                             QString::number(corpus + accrual) + QStringLiteral(".75"),
                                             QString::number(paid), QString::number(corpus + accrual - paid) + QStringLiteral(".75"),
                                             QStringLiteral("未审核")});
                        }
                    }
                }
            }
        }
    }
    tx.exec(QStringLiteral("COMMIT"));
    // Comes after the commit, so that the planner chooses its plans from the sizes of the filled
    // tables.
    tx.exec(QStringLiteral("ANALYZE"));
}

// Both sides build their run here, so for a given node they get the same settings.
TStatisticsRun Run(const QString& node) { return {node, QStringLiteral("节点"), {}, false}; }

void Ours(benchmark::State& state, const TRegionStatistics& what, const QString& node, TFigures& figures)
{
    // Made once and reused by the passes, so its construction and the switch to cached updates
    // stay outside the timer.
    TQZQuery result;
    result.SetCachedUpdates(true);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        RunRegionStatistics(result, what, Run(node));
        KeepBest(figures.Ours, t.nsecsElapsed() / 1e6);
        figures.Rows = result.RecordCount();
    }
}

void Plain(benchmark::State& state, const TRegionStatistics& what, const QString& node, TFigures& figures)
{
    // Building the statement is not timed here, while Ours times the routine as a whole. The plain
    // time covers preparing, binding, running and reading.
    const TBoundSQL statement = RegionStatisticsStatement(what, Run(node), g_db->Dialect());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_db->Handle());
        // Must be set before the query runs; it spares Qt from keeping rows already passed.
        q.setForwardOnly(true);
        // Asks the driver for numbers as strings, so that large sums keep their decimals.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(statement.Sql);
        for (const QVariant& v : statement.Params)
            q.addBindValue(v);
        if (!q.exec())
            std::fprintf(stderr, "aggregate failed: %s\n", qPrintable(q.lastError().text()));
        // The rows are kept by their first column, so the plain side also pays for storing what it
        // reads and not just for fetching it.
        QHash<QString, QStringList> sums;
        const int columns = q.record().count();
        int n = 0;
        while (q.next()) {
            QStringList values;
            for (int c = 1; c < columns; ++c)
                values << q.value(c).toString();
            sums.insert(q.value(0).toString(), values);
            // Counts the rows read, not the keys in the hash, where a repeated key would replace
            // the earlier entry.
            ++n;
        }
        KeepBest(figures.Plain, t.nsecsElapsed() / 1e6);
        figures.Groups = n;
    }
}

// The parent id that CreateData gives to every project, so this node covers the whole estate.
const QString kRoot = QStringLiteral("G001");
// The first project, a tenth of the rooms.
const QString kProject = QStringLiteral("001");
// In each pair both functions must name the same statistics, node and TFigures; a mismatch would
// give a ratio of two different things.
void BM_StatisticsAtRoot(benchmark::State& state) { Ours(state, PayMoneyStatistics(), kRoot, g_root); }
void BM_PlainAggregateAtRoot(benchmark::State& state) { Plain(state, PayMoneyStatistics(), kRoot, g_root); }
void BM_StatisticsAtProject(benchmark::State& state) { Ours(state, PayMoneyStatistics(), kProject, g_project); }
void BM_PlainAggregateAtProject(benchmark::State& state) { Plain(state, PayMoneyStatistics(), kProject, g_project); }
void BM_PlanStatisticsAtRoot(benchmark::State& state) { Ours(state, ClientOughtStatistics(), kRoot, g_planRoot); }
void BM_PlainPlanAggregateAtRoot(benchmark::State& state) { Plain(state, ClientOughtStatistics(), kRoot, g_planRoot); }
void BM_PlanStatisticsAtProject(benchmark::State& state)
{
    Ours(state, ClientOughtStatistics(), kProject, g_planProject);
}
void BM_PlainPlanAggregateAtProject(benchmark::State& state)
{
    Plain(state, ClientOughtStatistics(), kProject, g_planProject);
}

} // namespace

// These four stand outside the unnamed namespace but can still use its names, being in the same
// source file.
void BM_SaleStatisticsAtRoot(benchmark::State& state) { Ours(state, RoomSaleStatistics(), kRoot, g_saleRoot); }
void BM_PlainSaleAggregateAtRoot(benchmark::State& state) { Plain(state, RoomSaleStatistics(), kRoot, g_saleRoot); }
void BM_SaleStatisticsAtProject(benchmark::State& state) { Ours(state, RoomSaleStatistics(), kProject, g_saleProject); }
void BM_PlainSaleAggregateAtProject(benchmark::State& state)
{
    Plain(state, RoomSaleStatistics(), kProject, g_saleProject);
}

// The fixed count keeps the library from choosing its own number of passes, so each side is
// measured in a single pass.
BENCHMARK(BM_StatisticsAtRoot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainAggregateAtRoot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StatisticsAtProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainAggregateAtProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlanStatisticsAtRoot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainPlanAggregateAtRoot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlanStatisticsAtProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainPlanAggregateAtProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaleStatisticsAtRoot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainSaleAggregateAtRoot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaleStatisticsAtProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainSaleAggregateAtProject)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    // Takes the library's own options, such as a filter, out of the argument list.
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        return 0;
    CreateData();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* backend = BackendName(*g_db);
    // Takes two wordings of the same case: the first labels the recorded figure, the second
    // completes the printed sentence. A pair left out by a filter has a plain time of 0; it prints
    // a ratio of 0.00 and records no figure.
    auto line = [&](const char* figure, const char* where, const TFigures& f) {
        std::printf("%s, statistics %s: routine %.1f ms (%d rows), grouped aggregate read by QSqlQuery %.1f ms "
                    "(%d groups), ratio %.2f\n",
                    backend, where, f.Ours, f.Rows, f.Plain, f.Groups, f.Plain > 0 ? f.Ours / f.Plain : 0.0);
        if (f.Plain > 0)
            PrintFigure(std::string("bench_statistics ") + figure + " (" + backend + ")", f.Ours / f.Plain, 1.5);
    };
    std::printf("\n");
    line("money at the root", "of the money received at the root", g_root);
    line("money at a project", "of the money received at a project", g_project);
    line("plans at the root", "of the payment plans at the root", g_planRoot);
    line("plans at a project", "of the payment plans at a project", g_planProject);
    line("sales at the root", "of the sales at the root", g_saleRoot);
    line("sales at a project", "of the sales at a project", g_saleProject);
    // Comes last because the backend's name and all the queries above need the link; the queries
    // themselves were local to their functions and are gone by now.
    g_bench.Close();
    return 0;
}
