// The data-set export of 100,000 rows to an xlsx workbook: through
// TDatasetToExcel, against TXlsxWriter writing the same cells while walking
// the same data set. Prints the ratio; never fails. On SQLite (a temporary
// file).
#include "QZBenchSupport.h"
#include "DatasetToExcelUnit.h"
#include "QZConnection.h"
#include "QZDataSet.h"
#include "QZMessageService.h"
#include "QZXlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 100000;
// The order is that of the SELECT in SetUp and of kCaptions: DirectWriter takes fields and
// captions by position, so a column added or moved has to change in all three.
const QStringList kFields{"ROOM_ID", "CLIENT_NAME", "FLOOR_NO", "BUILD_AREA", "ROOM_MONEY", "SELL_DATE"};
const QStringList kCaptions{"房号", "客户", "楼层", "面积", "金额", "日期"};

QTemporaryDir* g_dir = nullptr;
std::unique_ptr<TQZDatabase> g_db;
std::unique_ptr<TQZDataSet> g_rooms;

void SetUp()
{
    g_dir = new QTemporaryDir;
    g_db = OpenBenchDatabase(*g_dir);
    CreateBenchRooms(*g_db, kRows);
    // Opened once and left open for both benchmarks, so running the query counts in neither time.
    g_rooms = std::make_unique<TQZDataSet>();
    g_rooms->SetSQL(QStringLiteral("SELECT ROOM_ID, CLIENT_NAME, FLOOR_NO, BUILD_AREA, ROOM_MONEY, SELL_DATE FROM ROOM ORDER BY ROOM_ID"));
    g_rooms->Open();
}

void TearDown()
{
    // The data set goes before its connection, and the connection before the directory that holds
    // the database file.
    g_rooms.reset();
    g_db->Close();
    g_db.reset();
    delete g_dir;
}

void ThroughExporter(benchmark::State& state)
{
    TExcelFieldArray columns;
    for (int i = 0; i < kFields.size(); ++i)
        columns << TExcelFieldName{kFields[i], {}, kCaptions[i]};
    const QString path = QDir(g_dir->path()).filePath(QStringLiteral("exporter.xlsx"));
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        TDatasetToExcel excel;
        excel.Dataset = g_rooms.get();
        excel.ID = true;
        excel.SaveToFile(path, columns, {TExcelFieldName{"晴川花园", {}, {}}}, {TExcelFieldName{"合计", {}, {}}});
    }
}

// The same cells: the title, the captions, the row number and every field,
// numbers as numbers and empty values as no cell.
void DirectWriter(benchmark::State& state)
{
    const QString path = QDir(g_dir->path()).filePath(QStringLiteral("direct.xlsx"));
    TQZDataSet& rooms = *g_rooms;
    for (auto _ : state) {
        TXlsxWriter w;
        w.Open(path, QStringLiteral("direct"));
        w.WriteText(1, 1, QStringLiteral("晴川花园"));
        w.WriteText(2, 1, QStringLiteral("序号"));
        for (int i = 0; i < kCaptions.size(); ++i)
            w.WriteText(2, i + 2, kCaptions[i]);
        // Rows 1 and 2 hold the title and the captions. Sheet row 3 gets the number 3 - 2 = 1, the
        // last of the 100,000 falls on row 100,002, and the loop leaves row at 100,003 for the
        // total's label.
        int row = 3;
        // The data set is shared and may stand anywhere after an earlier walk, hence First().
        for (rooms.First(); !rooms.Eof(); rooms.Next(), ++row) {
            w.WriteNumber(row, 1, row - 2);
            for (int i = 0; i < kFields.size(); ++i) {
                const TQZField& f = *rooms.Fields(i);
                const QString text = f.AsString();
                // The column comes from i (field 0 in column 2, field 5 in column 7), so skipping
                // an empty value shifts nothing.
                if (text.isEmpty())
                    continue;
                if (f.IsNumeric())
                    w.WriteNumber(row, i + 2, text.toDouble());
                else
                    w.WriteText(row, i + 2, text);
            }
        }
        w.WriteText(row, 2, QStringLiteral("合计"));
        // Closed inside the loop, so finishing the workbook is part of the measured time.
        w.Close();
    }
}

// main passes these two function names as strings; a rename has to be made there too.
BENCHMARK(ThroughExporter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DirectWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetUp();
    RunAndPrintRatio("ThroughExporter", "DirectWriter",
                     "bench_datasettoexcel export (SQLite)", 1.3);
    TearDown();
    return 0;
}
