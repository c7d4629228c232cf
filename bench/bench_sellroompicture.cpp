// The sales-control chart of a project with 10,000 rooms in 20 buildings:
// opening it on the project (the count, the fill source by source, the first
// paint of the grid) and paging through to the last row, against one plain
// QSqlQuery of the same rooms and status colours and a QPainter loop drawing
// the same cells page by page into an image of the grid's size. Prints the
// ratio (aim at most 2); never fails.
//
// On SQLite by default (a temporary file); with QZ_BENCH_PG="host=... port=...
// user=..." on a fresh database of that PostgreSQL server instead.
#include "QZBenchDatabase.h"
#include "QZBenchSupport.h"
#include "QZColorUnit.h"
#include "QZDataBaseUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "SellRoomPictureFormUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Builds one project of rooms, then walks through it twice, once through the form and once by
// hand. main opens the database, fills it with CreateData and shows the form before the benchmarks
// run. Both benchmarks share that form and leave their times and counts in the globals, from which
// main prints the ratio. The form's benchmark has to run first, because the plain one takes its
// columns and page step from the grid as that run left it.
constexpr int kBuildings = 20;
constexpr int kRoomsPerBuilding = 500;

TBenchDatabase g_bench;
TQZFormPtr<TSellRoomPictureForm> g_form;
double g_ours = 0, g_plain = 0;
int g_cells = 0, g_rooms = 0, g_pages = 0, g_plainPages = 0;

// Ids nest by prefix: building 7 is 001007 under project 001, and its room 12 is R0070012. The
// plain query's LIKE '001%' relies on this to reach the rooms of every building.
void CreateData()
{
    TQZDatabase& db = *g_bench.Link;
    CreateTables(db);
    QSqlQuery q(db.Handle());
    // One transaction spans all the inserts, so the 10,000 rooms are not committed one by one.
    q.exec(db.Dialect().BeginTransactionSql());
    q.exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, "
                          "STATUS_ORDER) VALUES ('S1','红','中间状态','clRed',4), ('S2','绿','中间状态','$0000FF00',5)"));
    q.exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                          "VALUES ('001', 'G001', '晴川花园', 1)"));
    q.prepare(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES (?,?,?,?)"));
    for (int b = 1; b <= kBuildings; ++b) {
        q.addBindValue(QStringLiteral("001%1").arg(b, 3, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("001"));
        q.addBindValue(QStringLiteral("%1号楼").arg(b));
        q.addBindValue(b);
        q.exec();
    }
    // The placeholders are positional: the addBindValue calls below must keep the order of this
    // column list.
    q.prepare(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID, "
                             "CLIENT_NAME, ROOM_STATUS_ID) VALUES (?,?,?,?,?,?,?)"));
    for (int b = 1; b <= kBuildings; ++b)
        for (int r = 1; r <= kRoomsPerBuilding; ++r) {
            const QString region = QStringLiteral("001%1").arg(b, 3, 10, QLatin1Char('0'));
            q.addBindValue(QStringLiteral("R%1%2").arg(b, 3, 10, QLatin1Char('0')).arg(r, 4, 10, QLatin1Char('0')));
            q.addBindValue(region);
            q.addBindValue(QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("晴川花园%1号楼").arg(b));
            q.addBindValue(region);
            q.addBindValue(r % 3 ? QString() : QStringLiteral("客户%1").arg(r));
            // Rooms cycle through three cases: room 3 is S1 and has a client, room 4 is S2 and
            // room 5 is S9, both without a client. S9 is not among the statuses inserted above.
            q.addBindValue(r % 3 == 0 ? QStringLiteral("S1") : (r % 3 == 1 ? QStringLiteral("S2") : QStringLiteral("S9")));
            if (!q.exec()) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
                return;
            }
        }
    QSqlQuery(db.Handle()).exec(QStringLiteral("COMMIT"));
    // Gives the query planner statistics on the rows just committed.
    QSqlQuery(db.Handle()).exec(QStringLiteral("ANALYZE"));
}

// Renders the grid's visible cells, then every further page down to the end.
int PageThrough(QWidget* viewport, QScrollBar* bar)
{
    QImage page(viewport->size(), QImage::Format_RGB32);
    int pages = 0;
    bar->setValue(0);
    for (;;) {
        viewport->render(&page);
        ++pages;
        // Tested after rendering, so a grid that fits its viewport (maximum 0) still counts as one
        // page.
        if (bar->value() >= bar->maximum())
            return pages;
        // setValue clamps to the maximum, so the last step may be short and its page overlap the
        // one before. With a maximum of 25 and a page step of 10 the stops are 0, 10, 20 and 25:
        // four pages.
        bar->setValue(bar->value() + bar->pageStep());
    }
}

void BM_SellRoomPicture(benchmark::State& state)
{
    for (auto _ : state) {
        // Refreshing at the root before the timer starts makes the timed refresh a move to another
        // node. The library's own time for this benchmark includes this step; g_ours does not.
        g_form->NodeID = kTreeRootID;
        g_form->RefreshRoomChart();
        QElapsedTimer t;
        t.start();
        g_form->NodeID = QStringLiteral("001");
        g_form->RefreshRoomChart();
        g_pages = PageThrough(g_form->QZStrGrid1->viewport(), g_form->QZStrGrid1->verticalScrollBar());
        KeepBest(g_ours, t.nsecsElapsed() / 1e6);
        g_cells = int(g_form->RoomCells.size());
    }
}

void BM_PlainQueryAndPainter(benchmark::State& state)
{
    // The geometry is read before the timer starts, so asking the grid for it costs the plain side
    // nothing.
    const QSize size = g_form->QZStrGrid1->viewport()->size();
    const int columns = g_form->QZStrGrid1->ColCount();
    // The extra pixel is the gap between cells; the cell rectangles below leave it out again.
    const int cellW = g_form->QZStrGrid1->DefaultColWidth() + 1, cellH = g_form->QZStrGrid1->DefaultRowHeight() + 1;
    // The grid scrolls by whole rows: a page is its scroll bar's page step.
    const int pageRows = std::max(1, g_form->QZStrGrid1->verticalScrollBar()->pageStep());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_bench.Link->Handle());
        q.setForwardOnly(true);
        // The LEFT JOIN keeps rooms whose status has no matching row; their colour arrives as an
        // empty string.
        if (!q.exec(QStringLiteral("SELECT B.ROOM_ID, S.STATUS_COLOR FROM QZ_ROOM_TABLE B LEFT JOIN QZ_ROOM_STATUS_TABLE S "
                                   "ON S.ROOM_STATUS_ID = B.ROOM_STATUS_ID WHERE B.REGION_RECORD_ID LIKE '001%' "
                                   "ORDER BY B.REGION_RECORD_ID, B.HOUSE_ORDER_ID, B.ROOM_ID")))
            std::fprintf(stderr, "query failed: %s\n", qPrintable(q.lastError().text()));
        QStringList texts;
        std::vector<TColor> colours;
        while (q.next()) {
            texts << q.value(0).toString();
            colours.push_back(RoomCellColor(q.value(1).toString()));
        }
        // Rounds up, so a partly filled last row counts: 10,000 rooms in 12 columns give 10011 /
        // 12 = 834 rows.
        const int rows = int((texts.size() + columns - 1) / columns);
        // The extra row covers one cut off at the bottom edge. A height of 610 with cells of 25
        // gives 24 + 1 = 25 rows.
        const int visibleRows = size.height() / cellH + 1;
        QImage page(size, QImage::Format_RGB32);
        int pages = 0;
        for (int top = 0; top < rows; top += pageRows, ++pages) {
            // Made anew for each page and destroyed at the end of the pass, which ends painting on
            // the image before the next painter opens it.
            QPainter p(&page);
            p.fillRect(page.rect(), ColorOf(kChartBackground));
            for (int r = top; r < std::min(rows, top + visibleRows); ++r)
                for (int c = 0; c < columns; ++c) {
                    const int i = r * columns + c;
                    // Only the last row can run out of rooms, so leaving the inner loop is enough.
                    if (i >= texts.size())
                        break;
                    const QRect cell(c * cellW, (r - top) * cellH, cellW - 1, cellH - 1);
                    p.fillRect(cell, ColorOf(colours[size_t(i)]));
                    p.drawText(cell, Qt::AlignCenter, texts.at(i));
                }
        }
        KeepBest(g_plain, t.nsecsElapsed() / 1e6);
        g_rooms = int(texts.size());
        g_plainPages = pages;
    }
}

} // namespace

// Benchmarks run in the order registered here, which the plain one depends on for the grid's
// state.
BENCHMARK(BM_SellRoomPicture)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainQueryAndPainter)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    InitSessionValues();
    SessionIsAdmin = true;
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        return 0;
    CreateData();
    g_form = MakeForm<TSellRoomPictureForm>();
    // The size decides the viewport and so the number of pages on both sides; changing it changes
    // what is measured.
    g_form->resize(1024, 700);
    g_form->show();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%s, chart of %d rooms in %d buildings (%d cells, %d pages): window %.1f ms, QSqlQuery and QPainter "
                "(%d rooms, %d pages) %.1f ms, ratio %.2f\n",
                BackendName(*g_bench.Link), kBuildings * kRoomsPerBuilding,
                kBuildings, g_cells, g_pages, g_ours, g_rooms, g_plainPages, g_plain, g_plain > 0 ? g_ours / g_plain : 0.0);
    // The plain time stays 0 if a benchmark filter leaves that run out; no ratio is recorded then.
    if (g_plain > 0)
        PrintFigure(std::string("bench_sellroompicture open and page through (") + BackendName(*g_bench.Link) + ")",
                    g_ours / g_plain, 1.5);
    // The form is a global, so it is destroyed here by hand, while the application and the
    // database connection still exist.
    g_form.reset();
    g_bench.Close();
    return 0;
}
