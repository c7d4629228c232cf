// The batch delete of 3,000 and of 12,000 listed rooms, each with a payment
// plan row and a sales-staff row: the batch routine on a room list like the
// browser's (each room checked as stored, its dependents and itself
// deleted, a hundred rooms a transaction, its row leaving the list),
// against plain prepared DELETEs of the same rows in the same transactions.
// Prints the ratio at each size and how the time per room grows with the
// rooms; never fails. On SQLite (a temporary file).
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"
#include "QZThreadUnit.h"
#include "QZUpdateSQL.h"
#include "RoomAttachmentKindsUnit.h"
#include "RoomBatchUnit.h"
#include "RoomRecordUnit.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kUnit = QStringLiteral("001001");
const QString kInitial = QStringLiteral("SS2007000001");

QTemporaryDir* g_dir = nullptr;
std::unique_ptr<TQZDatabase> g_db;

void Exec(const QString& sql) { QSqlQuery(g_db->Handle()).exec(sql); }

void SetUp()
{
    g_dir = new QTemporaryDir;
    g_db = OpenBenchDatabase(*g_dir);
    // A transaction a room: without a flush to the disk at each commit the
    // figures are the two paths' own work, not the disk's.
    Exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    CreateTables(*g_db);
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                        "('001', 'G001', '阳光花园', 1), ('001001', '001', '1栋', 1)"));
}

void TearDown()
{
    g_db->Close();
    g_db.reset();
    delete g_dir;
}

// `rooms` deletable rooms of the unit, each with a plan row and a staff row.
void CreateRooms(int rooms)
{
    QSqlQuery room(g_db->Handle()), plan(g_db->Handle()), staff(g_db->Handle());
    Exec(QStringLiteral("BEGIN"));
    room.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ORDER_ID, "
                                "ROOM_STATUS_ID, REAL_ROOM_MONEY) VALUES (?, '001001', ?, '001001', ?, 300000)"));
    plan.prepare(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (ROOM_RECORD_ID, CHARGE_OUGHT_ID) VALUES (?, ?)"));
    staff.prepare(QStringLiteral("INSERT INTO QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE (ROOM_RECORD_ID, MONEY_RECORD_ID, "
                                 "SELL_EMPLOYEE_NAME) VALUES (?, ?, '王五')"));
    for (int i = 0; i < rooms; ++i) {
        const QString id = QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'));
        room.addBindValue(id);
        room.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        room.addBindValue(kInitial);
        room.exec();
        plan.addBindValue(id);
        plan.addBindValue(QStringLiteral("C") + id);
        plan.exec();
        staff.addBindValue(id);
        staff.addBindValue(QStringLiteral("M") + id);
        staff.exec();
    }
    Exec(QStringLiteral("COMMIT"));
}

QStringList ListedIds()
{
    QStringList ids;
    QSqlQuery read(g_db->Handle());
    read.exec(QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '001001' "
                             "ORDER BY HOUSE_ORDER_ID,ROOM_ID"));
    while (read.next())
        ids << read.value(0).toString();
    return ids;
}

void ThroughBatch(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    TQZThread thread;
    TBatchProgress progress(thread);
    for (auto _ : state) {
        state.PauseTiming();
        CreateRooms(int(state.range(0)));
        auto rooms = std::make_unique<TQZQuery>();
        TQZUpdateSQL writer;
        SetupRoomRowWriter(writer);
        rooms->StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
        rooms->SetCachedUpdates(true);
        rooms->SetUpdateObject(&writer);
        rooms->SetSQL(QStringLiteral("SELECT  B.* FROM QZ_ROOM_TABLE B WHERE B.REGION_RECORD_ID = '001001' "
                                     "ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID"));
        rooms->OpenData();
        state.ResumeTiming();
        const TBatchResult r = BatchDeleteRooms(*rooms, kInitial, progress);
        state.PauseTiming();
        if (r.Changed != state.range(0))
            state.SkipWithError("not every room was deleted");
        rooms.reset();
        state.ResumeTiming();
    }
}

// The same rows by hand: per room a prepared DELETE of each table of the
// room's rows, then of the room, a hundred rooms a transaction.
void PlainDeletes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CreateRooms(int(state.range(0)));
        const QStringList ids = ListedIds();
        state.ResumeTiming();
        QStringList tables;
        for (const TRoomDependent& d : RoomDependents())
            if (!d.Receipts)
                tables << d.Table;
        tables << RoomPictures().ListTable << RoomFiles().ListTable << QStringLiteral("QZ_ROOM_TABLE");
        std::vector<std::unique_ptr<QSqlQuery>> deletes;
        for (const QString& t : tables) {
            deletes.push_back(std::make_unique<QSqlQuery>(g_db->Handle()));
            deletes.back()->prepare(QStringLiteral("DELETE FROM %1 WHERE ROOM_RECORD_ID = ?").arg(t));
        }
        for (int i = 0; i < int(ids.size()); ++i) {
            if (i % kBatchGroup == 0)
                Exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (auto& q : deletes) {
                q->addBindValue(ids[i]);
                q->exec();
            }
            if (i % kBatchGroup == kBatchGroup - 1 || i + 1 == int(ids.size()))
                Exec(QStringLiteral("COMMIT"));
        }
    }
}

BENCHMARK(ThroughBatch)->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(12000)->Iterations(1);
BENCHMARK(PlainDeletes)->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(12000)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetUp();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto time = [&](const char* name) { return reporter.Times[name]; };
    for (const char* n : {"3000", "12000"}) {
        const double ours = time(qPrintable(QStringLiteral("ThroughBatch/%1").arg(QLatin1String(n))));
        const double plain = time(qPrintable(QStringLiteral("PlainDeletes/%1").arg(QLatin1String(n))));
        if (ours > 0 && plain > 0)
            PrintFigure(std::string("batch delete of ") + n + " rooms / plain DELETEs", ours / plain, 2.0);
    }
    const double small = time("ThroughBatch/3000"), large = time("ThroughBatch/12000");
    if (small > 0 && large > 0)
        PrintFigure("batch delete, time per room at 12000 rooms / at 3000 rooms", (large / 12000) / (small / 3000), 1.3);
    TearDown();
    return 0;
}
