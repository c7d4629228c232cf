#pragma once
// What the benchmark programs share: the reporter that keeps each run's time
// so that main can print the ratios, and a throwaway SQLite database.
#include "QZConnection.h"

#include <QSqlError>
#include <QSqlQuery>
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

// A room list of `rows` rows in table ROOM: ROOM_ID, CLIENT_NAME (every
// fourth empty), FLOOR_NO, BUILD_AREA, SELL_PRICE, ROOM_MONEY (exact
// decimals) and SELL_DATE.
inline void CreateBenchRooms(TQZDatabase& db, int rows)
{
    QSqlQuery q(db.Handle());
    q.exec(QStringLiteral("CREATE TABLE ROOM (ROOM_ID VARCHAR(20) PRIMARY KEY, CLIENT_NAME VARCHAR(20), "
                          "FLOOR_NO INTEGER, BUILD_AREA NUMERIC(10,2), SELL_PRICE NUMERIC(12,2), "
                          "ROOM_MONEY NUMERIC(14,2), SELL_DATE VARCHAR(10))"));
    q.exec(QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO ROOM VALUES (?,?,?,?,?,?,?)"));
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QStringLiteral("R%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(i % 4 ? QStringLiteral("客户%1").arg(i) : QString());
        q.addBindValue(i % 30);
        q.addBindValue(QStringLiteral("%1.%2").arg(60 + i % 90).arg(i % 100, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1.00").arg(4000 + i % 3000));
        q.addBindValue(QStringLiteral("%1.50").arg(300000 + i * 7));
        q.addBindValue(QStringLiteral("2008-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10,
                                                                                                   QLatin1Char('0')));
        q.exec();
    }
    QSqlQuery(db.Handle()).exec(QStringLiteral("COMMIT"));
}

// A set-up statement of a benchmark's data; a failure is reported, not fatal.
inline void BenchExec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
}
