#pragma once
// What the benchmark programs share: the reporter that keeps each run's time
// so that main can print the ratios, and a throwaway SQLite database.
#include "QZConnection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

// Runs the benchmarks named on the command line (benchmark::Initialize has
// read it) and prints "what: ours / reference = ratio (aim at most aim)" of the
// two runs named.
inline void RunAndPrintRatio(const std::string& ours, const std::string& reference, const char* what, double aim)
{
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double a = reporter.Times[ours], b = reporter.Times[reference];
    if (a > 0 && b > 0)
        std::printf("%s = %.2f (aim at most %.1f)\n", what, a / b, aim);
}

// The program's link to a new SQLite file in `dir`; the program ends (with
// nothing to report) when it cannot be opened.
inline std::unique_ptr<TQZDatabase> OpenBenchDatabase(const QTemporaryDir& dir)
{
    TConnectionParams params;
    params.Backend = TBackend::SQLite;
    params.Server = dir.filePath(QStringLiteral("bench.sqlite"));
    auto db = std::make_unique<TQZDatabase>(kDataBaseAlias);
    if (!db->Open(params, true)) {
        std::fprintf(stderr, "cannot open the bench database: %s\n", qPrintable(db->LastError()));
        std::exit(0);
    }
    return db;
}
