// The room import of 20,000 rows from an .xlsx workbook: the workbook
// reader and the importer (checks, staging in a room list like the
// browser's, one transaction), against the same cells read with libzip and
// the XML stream directly and inserted by a plain prepared QSqlQuery in one
// transaction. Prints the ratio; never fails. On SQLite (a temporary file).
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
#include "QZExcelImportUnit.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "QZWorkbookReader.h"
#include "QZXlsxWriter.h"
#include "RoomExcelImportUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <zip.h>

#include <memory>

namespace {

// Worksheet row 1 holds the headings, so the data fill rows 2 to 20,001.
constexpr int kRows = 20000;
const QString kNode = QStringLiteral("001001");
// The position in this list sets the worksheet column, and PlainInserts picks its values by the
// same positions (c[0] is the room number, c[5] the client name). A new order here means changing
// SetUp and PlainInserts as well.
const QStringList kHeader{"房号", "建筑面积", "销售金额", "累计付款", "销售日期", "客户名称"};
const TImportPairs kPairs{{"房号", "ROOM_ID"},           {"建筑面积", "BUILD_AREA"},  {"销售金额", "REAL_ROOM_MONEY"},
                          {"累计付款", "ROOM_PAY_MONEY"}, {"销售日期", "SELL_DATE"}, {"客户名称", "CLIENT_NAME"}};

QTemporaryDir* g_dir = nullptr;
std::unique_ptr<TQZDatabase> g_db;
QString g_path;

void Exec(const QString& sql) { QSqlQuery(g_db->Handle()).exec(sql); }

// Has to run before either benchmark: TRoomList reads the session name and date as it is built,
// and both paths read the workbook written here.
void SetUp()
{
    g_dir = new QTemporaryDir;
    g_db = OpenBenchDatabase(*g_dir);
    CreateTables(*g_db);
    SessionUserName = QStringLiteral("张三");
    SessionWorkDate = QStringLiteral("2024-03-05");
    // kNode is the second of these two regions, a child of the first; PlainInserts writes their
    // names joined as HOUSE_ADD.
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                        "('001', 'G001', '阳光花园', 1)"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                        "('001001', '001', '1栋', 1)"));
    g_path = QDir(g_dir->path()).filePath(QStringLiteral("rooms.xlsx"));
    TXlsxWriter w;
    w.Open(g_path, QStringLiteral("房源"));
    for (int c = 0; c < kHeader.size(); ++c)
        w.WriteText(1, c + 1, kHeader[c]);
    for (int r = 0; r < kRows; ++r) {
        // A hundred rooms share each leading number and no room number repeats: r = 0 gives 1-01,
        // r = 99 gives 1-100 and r = 100 gives 2-01.
        w.WriteText(r + 2, 1, QStringLiteral("%1-%2").arg(1 + r / 100).arg(r % 100 + 1, 2, 10, QLatin1Char('0')));
        w.WriteNumber(r + 2, 2, 60 + (r % 90) + 0.25);
        w.WriteNumber(r + 2, 3, 300000 + r * 7.5);
        w.WriteNumber(r + 2, 4, r % 3 ? 0 : 50000);
        // The day stops at 28, which keeps each date valid in February too; r = 13 gives
        // 2024-02-14.
        w.WriteText(r + 2, 5, QStringLiteral("2024-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        // Every fourth row gets no client cell at all, so both paths have to cope with a missing
        // cell.
        if (r % 4)
            w.WriteText(r + 2, 6, QStringLiteral("客户%1").arg(r));
    }
    w.Close();
}

void TearDown()
{
    // The database goes before the directory, because deleting the QTemporaryDir removes the files
    // in it.
    g_db->Close();
    g_db.reset();
    delete g_dir;
}

// A room list as the browser keeps it: every stored column written back.
struct TRoomList {
    TRoomList()
    {
        QStringList columns, values;
        // The INSERT is put together from the schema, so it follows a change of columns there;
        // columns A and B would give (A,B) VALUES (:A,:B). The table must exist in the schema, as
        // the result of FindTable is dereferenced at once.
        for (const TColumnDef& c : OriginalSchema().FindTable(QStringLiteral("QZ_ROOM_TABLE"))->Columns) {
            columns << c.Name;
            values << QLatin1Char(':') + c.Name;
        }
        Writer.InsertSQL = {QStringLiteral("INSERT INTO QZ_ROOM_TABLE (%1) VALUES (%2)")
                                .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))};
        TInsertData name, date;
        name.FieldName = QStringLiteral("CREATE_NAME");
        name.Kind = date.Kind = QStringLiteral("A");
        name.Value = SessionUserName;
        date.FieldName = QStringLiteral("CREATE_DATE");
        date.Value = SessionWorkDate;
        Inserts = {name, date};
        Query.StoreTableName(QStringLiteral("QZ_ROOM_TABLE"));
        Query.SetCachedUpdates(true);
        Query.SetUpdateObject(&Writer);
        Query.SetInsertData(Inserts);
        // The region is kNode written out, so the two change together. The list opens empty, since
        // each benchmark clears the table after its run.
        Query.SetSQL(QStringLiteral("SELECT B.* FROM QZ_ROOM_TABLE B WHERE B.REGION_RECORD_ID = '001001'"));
        Query.OpenData();
    }
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TInsertDataArray Inserts;
};

void ThroughImporter(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        // List and sheet are built anew inside the timed part, and their destruction at the end of
        // the loop body is timed too; only the clearing of the table is left out.
        TRoomList rooms;
        TWorkbookSheet sheet;
        ReadFirstSheet(g_path, sheet);
        const TExcelImportResult r = RunExcelImport(RoomExcelImport(), rooms.Query, kNode, sheet, kPairs);
        if (r.Imported != kRows)
            state.SkipWithError("not every row was imported");
        state.PauseTiming();
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE"));
        state.ResumeTiming();
    }
}

// The sheet's cells with libzip and the XML stream: inline strings and
// numbers, as the program's writer stores them.
std::vector<QStringList> ReadCellsDirectly(const QString& path)
{
    std::vector<QStringList> rows;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    zip_stat_t st;
    zip_stat(zip, "xl/worksheets/sheet1.xml", 0, &st);
    zip_file_t* f = zip_fopen(zip, "xl/worksheets/sheet1.xml", 0);
    // The size from zip_stat is the unpacked one, so the whole sheet fits in one buffer, which
    // zip_fread then fills.
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    zip_discard(zip);
    QXmlStreamReader x(data);
    int column = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            // Each row starts as six empty strings, so a cell missing from the sheet stays empty
            // and c[5] can be read in any row.
            rows.emplace_back(QStringList(kHeader.size()));
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const QStringView ref = x.attributes().value(QLatin1String("r"));
            // Takes the column from the letter of the reference: C12 gives 2. This holds for
            // columns A to Z, and the sheet ends at F.
            column = ref.at(0).unicode() - 'A';
        } else if (x.isStartElement() && (x.name() == QLatin1String("t") || x.name() == QLatin1String("v"))) {
            const bool number = x.name() == QLatin1String("v");
            const QString text = x.readElementText();
            // Numbers go through double and back to the shortest plain decimal text, so 60.25
            // stays 60.25 without an exponent.
            rows.back()[column] = number ? QString::number(text.toDouble(), 'f', QLocale::FloatingPointShortest) : text;
        }
    }
    return rows;
}

void PlainInserts(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<QStringList> rows = ReadCellsDirectly(g_path);
        QSqlQuery q(g_db->Handle());
        // Without an explicit transaction SQLite would commit each of the 20,000 inserts by
        // itself.
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, BUILD_AREA, "
                                 "REAL_ROOM_MONEY, ROOM_PAY_MONEY, SELL_DATE, CLIENT_NAME, ROOM_STATUS_ID, HOUSE_ADD, "
                                 "HOUSE_ORDER_ID, SELL_AREA, REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY, COMMISSION_OWE_MONEY, "
                                 "CREATE_NAME, CREATE_DATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // Row 0 holds the headings. The index also ends the record id, which keeps the ids
        // distinct.
        for (size_t r = 1; r < rows.size(); ++r) {
            const QStringList& c = rows[r];
            q.addBindValue(QStringLiteral("O240305120000%1").arg(r));
            // Values are bound by position, so their order must follow the column list of the
            // INSERT.
            q.addBindValue(kNode);
            q.addBindValue(c[0]);
            q.addBindValue(c[1]);
            q.addBindValue(c[2]);
            q.addBindValue(c[3]);
            q.addBindValue(c[4] + QStringLiteral(" 00:00:00"));
            q.addBindValue(c[5].isEmpty() ? QVariant() : QVariant(c[5]));
            q.addBindValue(QStringLiteral("SS2007000001"));
            q.addBindValue(QStringLiteral("阳光花园1栋"));
            q.addBindValue(QStringLiteral("001001"));
            q.addBindValue(QStringLiteral("按建筑面积"));
            q.addBindValue(c[2]);
            // The amount owed is price less payment: the first data row gives 300000 - 50000 =
            // 250000.
            q.addBindValue(c[2].toDouble() - c[3].toDouble());
            q.addBindValue(0);
            q.addBindValue(SessionUserName);
            q.addBindValue(SessionWorkDate + QStringLiteral(" 00:00:00"));
            q.exec();
        }
        q.exec(QStringLiteral("COMMIT"));
        state.PauseTiming();
        // Leaves the table empty for the next run, whose record ids would otherwise repeat these.
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_TABLE"));
        state.ResumeTiming();
    }
}

BENCHMARK(ThroughImporter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetUp();
    // The two names are those of the functions registered with BENCHMARK, so renaming a function
    // means changing them here.
    RunAndPrintRatio("ThroughImporter", "PlainInserts",
                     "bench_roomimport import (SQLite)", 1.5);
    TearDown();
    return 0;
}
