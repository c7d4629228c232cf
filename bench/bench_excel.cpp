// Export of a 100,000-row list: through TQZExcel against libxlsxwriter
// writing the same cells directly. Prints the ratio; never fails.
#include "QZBenchSupport.h"
#include "QZExcelUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

namespace {

// Exports one generated list twice, once through the component and once by direct library calls,
// and divides the first time by the second. The list, the field names and the output directory are
// function statics built on first use and shared by both cases, which is why main touches the list
// before the clock runs. Creating and deleting the output file counts in both times. The direct
// case works out each cell's kind beforehand, so its loop bears no cost for that decision.
constexpr int kRows = 100000;

// The order is a contract: the cells in Rows and the captions in Columns are matched to these
// names by position.
const QStringList& FieldNames()
{
    static const QStringList names = {"ROOM_ID",     "ROOM_NAME",  "CLIENT_NAME", "CLIENT_PHONE",
                                      "BUILD_AREA",  "SELL_PRICE", "SELL_DATE",   "STATUS"};
    return names;
}

const QList<QStringList>& Rows()
{
    static const QList<QStringList> rows = [] {
        QList<QStringList> r;
        r.reserve(kRows);
        // Every cell follows from i, so each run exports the same data. Row 1 is 100001, 2号楼1室,
        // 客户1, 13900000001, 60.10, 4001, 2006-02-02, 已售.
        for (int i = 0; i < kRows; ++i)
            r << QStringList{QString::number(100000 + i),
                             QStringLiteral("%1号楼%2室").arg(i % 30 + 1).arg(i % 1000),
                             QStringLiteral("客户%1").arg(i),
                             QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                             QString::number(60 + (i % 900) / 10.0, 'f', 2),
                             QString::number(4000 + i % 5000),
                             QStringLiteral("2006-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                             i % 3 ? QStringLiteral("已售") : QStringLiteral("未售")};
        return r;
    }();
    return rows;
}

TExcelFieldArray Columns()
{
    TExcelFieldArray columns;
    // There must be a caption for each field name, because the loop below indexes this list by the
    // field's position.
    const QStringList captions = {"房号", "房间", "客户", "电话", "面积", "单价", "日期", "状态"};
    for (int i = 0; i < FieldNames().size(); ++i)
        columns << TExcelFieldName{FieldNames().at(i), {}, captions.at(i)};
    return columns;
}

QTemporaryDir& OutDir()
{
    // The directory lasts until the program exits, when its destructor removes it with whatever is
    // left inside.
    static QTemporaryDir dir;
    return dir;
}

void ThroughComponent(benchmark::State& state)
{
    // On Unix, Qt takes its temporary path from TMPDIR. OutDir is evaluated first, so the
    // directory itself is still created in the usual place.
    qputenv("TMPDIR", QFile::encodeName(OutDir().path()));
    // The opener passed in just answers true, so no spreadsheet program is started during the run.
    TScopedExcelOpener opener([](const QString&) { return true; });
    const TExcelFieldArray columns = Columns();
    for (auto _ : state) {
        // The exporter keeps a plain pointer to this source; declared first, the source is
        // destroyed after the exporter.
        TExcelTableSource source(FieldNames(), Rows());
        TQZExcel excel;
        excel.RowSource = &source;
        excel.ReportName = QStringLiteral("房产清单");
        excel.ID = true;
        excel.ExportToExcel(columns, {TExcelFieldName{"晴川房地产", {}, {}}}, {TExcelFieldName{"合计", {}, {}}});
        QFile::remove(excel.LastFileName());
    }
}

// The same cells, decided before the clock runs, written straight to the library.
void DirectLibrary(benchmark::State& state)
{
    // The two flags are never both true, since number requires that no text format is needed. With
    // both false the cell is written as a string without a format.
    struct TPlan {
        bool number = false;
        bool text = false;
    };
    std::vector<TPlan> plan;
    plan.reserve(size_t(kRows) * FieldNames().size());
    for (const QStringList& row : Rows())
        for (const QString& v : row)
            plan.push_back({TQZExcel::IsCellNumber(v) && !TQZExcel::NeedsTextFormat(v), TQZExcel::NeedsTextFormat(v)});
    const QByteArray path = QFile::encodeName(QDir(OutDir().path()).filePath("direct.xlsx"));
    const TExcelFieldArray columns = Columns();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In this mode libxlsxwriter writes out each row when the next one begins, so rows must be
        // written from top to bottom, as the code below does.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "房产清单");
        lxw_format* text = workbook_add_format(wb);
        // "@" is the spreadsheet's text format. The format belongs to the workbook and is freed
        // with it, so each pass makes a new one.
        format_set_num_format(text, "@");
        worksheet_write_string(ws, 0, 0, "晴川房地产", nullptr);
        worksheet_write_string(ws, 1, 0, "序号", nullptr);
        for (int c = 0; c < columns.size(); ++c)
            worksheet_write_string(ws, 1, lxw_col_t(c + 1), columns.at(c).Caption.toUtf8().constData(), nullptr);
        // Runs on across rows and is never reset, in step with the order the plan was filled: row
        // 2, cell 3 is entry 2 x 8 + 3 = 19.
        size_t p = 0;
        for (int r = 0; r < kRows; ++r) {
            const QStringList& row = Rows().at(r);
            // Rows 0 and 1 hold the title and the captions, so data row 0 goes to sheet row 2 and
            // the closing line to kRows + 2.
            worksheet_write_number(ws, lxw_row_t(r + 2), 0, r + 1, nullptr);
            for (int c = 0; c < row.size(); ++c, ++p) {
                const QString& v = row.at(c);
                if (plan[p].number)
                    worksheet_write_number(ws, lxw_row_t(r + 2), lxw_col_t(c + 1), v.toDouble(), nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(c + 1), v.toUtf8().constData(),
                                           plan[p].text ? text : nullptr);
            }
        }
        worksheet_write_string(ws, lxw_row_t(kRows + 2), 1, "合计", nullptr);
        // This call assembles the file and frees the workbook, so it belongs in the measured time
        // and must come before the removal.
        workbook_close(wb);
        QFile::remove(QString::fromLocal8Bit(path));
    }
}

BENCHMARK(ThroughComponent)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DirectLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    Rows(); // build the list before any run is timed
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratio is formed only when both times are above zero, which avoids dividing by a missing
    // measurement.
    const double ours = reporter.Times["ThroughComponent"];
    const double direct = reporter.Times["DirectLibrary"];
    if (ours > 0 && direct > 0)
        PrintFigure("bench_excel export", ours / direct, 1.15);
    return 0;
}
