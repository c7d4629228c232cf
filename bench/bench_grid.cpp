// Opening a 100,000-row list into the list grid with its footers (a count and
// three exact sums) and painting it once, against the same rows in a plain
// QTableView on a QSqlQueryModel fetched to the end. Prints the ratio; never
// fails. Runs on SQLite (a temporary file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZNDBGridUnit.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Times a complete list grid, from creating its objects to painting it, against a plain view of
// the same rows. main fills one table first, and both cases only read it, so neither changes the
// work of the other. The grid case builds its query, source and grid anew in each pass, connects
// them, and only then opens the query. Each case also checks its row count, the grid by its footer
// text and the plain view by the number returned.
constexpr int kRows = 100000;
// PlainView replaces the exact text "ORDER BY ROOM_ID" in this statement; if the wording changes
// here, that replacement finds nothing and the two orders may differ.
const QString kSelect = QStringLiteral(
    "SELECT ROOM_ID, ROOM_NAME, BUILD_AREA, SELL_PRICE, ROOM_MONEY, ROOM_STATUS, SIGN_DATE FROM QZ_ROOM_TABLE "
    "ORDER BY ROOM_ID");

std::unique_ptr<TQZDatabase> g_db;

void CreateData()
{
    QSqlQuery q(g_db->Handle());
    // SQLite gives NUMERIC columns numeric affinity, so the number texts bound below are stored as
    // numbers.
    q.exec(QStringLiteral("CREATE TABLE QZ_ROOM_TABLE (ROOM_ID VARCHAR(20) NOT NULL PRIMARY KEY, ROOM_NAME VARCHAR(40), "
                          "BUILD_AREA NUMERIC(12,4), SELL_PRICE NUMERIC(14,2), ROOM_MONEY NUMERIC(14,2), "
                          "ROOM_STATUS VARCHAR(10), SIGN_DATE DATETIME)"));
    // Without one enclosing transaction SQLite would commit each of the 100,000 inserts
    // separately.
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < kRows; ++i) {
        // Padding to seven digits makes text order equal number order, from R0000000 to R0099999.
        q.addBindValue(QStringLiteral("R%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1号楼%2室").arg(i % 30 + 1).arg(i % 1000));
        // The areas run from 60.0000 to 149.9900 and then repeat; row 9000 has 60.0000 again.
        q.addBindValue(QString::number(60 + (i % 9000) / 100.0, 'f', 4));
        q.addBindValue(QString::number(4000 + i % 5000) + QStringLiteral(".50"));
        // i stays below 700,000, so the remainder is i itself and every amount differs, from
        // 300000.25 to 399999.25.
        q.addBindValue(QString::number(300000 + i % 700000) + QStringLiteral(".25"));
        q.addBindValue(i % 3 ? QStringLiteral("已售") : QStringLiteral("未售"));
        q.addBindValue(i % 7 ? QStringLiteral("2006-05-01 00:00:00") : QStringLiteral("1900-01-01 00:00:00"));
        if (!q.exec())
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    q.exec(QStringLiteral("COMMIT"));
}

// Labels and footers hold Chinese text and must be decoded as UTF-8; field names and type codes
// are plain ASCII, for which Latin-1 is enough.
TFieldsData Def(const char* name, const char* label, const char* footer, const char* type)
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayLabel = QString::fromUtf8(label);
    d.Footer = QString::fromUtf8(footer);
    d.TypeCode = QString::fromLatin1(type);
    return d;
}

void ListGrid(benchmark::State& state)
{
    for (auto _ : state) {
        // Listed in the order of the SELECT columns. The count sits under ROOM_NAME, the column
        // whose footer is checked at the end of the pass.
        TFieldsDataArray fields{Def("ROOM_ID", "房号", "合计:", "C"), Def("ROOM_NAME", "房间", "@Count", "C"),
                                Def("BUILD_AREA", "面积", "@Sum", "N"), Def("SELL_PRICE", "单价", "@Sum", "N"),
                                Def("ROOM_MONEY", "房款", "@Sum", "N"), Def("ROOM_STATUS", "状态", "", "C"),
                                Def("SIGN_DATE", "签约日期", "", "D")};
        // The order of these three matters: locals are destroyed in reverse, so the grid goes
        // first, while the source and query it was connected to still exist.
        TQZQuery query;
        TQZBaseDataSource source;
        TQZNDBGrid grid;
        query.SetSQL(kSelect);
        query.SetFieldsData(fields);
        query.DBNGride = &grid;
        // The query and the grid get the same definitions, and the footer settings are in place
        // before any row is loaded.
        grid.SetFieldsData(fields);
        grid.SetFooterRowCount(1);
        grid.SetSumListActive(true);
        grid.FullHeightRows = true;
        source.SetDataSet(&query);
        grid.SetDataSource(&source);
        // The same size as in PlainView, so both cases paint an equal area.
        grid.resize(1000, 600);
        // Opening comes after all the connections, so the time includes what the grid does as the
        // rows arrive.
        query.OpenData();
        const QImage shown = grid.grab().toImage(); // paints the rows and the footers
        benchmark::DoNotOptimize(shown.constBits());
        // Reading the footer back shows that the count covers all the rows and not just the
        // painted ones.
        if (grid.FooterDisplayText(grid.ColumnOfField(QStringLiteral("ROOM_NAME"))) != QString::number(kRows))
            state.SkipWithError("footer count is wrong");
    }
}

void PlainView(benchmark::State& state)
{
    for (auto _ : state)
        // The lists sort their text columns by pinyin: the plain view asks
        // for the same order.
        if (PaintPlainView(QString(kSelect).replace(QStringLiteral("ORDER BY ROOM_ID"),
                                                    QStringLiteral("ORDER BY ")
                                                        + g_db->Dialect().ChineseCollated(QStringLiteral("ROOM_ID"))),
                           g_db->Handle(), QSize(1000, 600))
            != kRows)
            state.SkipWithError("row count is wrong");
}

BENCHMARK(ListGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainView)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget is created, so it comes first and outlives
    // both benchmarks.
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Both times must be positive before they are divided; otherwise no figure is printed.
    const double ours = reporter.Times["ListGrid"];
    const double plain = reporter.Times["PlainView"];
    if (ours > 0 && plain > 0)
        PrintFigure("bench_grid list grid with footers (SQLite)", ours / plain, 1.3);
    // The global database has to let go of its file before dir, a local of main, is destroyed and
    // deletes it.
    g_db->Close();
    g_db.reset();
    return 0;
}
