// The query component against plain QtSql on the same data, in one run:
//  - opening a 100,000-row room-like table through TQZQuery into the grid
//    model, against a QSqlQuery walk that reads every value;
//  - saving 10,000 edited rows through the change cache, against the same
//    prepared UPDATE run directly; each in one transaction.
// It prints both ratios and the memory the open rows take against the raw
// size of the data (the bytes of the values themselves). It never fails.
//
// On SQLite by default (a temporary file); QZ_BENCH_PG="host=... port=...
// user=..." runs it on a PostgreSQL server instead.
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataSetModel.h"
#include "QZQueryUnit.h"
#include "QZUpdateSQL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Measures opening and saving through the query component against hand-written QtSql loops over
// one shared table, and also records memory growth. SetUp opens the database, fills the table and
// measures the values; the cases then leave their results in globals, which main turns into
// figures. The cases run their own timers, so the printed milliseconds cover just the chosen
// steps. Both save cases write to the table that the open cases read, so the order of registration
// below matters. The database stays open until the figures are printed, because their labels need
// the backend's name.
constexpr int kRows = 100000;
// kRows / kEdited = 10, so the save cases touch every tenth row, spread over the whole table.
constexpr int kEdited = 10000;

TBenchDatabase g_bench;
// A reference to the member, so it follows whatever connection Open puts there. g_bench must be
// defined above it, as globals in one file are initialised in order.
std::unique_ptr<TQZDatabase>& g_db = g_bench.Link;

// Times are in milliseconds. Zero means nothing was measured, and main skips a ratio whose divisor
// is still zero.
double g_rawOpen = 0, g_ourOpen = 0, g_rawSave = 0, g_ourSave = 0;
qint64 g_rawBytes = 0, g_ourBytes = 0;

void Exec(const QString& sql)
{
    // A failure is printed and not passed on, so the caller carries on with its next statement.
    QSqlQuery q(g_db->Handle());
    if (!q.exec(sql))
        std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
}

void CreateData()
{
    const bool pg = g_db->Backend() == TBackend::PostgreSQL;
    // PostgreSQL has no DATETIME type; TIMESTAMP(0) is its form without fractions of a second.
    const QString dt = pg ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("DATETIME");
    // %1 stands in two places, and the single arg call fills both date columns.
    Exec(QStringLiteral("CREATE TABLE QZ_ROOM_TABLE (ROOM_ID VARCHAR(20) NOT NULL PRIMARY KEY, EDIFICE_ID VARCHAR(20), "
                        "ROOM_NO VARCHAR(10), ROOM_NAME VARCHAR(40), ROOM_MODEL VARCHAR(20), FLOOR_NO INTEGER, "
                        "BUILD_AREA NUMERIC(12,4), INSIDE_AREA NUMERIC(12,4), SELL_PRICE NUMERIC(14,2), "
                        "ROOM_MONEY NUMERIC(14,2), ROOM_STATUS VARCHAR(10), CLIENT_NAME VARCHAR(20), "
                        "SIGN_DATE %1, EDIT_NAME VARCHAR(20), EDIT_DATE %1, MEMO VARCHAR(100))")
             .arg(dt));
    QSqlQuery q(g_db->Handle());
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QStringList models{QStringLiteral("三室两厅"), QStringLiteral("两室一厅"), QStringLiteral("一室一厅")};
    const QStringList statuses{QStringLiteral("未售"), QStringLiteral("已售"), QStringLiteral("预留")};
    for (int i = 0; i < kRows; ++i) {
        // The values follow the column order of the table. Row 1234 becomes R00001234, E0002, room
        // 334, 2栋234号, 两室一厅, floor 4, area 124.1234, and being sold (1234 % 3 = 1) it gets a
        // client, 客户1234.
        const QVariantList v{QStringLiteral("R%1").arg(i, 8, 10, QLatin1Char('0')),
                             QStringLiteral("E%1").arg(i / 500, 4, 10, QLatin1Char('0')),
                             QString::number(100 + i % 500),
                             QStringLiteral("%1栋%2号").arg(i / 500).arg(i % 500),
                             models[i % 3],
                             i % 30,
                             QStringLiteral("%1.%2").arg(80 + i % 70).arg(i % 10000, 4, 10, QLatin1Char('0')),
                             QStringLiteral("%1.%2").arg(70 + i % 60).arg(i % 7000, 4, 10, QLatin1Char('0')),
                             QStringLiteral("%1.%2").arg(5000 + i % 3000).arg(i % 100, 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1.%2").arg(400000 + i * 7).arg(i % 100, 2, 10, QLatin1Char('0')),
                             statuses[i % 3],
                             i % 3 == 1 ? QStringLiteral("客户%1").arg(i) : QString(),
                             QStringLiteral("2008-%1-%2 10:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                             QStringLiteral("管理员"),
                             QStringLiteral("2008-03-15 00:00:00"),
                             i % 5 == 0 ? QStringLiteral("朝南，带阳台") : QString()};
        // Binding by position overwrites the previous row's values, so the statement is prepared
        // only once; the list must have 16 entries, one for each placeholder.
        for (int c = 0; c < v.size(); ++c)
            q.bindValue(c, v[c]);
        q.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
}

// The raw size of the data: the bytes of every value (texts in UTF-8,
// numbers and dates 8 bytes).
qint64 RawSize()
{
    QSqlQuery q(g_db->Handle());
    // Forward-only reading lets the driver drop rows already passed, so this count does not have
    // to hold the whole table in memory.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(QStringLiteral("SELECT * FROM QZ_ROOM_TABLE"));
    const int n = q.record().count();
    qint64 bytes = 0;
    while (q.next())
        for (int c = 0; c < n; ++c) {
            // A null adds nothing, a string adds its UTF-8 length (已售 is 6 bytes), and any other
            // type adds a flat 8.
            const QVariant v = q.value(c);
            if (!v.isNull())
                bytes += v.typeId() == QMetaType::QString ? v.toString().toUtf8().size() : 8;
        }
    return bytes;
}

void SetUp()
{
    // If the database cannot be opened the program ends with status 0, so an unreachable server
    // does not count as a failure. An unset variable gives an empty setting.
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        std::exit(0);
    // The raw size is read back from the table, so the rows have to be in place first.
    CreateData();
    g_rawBytes = RawSize();
}

void TearDown() { g_bench.Close(); }

qint64 RssBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second number in statm is the resident size in pages, taken here as 4096 bytes each:
    // 25,600 pages are 100 MB. Without this file the result is 0.
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

// Peak resident memory since the last reset (VmHWM), or the current size.
void ResetPeak()
{
    // On Linux, writing 5 here sets the recorded peak back to the current resident size, so an
    // earlier, larger peak does not count towards the next measurement.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 PeakBytes()
{
    // The line reads like "VmHWM:   123456 kB": mid(6) cuts the label, the first word left is the
    // number, and 1024 turns it into bytes. If the line is not found, the current size is used.
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return RssBytes();
}

const QString kSelect = QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ROOM_ID");

// The lists sort their text columns by pinyin: the plain walk asks for the
// same rows in the same order.
QString PlainSelect()
{
    return QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ") + g_db->Dialect().ChineseCollated(QStringLiteral("ROOM_ID"));
}

void BM_RawWalk(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        // The clock starts before the query object exists, so creating, executing and reading are
        // all included, as in BM_QueryOpen.
        t.start();
        QSqlQuery q(g_db->Handle());
        q.setForwardOnly(true);
        // Asks the driver for full precision, as text where it needs that, instead of rounding
        // exact decimals to a double.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(PlainSelect());
        const int n = q.record().count();
        qint64 values = 0;
        while (q.next())
            for (int c = 0; c < n; ++c) {
                // value() makes the driver produce each column's value; merely stepping through
                // the rows would leave out that work.
                const QVariant v = q.value(c);
                values += v.isNull() ? 0 : 1;
            }
        benchmark::DoNotOptimize(values);
        KeepBest(g_rawOpen, t.nsecsElapsed() / 1e6);
    }
}

void BM_QueryOpen(benchmark::State& state)
{
    for (auto _ : state) {
        // Taken before the peak is reset and before any query object exists, so the difference
        // below is the growth caused by this open.
        const qint64 before = RssBytes();
        ResetPeak();
        QElapsedTimer t;
        t.start();
        TQZQuery query;
        query.SetSQL(kSelect);
        // The model is attached before OpenData, so its share of the work on opening falls inside
        // the measured time.
        TQZDataSetModel model(&query);
        query.OpenData();
        benchmark::DoNotOptimize(model.rowCount());
        KeepBest(g_ourOpen, t.nsecsElapsed() / 1e6);
        // The first open's growth: later ones reuse what the allocator kept.
        g_ourBytes = qMax(g_ourBytes, qMax(RssBytes(), PeakBytes()) - before);
        // Reads one cell from the middle of the list after the figures are taken, so it affects
        // neither the time nor the memory.
        benchmark::DoNotOptimize(model.data(model.index(kRows / 2, 3)));
    }
}

void BM_RawUpdate(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        // The round goes into the new values, so a repeated pass writes different data. With round
        // 1, i = 5 sets the price to 6006.5.
        ++round;
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_db->Handle());
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("update QZ_ROOM_TABLE set SELL_PRICE = ?, MEMO = ? where ROOM_ID = ?"));
        for (int i = 0; i < kEdited; ++i) {
            q.bindValue(0, QStringLiteral("%1.5").arg(6000 + i % 1000 + round));
            q.bindValue(1, QStringLiteral("调价%1").arg(round));
            // Rebuilds the key with the same padding as CreateData: i = 5 gives R00000050.
            q.bindValue(2, QStringLiteral("R%1").arg(i * (kRows / kEdited), 8, 10, QLatin1Char('0')));
            q.exec();
        }
        // The commit is inside the measured time, since the changes are not saved until it is
        // done.
        q.exec(QStringLiteral("COMMIT"));
        KeepBest(g_rawSave, t.nsecsElapsed() / 1e6);
    }
}

void BM_CacheSave(benchmark::State& state)
{
    TQZQuery query;
    query.SetSQL(kSelect);
    // With cached updates on, Post keeps a change in memory, and the database is written only at
    // ApplyUpdates, the step measured here.
    query.SetCachedUpdates(true);
    TQZUpdateSQL writer;
    // The statement finds its row by the OLD_ key and sets the same two columns as BM_RawUpdate,
    // which keeps the two saves comparable.
    writer.ModifySQL = QStringList{QStringLiteral("update QZ_ROOM_TABLE"), QStringLiteral("set"),
                                   QStringLiteral("SELL_PRICE = :SELL_PRICE,"), QStringLiteral("MEMO = :MEMO"),
                                   QStringLiteral("where"), QStringLiteral("ROOM_ID = :OLD_ROOM_ID")};
    query.SetUpdateObject(&writer);
    query.OpenData();
    // Both fields are looked up once after opening and reused, so the edit loop does no search by
    // name.
    TQZField& price = query.FieldByName(QStringLiteral("SELL_PRICE"));
    TQZField& memo = query.FieldByName(QStringLiteral("MEMO"));
    // Starts far from the rounds of BM_RawUpdate, so its first pass writes 调价101 over 调价1 and
    // every edit is a real change.
    int round = 100;
    for (auto _ : state) {
        ++round;
        // Making the edits is preparation, so the library's clock is stopped until they are all
        // posted.
        state.PauseTiming();
        // Attached controls are held still during the 10,000 moves and edits; EnableControls below
        // must match this call.
        query.DisableControls();
        for (int i = 0; i < kEdited; ++i) {
            // Record numbers start at 1: i = 5 goes to record 51, which holds R00000050, the same
            // row that BM_RawUpdate changes.
            query.SetRecNo(i * (kRows / kEdited) + 1);
            query.Edit();
            price.SetAsString(QStringLiteral("%1.5").arg(6000 + i % 1000 + round));
            memo.SetAsString(QStringLiteral("调价%1").arg(round));
            query.Post();
        }
        query.EnableControls();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        query.ApplyUpdates();
        KeepBest(g_ourSave, t.nsecsElapsed() / 1e6);
    }
}

} // namespace

// The cases run in this order, so both opens read the table as it was created, before either save
// changes it.
BENCHMARK(BM_RawWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CacheSave)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reads the open connection, so it must come before TearDown.
    const std::string backend = std::string(" (") + BackendName(*g_db) + ")";
    std::printf("\nopen of %d rows: TQZQuery %.1f ms, QSqlQuery walk %.1f ms\n", kRows, g_ourOpen, g_rawOpen);
    std::printf("save of %d edited rows: change cache %.1f ms, prepared UPDATE %.1f ms\n", kEdited, g_ourSave, g_rawSave);
    std::printf("memory of the open rows: %.1f MB for %.1f MB of values\n", g_ourBytes / 1048576.0,
                g_rawBytes / 1048576.0);
    if (g_rawOpen > 0)
        PrintFigure("bench_query open" + backend, g_ourOpen / g_rawOpen, 1.2);
    if (g_rawSave > 0)
        PrintFigure("bench_query save" + backend, g_ourSave / g_rawSave, 1.2);
    // Compares the memory growth of the open with the bytes of the values alone, so row and column
    // overhead shows as the part above 1.
    if (g_rawBytes > 0)
        PrintFigure("bench_query memory" + backend, double(g_ourBytes) / g_rawBytes, 1.5);
    TearDown();
    return 0;
}
