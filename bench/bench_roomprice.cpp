// The price adjustment of 10,000 listed rooms (each room put into edit,
// moved, saved through the list's writer, all in one transaction) against
// plain prepared UPDATEs of the same columns with the same figures, in one
// transaction. Prints the ratio; never fails. Runs on SQLite (a temporary
// file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "MoveRoomPriceFormUnit.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRooms = 10000;
const QString kSelect = QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ROOM_RECORD_ID");
// PlainUpdates formats the price with 0 decimals and the money with 2 to reach the same figures,
// so a change here has to be made there too.
const TPriceRounding kRounding{2, QStringLiteral("四舍五入"), 0, QStringLiteral("四舍五入")};

std::unique_ptr<TQZDatabase> g_db;

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("BEGIN"));
    // The stored money is 8500 * 98.5 = 837250 in every row. Both runs start from these prices and
    // areas.
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, ROOM_STATUS_ID, "
                             "BUILD_AREA, INSIDE_AREA, SELL_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, "
                             "ROOM_OWE_MONEY) VALUES (?, '001001', ?, 'SS2007000001', 98.5, 80.5, ?, 8500, 837250, 837250, 837250)"));
    for (int n = 0; n < kRooms; ++n) {
        // Padding to eight digits makes the text order of the ids the same as their numeric order,
        // which kSelect sorts by.
        q.addBindValue(QStringLiteral("O%1").arg(n, 8, 10, QLatin1Char('0')));
        q.addBindValue(QString::number(n));
        // Odd rooms are priced by building area and even ones by inside area, so both ways of
        // calculating get half of the rows.
        q.addBindValue(n % 2 ? QStringLiteral("按建筑面积") : QStringLiteral("按套内面积"));
        if (!q.exec())
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    BenchExec(q, QStringLiteral("COMMIT"));
}

// Up by 10 in one iteration, down by 10 in the next: the figures stay where they are.
TPriceMove NextMove()
{
    // The flag is shared by both benchmarks. With one iteration each, PriceRun raises 8500 to 8510
    // and PlainUpdates then brings it back to 8500; another number of iterations changes which run
    // gets which direction.
    static bool up = false;
    up = !up;
    return up ? TPriceMove::RaiseAmount : TPriceMove::LowerAmount;
}

void PriceRun(benchmark::State& state)
{
    TQZQuery rooms;
    TQZUpdateSQL writer;
    rooms.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
    rooms.SetCachedUpdates(true);
    rooms.SetUpdateObject(&writer);
    // Sets the same five columns as the statement in PlainUpdates; the two have to stay alike for
    // the ratio to compare equal work.
    writer.ModifySQL = {QStringLiteral(
        "UPDATE QZ_ROOM_TABLE SET SELL_AREA = :SELL_AREA, REAL_SELL_PRICE = :REAL_SELL_PRICE, "
        "REAL_ROOM_MONEY = :REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY = :REAL_ROOM_SUM_MONEY, "
        "ROOM_OWE_MONEY = :ROOM_OWE_MONEY WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")};
    // The list is opened before the loop, so its reading is not part of the timed work, while
    // PlainUpdates reads its rows inside the loop.
    rooms.SetSQL(kSelect);
    rooms.OpenData();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunRoomPriceMove(rooms, NextMove(), TQZDecimal::FromInteger(10), kRounding));
}

void PlainUpdates(benchmark::State& state)
{
    for (auto _ : state) {
        const double step = NextMove() == TPriceMove::RaiseAmount ? 10 : -10;
        // Reading and writing need a query each, because the SELECT is still being stepped through
        // while the updates run. The updates leave ROOM_RECORD_ID alone, so they don't shift the
        // order being read.
        QSqlQuery read(g_db->Handle());
        read.exec(kSelect);
        QSqlQuery write(g_db->Handle());
        BenchExec(write, QStringLiteral("BEGIN"));
        write.prepare(QStringLiteral("UPDATE QZ_ROOM_TABLE SET SELL_AREA = ?, REAL_SELL_PRICE = ?, REAL_ROOM_MONEY = ?, "
                                     "REAL_ROOM_SUM_MONEY = ?, ROOM_OWE_MONEY = ? WHERE ROOM_RECORD_ID = ?"));
        while (read.next()) {
            const QString basis = read.value(QStringLiteral("SELL_AREA")).toString();
            const double price = read.value(QStringLiteral("REAL_SELL_PRICE")).toDouble() + step;
            const double area = read.value(basis == QStringLiteral("按建筑面积") ? QStringLiteral("BUILD_AREA")
                                                                                  : QStringLiteral("INSIDE_AREA"))
                                    .toDouble();
            // Money is worked out anew from price and area, not by adding to the stored sum: at
            // 8500 a building-area room gives 837250 and an inside-area room 8500 * 80.5 = 684250.
            const double money = price * area;
            write.addBindValue(basis);
            write.addBindValue(QString::number(price, 'f', 0));
            write.addBindValue(QString::number(money, 'f', 2));
            write.addBindValue(QString::number(money, 'f', 2));
            write.addBindValue(QString::number(money, 'f', 2));
            // The key is bound last, for the mark in the WHERE clause.
            write.addBindValue(read.value(QStringLiteral("ROOM_RECORD_ID")));
            if (!write.exec())
                state.SkipWithError("update failed");
        }
        BenchExec(write, QStringLiteral("COMMIT"));
    }
}

BENCHMARK(PriceRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    SessionUserName = QStringLiteral("张三");
    benchmark::Initialize(&argc, argv);
    RunAndPrintRatio("PriceRun", "PlainUpdates",
                     "bench_roomprice price run (SQLite)", 1.5);
    g_db->Close();
    // g_db is global and would outlive main's locals, so it is released here, before the directory
    // and the application object go.
    g_db.reset();
    return 0;
}
