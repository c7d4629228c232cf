// A report of 10,000 rows of six columns through the report run-time (the
// counting and the writing pass, then every stored page printed to a PDF
// file), against a plain QPainter loop that walks the same data set and
// draws the same cells and texts on the same pages. Prints the ratio; never
// fails. On SQLite (a temporary file).
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataSet.h"
#include "QZMessageService.h"
#include "QZPrinters.h"
#include "ReportControlUnit.h"
#include "ReportRunTimeUnit.h"
#include "ReportTextUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 6;
constexpr int kCellWidth = 120; // every text on one line
const char* const kFields[kColumns] = {"ROOM_ID", "CLIENT_NAME", "BUILD_AREA", "SELL_PRICE", "ROOM_MONEY", "SELL_DATE"};
const char* const kTitles[kColumns] = {"房号", "客户", "面积", "单价", "金额", "日期"};

QTemporaryDir* g_dir = nullptr;
std::unique_ptr<TQZDatabase> g_db;
std::unique_ptr<TQZDataSet> g_rooms;
QByteArray g_template;
TTemplatePage g_page; // the template's page and margins

void SetUp()
{
    g_dir = new QTemporaryDir;
    g_db = OpenBenchDatabase(*g_dir);
    CreateBenchRooms(*g_db, kRows);
    g_rooms = std::make_unique<TQZDataSet>();
    g_rooms->SetSQL(QStringLiteral("SELECT ROOM_ID, CLIENT_NAME, BUILD_AREA, SELL_PRICE, ROOM_MONEY, SELL_DATE FROM ROOM ORDER BY ROOM_ID"));
    g_rooms->Open();

    // Titles; the detail line; the page sum of the amounts; the total.
    TReportControl c;
    auto addLine = [&c]() -> TReportLine& {
        auto line = std::make_unique<TReportLine>();
        line->ReportControl = &c;
        line->CreateLine(c.LeftMargin, kColumns, kColumns * kCellWidth);
        c.LineList.push_back(std::move(line));
        return *c.LineList.back();
    };
    TReportLine& titles = addLine();
    TReportLine& detail = addLine();
    TReportLine& footer = addLine();
    TReportLine& closing = addLine();
    for (int i = 0; i < kColumns; ++i) {
        titles.Cell(i)->SetCellText(QString::fromUtf8(kTitles[i]));
        detail.Cell(i)->SetCellText(QStringLiteral("#M.") + QLatin1String(kFields[i]));
    }
    footer.Cell(0)->SetCellText(QStringLiteral("`PAGENUM/"));
    footer.Cell(4)->SetCellText(QStringLiteral("`SUMPAGE(5)"));
    closing.Cell(4)->SetCellText(QStringLiteral("`SUM(5)"));
    c.UpdateLines();
    g_page = c;
    QBuffer out(&g_template);
    out.open(QIODevice::WriteOnly);
    c.SaveToStream(out, 0);
}

void TearDown()
{
    g_rooms.reset();
    g_db->Close();
    g_db.reset();
    delete g_dir;
}

void ThroughRunTime(benchmark::State& state)
{
    TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(g_dir->filePath(QStringLiteral("runtime.pdf"))));
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        TReportRunTime report;
        QBuffer in(&g_template);
        in.open(QIODevice::ReadOnly);
        report.LoadRunTimeTemplate(in, 0);
        report.DefaultDataSet = g_rooms.get();
        report.Print(true);
        state.counters["pages"] = double(report.Pages().size());
    }
}

// The same pages drawn directly: a header row, the rows that fit, a footer
// row; every cell its four borders and its text, in the same font and scale.
void PlainPainter(benchmark::State& state)
{
    TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(g_dir->filePath(QStringLiteral("plain.pdf"))));
    const TTemplatePage& page = g_page;
    const int rowHeight = 20;
    const int rowsPerPage = (page.PageHeight - page.TopMargin - page.BottomMargin) / rowHeight - 2;
    const TLogFont font = TLogFont::Default();
    for (auto _ : state) {
        QPrinter& printer = *PrinterService().CurrentPrinter();
        printer.setDocName(QStringLiteral("plain"));
        QPainter p(&printer);
        const double scale = std::min(double(printer.width()) / page.PageWidth, double(printer.height()) / page.PageHeight);
        p.setWindow(0, 0, page.PageWidth, page.PageHeight);
        p.setViewport(0, 0, int(page.PageWidth * scale), int(page.PageHeight * scale));
        p.setFont(ReportFont(font, 16));
        p.setPen(QPen(Qt::black, 1));
        auto cellAt = [&](int column, int top, const QString& text) {
            const QRect r(page.LeftMargin + column * kCellWidth, top, kCellWidth, rowHeight);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawText(QPointF(r.left() + 6, r.top() + 15), text);
        };
        TQZDataSet& rooms = *g_rooms;
        rooms.First();
        int pageNo = 0;
        while (!rooms.Eof()) {
            if (pageNo++ > 0)
                printer.newPage();
            int top = page.TopMargin;
            for (int i = 0; i < kColumns; ++i)
                cellAt(i, top, QString::fromUtf8(kTitles[i]));
            top += rowHeight;
            for (int r = 0; r < rowsPerPage && !rooms.Eof(); ++r, rooms.Next(), top += rowHeight)
                for (int i = 0; i < kColumns; ++i)
                    cellAt(i, top, rooms.Fields(i)->AsString());
            for (int i = 0; i < kColumns; ++i)
                cellAt(i, top, i == 0 ? QStringLiteral("第 %1 页").arg(pageNo) : QString());
        }
        p.end();
        state.counters["pages"] = pageNo;
    }
}

BENCHMARK(ThroughRunTime)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainPainter)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SetUp();
    RunAndPrintRatio("ThroughRunTime", "PlainPainter",
                     "bench_reportprint print to PDF (SQLite)", 2);
    TearDown();
    return 0;
}
