#pragma once
// What the benchmark programs share: the console report that also keeps each
// run's time (so that a program can print the ratio of its path to the plain
// one), the program's database in a temporary SQLite file, and the plain path
// of a list: a QTableView on a QSqlQueryModel fetched to the end.
#include "QZConnection.h"

#include <QSize>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// The program's link on a new SQLite file of that name in `dir`; null (with
// the reason on stderr) when it cannot be opened.
inline std::unique_ptr<TQZDatabase> OpenBenchDatabase(const QTemporaryDir& dir, const QString& fileName)
{
    TConnectionParams params;
    params.Backend = TBackend::SQLite;
    params.Server = dir.filePath(fileName);
    auto db = std::make_unique<TQZDatabase>(kDataBaseAlias);
    if (db->Open(params, true))
        return db;
    std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(db->LastError()));
    return nullptr;
}

// The statement's rows read to the end into a plain model and painted once in
// a plain view of that size; the number of rows.
inline int PaintPlainView(TQZDatabase& db, const QString& sql, const QSize& size)
{
    QSqlQueryModel model;
    model.setQuery(sql, db.Handle());
    while (model.canFetchMore())
        model.fetchMore();
    QTableView view;
    view.setModel(&model);
    view.resize(size);
    const QImage shown = view.grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
    return model.rowCount();
}
