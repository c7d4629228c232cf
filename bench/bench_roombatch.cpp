// The batch verify of 10,000 listed rooms: the batch routine on a room list
// like the browser's (quiet edits into the list's pending changes, sent
// through the status-only writer in groups of 100), against plain prepared
// UPDATEs of the same three columns committed every 100 rooms, on the same
// connection. Prints the ratio; never fails.
//
// On SQLite by default (a temporary file); with QZ_BENCH_PG="host=... port=...
// user=..." on a fresh database of that PostgreSQL server instead.
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"
#include "QZThreadUnit.h"
#include "QZUpdateSQL.h"
#include "RoomBatchUnit.h"
#include "RoomRecordUnit.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRooms = 10000;
// The SELECTs below spell this id out in their text, so a change here has to be made there too.
const QString kUnit = QStringLiteral("001001");
// The rooms are created with the second status, so the first round, which takes index 0, really
// changes them.
const QString kStatuses[] = {QStringLiteral("SS2007000002"), QStringLiteral("SS2007000001")};

TBenchDatabase g_bench;
// Another name for the link inside g_bench, not a second owner. It holds a database once
// g_bench.Open() has succeeded.
std::unique_ptr<TQZDatabase>& g_db = g_bench.Link;

void Exec(const QString& sql) { QSqlQuery(g_db->Handle()).exec(sql); }

void SetUp()
{
    // An unset variable gives an empty value here. If the database cannot be opened, the program
    // ends with status 0 before anything is timed.
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        std::exit(0);
    CreateTables(*g_db);
    // The plain path binds these two as VERIFY_NAME and VERIFY_DATE, so they must be set before
    // the benchmarks run.
    SessionUserName = QStringLiteral("张三");
    SessionWorkDate = QStringLiteral("2024-03-05");
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                        "('001', 'G001', '阳光花园', 1), ('001001', '001', '1栋', 1)"));
    QSqlQuery q(g_db->Handle());
    // The statement that opens a transaction is taken from the dialect because the backend may be
    // SQLite or PostgreSQL. Both accept the plain COMMIT at the end.
    q.exec(g_db->Dialect().BeginTransactionSql());
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                             "HOUSE_ORDER_ID, ROOM_STATUS_ID, REAL_ROOM_MONEY, BUILD_AREA) VALUES (?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < kRooms; ++i) {
        // Padding to five digits makes the text order the same as the number order: room 42 is
        // R00042 and sorts before R00100. Both paths list the rooms by ROOM_ID.
        q.addBindValue(QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(kUnit);
        q.addBindValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("阳光花园1栋"));
        q.addBindValue(QStringLiteral("001001"));
        q.addBindValue(kStatuses[1]);
        q.addBindValue(300000 + i);
        q.addBindValue(88.5);
        q.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
}

void TearDown() { g_bench.Close(); }

// The room list as the browser loads it, with its status-only writer.
struct TRoomList {
    // The list is fully configured before OpenData() runs. Only Writer is attached to the query;
    // StatusWriter is just prepared here, and the benchmark hands it to the batch routine itself.
    TRoomList()
    {
        SetupRoomRowWriter(Writer);
        SetupRoomStatusWriter(StatusWriter);
        Query.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
        Query.SetCachedUpdates(true);
        Query.SetUpdateObject(&Writer);
        Query.SetSQL(QStringLiteral("SELECT  B.* FROM QZ_ROOM_TABLE B WHERE B.REGION_RECORD_ID = '001001' "
                                    "ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID"));
        Query.OpenData();
    }
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TQZUpdateSQL StatusWriter;
};

// Shared by both benchmarks so that each writes a status the rooms do not hold yet: the batch
// takes round 0 and sets index 0, the plain path takes round 1 and sets index 1. With separate
// counters both would start at index 0, and the second would rewrite values already there.
int g_round = 0;

void ThroughBatch(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    TQZThread thread;
    TBatchProgress progress(thread);
    for (auto _ : state) {
        // Loading the list is kept out of the timing. The plain path does the same with its
        // reading of the ids.
        state.PauseTiming();
        TRoomList rooms;
        const QString status = kStatuses[g_round++ % 2];
        state.ResumeTiming();
        const TBatchResult r = BatchVerifyRooms(rooms.Query, rooms.StatusWriter, {status, QString()}, progress);
        // A run that changed fewer than the 10,000 rooms did less work than the plain path, so its
        // time is marked as an error and not taken as a result.
        if (r.Changed != kRooms)
            state.SkipWithError("not every room was verified");
    }
}


void PlainUpdates(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> ids;
        {
            // The inner block destroys the query before the updates start, so no open SELECT on
            // this connection overlaps with them. The order is that of the room list.
            QSqlQuery read(g_db->Handle());
            read.exec(QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '001001' "
                                     "ORDER BY HOUSE_ORDER_ID,ROOM_ID"));
            while (read.next())
                ids.push_back(read.value(0).toString());
        }
        const QString status = kStatuses[g_round++ % 2];
        state.ResumeTiming();
        // The 10,000 rooms in groups of 100 make 100 transactions. The lambda binds the values for
        // room i.
        PlainGroupedStatements(g_db->Handle(),
                               QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ?, VERIFY_NAME = ?, VERIFY_DATE = ? "
                                              "WHERE REGION_RECORD_ID = ? AND ROOM_RECORD_ID = ?"),
                               int(ids.size()), 100, [&](QSqlQuery& q, int i) {
                                   // Bound by position: the three SET values first, then the two
                                   // of the WHERE clause. The work date gets a time part and
                                   // becomes 2024-03-05 00:00:00.
                                   q.addBindValue(status);
                                   q.addBindValue(SessionUserName);
                                   q.addBindValue(SessionWorkDate + QStringLiteral(" 00:00:00"));
                                   q.addBindValue(kUnit);
                                   q.addBindValue(ids[size_t(i)]);
                               });
    }
}

BENCHMARK(ThroughBatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetUp();
    // The backend's name is read from the open database, so this has to stay between SetUp() and
    // TearDown().
    RunAndPrintRatio("ThroughBatch", "PlainUpdates",
                     std::string("bench_roombatch verify (") + BackendName(*g_db) + ")", 1.5);
    TearDown();
    return 0;
}
