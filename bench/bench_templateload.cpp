// Loading a template of two columns whose first column is merged over all
// its lines (1,000, 10,000 and 20,000 lines), against loading the same lines
// with no merge. The ratio stays flat as the lines grow when a merge is laid
// out in linear time (it grew with the lines when every line of a merge
// totalled all of them). Prints the ratios; never fails.
#include "QZBenchSupport.h"
#include "QZPrinters.h"
#include "ReportControlUnit.h"

#include <QApplication>
#include <QBuffer>

#include <benchmark/benchmark.h>

#include <map>

namespace {

const int kSizes[] = {1000, 10000, 20000};
std::map<std::pair<int, bool>, QByteArray> g_streams;

QByteArray MakeStream(int lines, bool merged)
{
    TReportControl c;
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<TReportLine>();
        line->ReportControl = &c;
        line->CreateLine(c.LeftMargin, 2, 400);
        line->Cell(1)->SetCellText(QString::number(i));
        c.LineList.push_back(std::move(line));
    }
    c.LineList.front()->Cell(0)->SetCellText(QStringLiteral("合并的列"));
    if (merged)
        for (int i = 1; i < lines; ++i)
            c.LineList.front()->Cell(0)->AddSlave(c.LineList[size_t(i)]->Cell(0));
    c.UpdateLines();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    c.SaveToStream(out, 0);
    return bytes;
}

void Load(benchmark::State& state, bool merged)
{
    const int lines = int(state.range(0));
    QByteArray bytes = g_streams.at({lines, merged});
    for (auto _ : state) {
        TReportControl c;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        if (!c.LoadFromStream(in, 0))
            state.SkipWithError("the template was refused");
        benchmark::DoNotOptimize(c.LineList.size());
    }
}
void Merged(benchmark::State& state) { Load(state, true); }
void Unmerged(benchmark::State& state) { Load(state, false); }

BENCHMARK(Merged)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Unmerged)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    TScopedPrinterService noPrinter(std::make_unique<TNoPrinterService>());
    benchmark::Initialize(&argc, argv);
    for (int n : kSizes)
        for (bool merged : {false, true})
            g_streams[{n, merged}] = MakeStream(n, merged);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int n : kSizes) {
        const std::string suffix = "/" + std::to_string(n);
        const double a = reporter.Times["Merged" + suffix], b = reporter.Times["Unmerged" + suffix];
        if (a > 0 && b > 0)
            PrintFigure("bench_templateload " + std::to_string(n) + " lines merged", a / b, 2);
    }
    return 0;
}
