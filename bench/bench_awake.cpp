// The reminder window's 本月事务 over 100,000 reminders of 50,000 rooms: the
// window's list read with its lookups (the rooms and projects read once, each
// reminder's location resolved in memory) and every cell of the columns its
// grid shows read as shown, against a plain QSqlQueryModel on the same
// statement with the same values, fetched whole and every cell read. Prints
// the ratio of the best run of each; never fails. Runs on SQLite (a temporary
// file) with the offscreen platform.
#include "ClientAwakeFormUnit.h"
#include "QZClock.h"
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZSessionUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// CreateData puts 500 rooms in a building, so this count gives buildings 001001 to 001100; the
// building part of the key has three digits.
constexpr int kRooms = 50000;
constexpr int kReminders = 100000;
constexpr int kThisMonth = 7; // 本月事务
// Lies inside the January to April span of the reminders' dates, so that the month asked for has
// rows.
const QDate kToday(2024, 3, 15);

std::unique_ptr<TQZDatabase> g_db;
// Milliseconds; 0 means not measured yet, which KeepBest takes as no time to beat.
double g_ours = 0, g_plain = 0;
int g_rows = 0, g_plainRows = 0;
// The window's statement and its values, left here by BM_ReminderWindow for BM_PlainModel, which
// therefore has to run second.
QString g_sql;
QVariantList g_params;

// One project of 100 buildings of 500 rooms; reminders over January to
// April, one in five of a region without a room.
void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    // One transaction holds all 150,000 inserts; without it SQLite would commit each row by
    // itself.
    BenchExec(q, QStringLiteral("BEGIN"));
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                           "VALUES ('001', 'G001', '晴川花园', 1), ('002', 'G001', '滨江苑', 2)"));
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID) "
                             "VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < kRooms; ++i) {
        // Room 499 is still in 001001, room 500 opens 001002, and room 49999 falls in 001100.
        const QString building = QStringLiteral("001%1").arg(i / 500 + 1, 3, 10, QLatin1Char('0'));
        q.addBindValue(QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(building);
        q.addBindValue(QString::number(100 + i % 500));
        q.addBindValue(QStringLiteral("晴川花园%1号楼").arg(i / 500 + 1));
        q.addBindValue(building);
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_AWAKE_TABLE (AWAKE_ID, ROOM_RECORD_ID, REGION_RECORD_ID, "
                             "ROOT_REGION_RECORD_ID, AWAKE_DATE, AWAKE_NAME, AWAKE_EMPLOYEE_NAME, NOTE, STATUS, "
                             "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kReminders; ++i) {
        // kRooms is a multiple of 5, so reminders i and i + 50000 fall on the same room and both
        // passes skip the same ones: 40,000 rooms get two reminders each, and 20,000 reminders
        // have no room.
        const bool region = i % 5 == 0;
        q.addBindValue(QStringLiteral("2024%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        q.addBindValue(region ? QStringLiteral("G001") : QStringLiteral("R%1").arg(i % kRooms, 6, 10, QLatin1Char('0')));
        q.addBindValue(region ? QStringLiteral("002") : QStringLiteral("001001"));
        q.addBindValue(region ? QStringLiteral("002") : QStringLiteral("001"));
        // The 121 days run from 1 January to 30 April 2024, a leap year. Remainders 60 to 90 are
        // March, which gives it 25,606 of the 100,000 reminders.
        q.addBindValue(first.addDays(i % 121).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        q.addBindValue(i % 2 ? QStringLiteral("催交首付") : QStringLiteral("签约"));
        q.addBindValue(QStringLiteral("李四"));
        q.addBindValue(i % 7 ? QString() : QStringLiteral("客户要求上午联系"));
        q.addBindValue(i % 9 ? QStringLiteral("有效提醒") : QStringLiteral("作废提醒"));
        q.addBindValue(QStringLiteral("张三"));
        q.addBindValue(QStringLiteral("2024-01-01 00:00:00"));
        q.exec();
    }
    BenchExec(q, QStringLiteral("COMMIT"));
}

void BM_ReminderWindow(benchmark::State& state)
{
    for (auto _ : state) {
        // Made before the timer starts, so that g_ours holds the loading and reading of the list
        // but not the building of the window.
        auto window = MakeForm<TClientAwakeForm>(nullptr);
        QElapsedTimer t;
        t.start();
        window->LoadAwakeRange(kThisMonth);
        const TQZQuery& list = *window->Query;
        // The columns the grid shows, the location among them.
        std::vector<int> shown;
        // The names are resolved to column indexes once, so that the loop over the cells does not
        // pay for a lookup by name at each cell.
        for (const TFieldsData& f : window->FieldsData)
            if (f.Visible)
                shown.push_back(list.FieldByName(f.FieldName).Index());
        qint64 chars = 0;
        for (int r = 0; r < list.RecordCount(); ++r)
            for (int c : shown)
                chars += list.RowDisplayText(r, c).size();
        // Uses the sum, so that the compiler cannot drop the reading of the cells.
        benchmark::DoNotOptimize(chars);
        KeepBest(g_ours, t.nsecsElapsed() / 1e6);
        g_rows = list.RecordCount();
        g_sql = list.SQLText();
        g_params = list.Params();
    }
}

void BM_PlainModel(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_db->Handle());
        q.prepare(g_sql);
        // Bound by position, so the order has to stay that of the window's own parameters.
        for (const QVariant& v : g_params)
            q.addBindValue(v);
        q.exec();
        QSqlQueryModel model;
        model.setQuery(std::move(q));
        // SQLite does not report a result's size, so the model loads rows in batches; without this
        // loop rowCount would stop at the first batch.
        while (model.canFetchMore())
            model.fetchMore();
        qint64 chars = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                chars += model.data(model.index(r, c)).toString().size();
        benchmark::DoNotOptimize(chars);
        KeepBest(g_plain, t.nsecsElapsed() / 1e6);
        g_plainRows = model.rowCount();
    }
}

} // namespace

// Benchmarks run in the order they are registered, so this line stays above the plain one, which
// needs the statement it leaves.
BENCHMARK(BM_ReminderWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainModel)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    SessionUserID = QStringLiteral("U1");
    SessionUserName = QStringLiteral("张三");
    // Set before any window is made: the date is fixed, so the run does not depend on the day it
    // is started.
    SetLocalClock([] { return QDateTime(kToday, QTime(9, 0)); });
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n本月事务 of %d reminders over %d rooms, best of the runs: the window with its lookups %.1f ms "
                "(%d rows), QSqlQueryModel on the same statement %.1f ms (%d rows), ratio %.2f\n",
                kReminders, kRooms, g_ours, g_rows, g_plain, g_plainRows, g_plain > 0 ? g_ours / g_plain : 0.0);
    // The ratio counts as a figure only when both paths read the same number of rows.
    if (g_plain > 0 && g_rows == g_plainRows)
        PrintFigure("bench_awake 本月事务 (SQLite)", g_ours / g_plain, 1.3);
    // The link is global and would outlive `dir`, so it is closed here, before the folder with its
    // file is removed.
    g_db->Close();
    g_db.reset();
    return 0;
}
