#pragma once
// What the benchmark programs share: the figure line that scripts/bench reads,
// the reporter that keeps each run's time so that main can print the ratios,
// a throwaway SQLite database, and the application and session the windows'
// benchmarks run them in.
#include "QZConnection.h"
#include "QZDialect.h"
#include "QZDialogUnit.h"
#include "QZModalRunner.h"
#include "QZSessionUnit.h"

#include <QSet>
#include <QStringList>

#include <QApplication>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

// One figure of a benchmark, as scripts/bench reads it: "name: ratio (≤ aim)",
// the ratio being our path's time (or memory) over the plain path's.
inline void PrintFigure(const std::string& name, double ratio, double aim)
{
    std::printf("%s: %.2f (≤ %g)\n", name.c_str(), ratio, aim);
    std::fflush(stdout);
}

// The application of a benchmark that shows windows: on the offscreen
// platform unless QT_QPA_PLATFORM names another, so that a run needs no
// display.
class TBenchApplication : public QApplication {
public:
    TBenchApplication(int& argc, char** argv) : QApplication(OffscreenUnlessChosen(argc), argv) {}

private:
    // Before the QApplication is made: it reads the platform when it is.
    static int& OffscreenUnlessChosen(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// What a benchmark's clerk differs in; the rest is as TBenchSession says.
struct TBenchClerk {
    bool IsAdmin = true;
    QString WorkDate;    // "YYYY-MM-DD"; empty: none
    QString ComputerID;  // empty: none
    QString CompanyName; // empty: the session's own
};

// The session a benchmark's windows run in, as sign-in leaves it: the clerk
// 张三 (U1), an administrator unless the clerk says otherwise, on a 1280 x 800
// window area. While it lives every dialog the windows open is cancelled, as
// nobody is there to answer it, unless `answer` answers them.
class TBenchSession {
public:
    explicit TBenchSession(const TBenchClerk& clerk = {}, TModalRunner answer = [](QDialog&) { return mrCancel; })
        : m_answer(std::move(answer))
    {
        SessionIsAdmin = clerk.IsAdmin;
        SessionUserID = QStringLiteral("U1");
        SessionUserName = QStringLiteral("张三");
        if (!clerk.WorkDate.isEmpty())
            SessionWorkDate = clerk.WorkDate;
        if (!clerk.ComputerID.isEmpty())
            SessionComputerID = clerk.ComputerID;
        if (!clerk.CompanyName.isEmpty())
            SessionCompanyName = clerk.CompanyName;
        SessionClientWidth = 1280;
        SessionClientHeight = 800;
    }

private:
    TScopedModalRunner m_answer;
};

// A key's part as the benchmarks' estates number them: `n` in `width`
// digits, zeros in front ("001").
inline QString PaddedId(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// "SQLite" or "PostgreSQL", for the figure names of the benchmarks that run on both.
inline const char* BackendName(const TQZDatabase& db)
{
    return db.Backend() == TBackend::PostgreSQL ? "PostgreSQL" : "SQLite";
}

// The best of the runs: a time of a benchmark kept in a global (in
// milliseconds) takes the fastest run, as the reporter below does, so that a
// run slowed by another program on the machine does not make the figure.
inline void KeepBest(double& best, double ms)
{
    if (best <= 0 || ms < best)
        best = ms;
}

// Keeps each benchmark's time (the best of its repetitions,
// "--benchmark_repetitions=3" as scripts/bench runs them) so that main can
// print the ratios. A benchmark is named by its function, and one with
// arguments by its function and arguments ("Merged/1000").
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal (scripts/bench reads the lines from a file).
    TRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string name = r.run_name.function_name
                                     + (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args);
            const double t = r.GetAdjustedRealTime();
            if (!Times.count(name) || t < Times[name])
                Times[name] = t;
            for (const auto& [counter, value] : r.counters) {
                auto& kept = Counters[name];
                if (!kept.count(counter) || value.value < kept[counter])
                    kept[counter] = value.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
    std::map<std::string, std::map<std::string, double>> Counters;

    // Prints the figure `name`: the counter `counter` (a ratio) of the
    // benchmark `run`, the best of its repetitions.
    void PrintCounter(const std::string& run, const std::string& counter, const std::string& name, double aim) const
    {
        const auto r = Counters.find(run);
        if (r == Counters.end())
            return;
        const auto c = r->second.find(counter);
        if (c != r->second.end() && c->second > 0)
            PrintFigure(name, c->second, aim);
    }
};

// Runs the benchmarks named on the command line (benchmark::Initialize has
// read it) and prints the figure `name` of the two benchmarks named (by their
// functions): ours over the reference.
inline void RunAndPrintRatio(const std::string& ours, const std::string& reference, const std::string& name, double aim)
{
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double a = reporter.Times[ours], b = reporter.Times[reference];
    if (a > 0 && b > 0)
        PrintFigure(name, a / b, aim);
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
// The plain path of a batch that writes in groups: one prepared statement
// run once per row, `bind` giving the row's values, committed after every
// `group` rows and after the last.
inline void PlainGroupedStatements(const QSqlDatabase& db, const QString& sql, int rows, int group,
                                   const std::function<void(QSqlQuery&, int row)>& bind)
{
    QSqlDatabase link = db;
    QSqlQuery q(link);
    q.prepare(sql);
    for (int i = 0; i < rows; ++i) {
        if (i % group == 0)
            link.transaction();
        bind(q, i);
        q.exec();
        if (i % group == group - 1 || i + 1 == rows)
            link.commit();
    }
}

// The plain path of the import's same-telephone rule (a stored search text
// that holds a blank followed by the whole number, letters compared as LIKE
// compares them): the stored clients of the sheet's numbers, 100 numbers a
// statement, each found by a range of the telephone index (from the blank
// and the number's part before its first Latin letter) and checked by LIKE;
// the texts with a blank further in read once and matched in memory. The
// clients found.
inline int PlainStoredTelephones(const QSqlDatabase& db, const TSqlDialect& dialect, const QStringList& numbers)
{
    const bool fold = dialect.Backend() == TBackend::SQLite;
    const QString typed = dialect.ValueOfType(QStringLiteral("?"), TColumnType::VarChar);
    const auto range = dialect.PrefixRange(QStringLiteral("C.CLIENT_PHONE_NEW"), QStringLiteral("N.LOW"),
                                                   QStringLiteral("N.HIGH"));
    QSet<QString> found;
    for (qsizetype from = 0; from < numbers.size(); from += 100) {
        const qsizetype n = qMin<qsizetype>(100, numbers.size() - from);
        QStringList rows;
        for (qsizetype i = 0; i < n; ++i)
            rows << (i == 0 ? QStringList{typed, typed, typed}.join(QStringLiteral(", ")) : QStringLiteral("?, ?, ?"));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("WITH N (LOW, HIGH, HEAD) AS (VALUES (%1)) SELECT C.CLIENT_RECORD_ID FROM N CROSS JOIN "
                                 "QZ_SEE_CLIENT_TABLE C WHERE %2 AND C.CLIENT_PHONE_NEW LIKE N.HEAD ESCAPE '!'")
                      .arg(rows.join(QStringLiteral("), (")), range));
        for (qsizetype i = 0; i < n; ++i) {
            const QString& number = numbers[from + i];
            qsizetype letter = 0;
            while (letter < number.size() && !(number.at(letter).isLetter() && number.at(letter).unicode() < 128))
                ++letter;
            const QString low = QLatin1Char(' ') + number.left(letter);
            q.addBindValue(low);
            q.addBindValue(PrefixUpperBound(low));
            q.addBindValue(QLatin1Char(' ') + LikeEscaped(number) + QLatin1Char('%'));
        }
        if (!q.exec())
            std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
        while (q.next())
            found.insert(q.value(0).toString());
    }
    const auto folded = [fold](QString text) {
        if (fold)
            for (QChar& c : text)
                if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    c = QChar(c.unicode() + 32);
        return text;
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_PHONE_NEW FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_PHONE_NEW LIKE '_% _%'"));
    while (q.next()) {
        const QString text = folded(q.value(1).toString());
        for (const QString& number : numbers)
            if (text.indexOf(QLatin1Char(' ') + folded(number), 1) > 0)
                found.insert(q.value(0).toString());
    }
    return int(found.size());
}

inline void BenchExec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        std::fprintf(stderr, "statement failed: %s\n", qPrintable(q.lastError().text()));
}

// The plain path the list benchmarks measure against: the statement on a
// QSqlQueryModel, fetched to the end, shown once on a QTableView of the
// given size. The number of rows.
inline int PaintPlainView(const QString& sql, const QSqlDatabase& db, const QSize& size)
{
    QSqlQueryModel model;
    model.setQuery(sql, db);
    while (model.canFetchMore())
        model.fetchMore();
    QTableView view;
    view.setModel(&model);
    view.resize(size);
    const QImage shown = view.grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
    return model.rowCount();
}
