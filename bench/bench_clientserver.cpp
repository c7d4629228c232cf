// The viewing clients of an office's years: an estate of 200,000 clients
// (10 projects of 10 buildings of 2,000) with 400,000 contact entries, and
// four actions of the viewing-client window, each against the plain
// statements a careful programmer would send on the same connection:
//   - the window at the root (every client listed and shown), against one
//     plain query of the same rows read to the end;
//   - the window on a building (2,000 clients), against the same plain
//     query bounded by the range of the building's keys;
//   - "批量审核" of the building's clients through the batch menu, against
//     one prepared UPDATE of the same three columns a client, committed
//     every 100;
//   - the workbook import of 1,000 clients into an empty building, against
//     the same-telephone rule's careful statements (PlainStoredTelephones:
//     the stored clients of the sheet's numbers, 100 numbers a statement by
//     the telephone index, and the texts with a blank further in read once)
//     and one prepared INSERT of the same columns a row, in one transaction.
// Prints the four ratios (aim at most 1.5); never fails.
//
// On SQLite by default (a temporary file); with QZ_BENCH_PG="host=... port=...
// user=..." on a fresh database of that PostgreSQL server instead.
#include "ClientExcelImportUnit.h"
#include "QZBenchDatabase.h"
#include "QZBenchClientBatch.h"
#include "QZBenchSupport.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZWorkbookReader.h"
#include "QZXlsxWriter.h"
#include "SeeClientQueryUnit.h"
#include "SeeClientRoomFormUnit.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kProjects = 10, kBuildings = 10, kPerBuilding = 2000, kContacts = 2;
constexpr int kClients = kProjects * kBuildings * kPerBuilding;
constexpr int kImportRows = 1000;
const QString kBuilding = QStringLiteral("001002");
const QString kBuildingEnd = QStringLiteral("001003");
const QString kImportNode = QStringLiteral("011"); // a project of its own, empty
const QString kStatusIds[] = {QStringLiteral("CS2007000003"), QStringLiteral("CS2007000001")};
const QString kStatusNames[] = {QStringLiteral("已流失"), QStringLiteral("在跟进")};
const TImportPairs kPairs{{"编号", "CLIENT_ID"}, {"姓名", "CLIENT_NAME"}, {"电话", "CLIENT_PHONE"}, {"类别", "TEXT_FIELD1"}};

TBenchDatabase g_bench;
TSeeClientRoomForm* g_form = nullptr;
QString g_book;
int g_round = 0;

QSqlDatabase Handle() { return g_bench.Link->Handle(); }

void CreateData(const QTemporaryDir& dir)
{
    TQZDatabase& db = *g_bench.Link;
    CreateTables(db);
    CreateClientEstate(db, kProjects, kBuildings, kPerBuilding, kContacts);
    QSqlQuery q(db.Handle());
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                                "VALUES ('011', 'G001', '新项目', 11, '项目')"));
    g_book = QDir(dir.path()).filePath(QStringLiteral("clients.xlsx"));
    TXlsxWriter w;
    w.Open(g_book, QStringLiteral("客户"));
    for (int c = 0; c < int(kPairs.size()); ++c)
        w.WriteText(1, c + 1, kPairs[size_t(c)].SheetColumn);
    for (int r = 0; r < kImportRows; ++r) {
        w.WriteText(r + 2, 1, QStringLiteral("K%1").arg(r, 6, 10, QLatin1Char('0')));
        w.WriteText(r + 2, 2, QStringLiteral("新客户%1").arg(r));
        w.WriteText(r + 2, 3, QStringLiteral("137%1").arg(r, 8, 10, QLatin1Char('0')));
        w.WriteText(r + 2, 4, QStringLiteral("类别%1").arg(r % 5));
    }
    w.Close();
}

// The plain read: the statement, its values bound, every value of every row read.
int PlainRead(const TBoundSQL& statement)
{
    QSqlQuery q(Handle());
    q.setForwardOnly(true);
    q.prepare(statement.Sql);
    for (const QVariant& v : statement.Params)
        q.addBindValue(v);
    if (!q.exec())
        return -1;
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// The window's client list of a node, as choosing the node in its tree reads it.
int WindowList(const QString& node)
{
    g_form->RadioButton1->setChecked(true);
    g_form->CurrentNodeID = node;
    g_form->FindCondition = {};
    g_form->ClientOrder = kClientDefaultOrder;
    g_form->ClientLoadedNode.clear();
    g_form->OpenClientGrid();
    const QImage shown = g_form->DBGrid1->grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
    return g_form->Query->RecordCount();
}

void RootWindow(benchmark::State& state)
{
    for (auto _ : state)
        if (WindowList(kTreeRootID) != kClients)
            state.SkipWithError("row count is wrong");
}

void RootPlain(benchmark::State& state)
{
    for (auto _ : state) {
        TBoundSQL s = ClientGridStatement({}, {});
        s.Sql += kClientDefaultOrder;
        if (PlainRead(s) != kClients)
            state.SkipWithError("row count is wrong");
    }
}

void BuildingWindow(benchmark::State& state)
{
    for (auto _ : state)
        if (WindowList(kBuilding) != kPerBuilding)
            state.SkipWithError("row count is wrong");
}

void BuildingPlain(benchmark::State& state)
{
    for (auto _ : state) {
        TBoundSQL s = ClientGridStatement(
            {}, TSqlCondition(QStringLiteral("(REGION_RECORD_ID >= ? AND REGION_RECORD_ID < ?)"), {kBuilding, kBuildingEnd}));
        s.Sql += kClientDefaultOrder;
        if (PlainRead(s) != kPerBuilding)
            state.SkipWithError("row count is wrong");
    }
}

int StoredWith(const QString& status)
{
    QSqlQuery q(Handle());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = ? AND CLIENT_STATUS_ID = ?"));
    q.addBindValue(kBuilding);
    q.addBindValue(status);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void BatchVerify(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        state.PauseTiming();
        WindowList(kBuilding);
        const int round = g_round++ % 2;
        TScopedModalRunner runner(BatchVerifyAnswers(kStatusNames[round]));
        state.ResumeTiming();
        g_form->button_saveClick(nullptr);
        state.PauseTiming();
        if (StoredWith(kStatusIds[round]) != kPerBuilding || !msgs.Recorder.Shown.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(msgs.Recorder.LastText()));
            state.SkipWithError("not every client was verified");
            break;
        }
        state.ResumeTiming();
    }
}

void BatchVerifyPlain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QStringList ids;
        {
            QSqlQuery read(Handle());
            read.prepare(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = ? "
                                        "ORDER BY CLIENT_ID"));
            read.addBindValue(kBuilding);
            read.exec();
            while (read.next())
                ids << read.value(0).toString();
        }
        const QString status = kStatusIds[g_round++ % 2];
        state.ResumeTiming();
        PlainGroupedStatements(Handle(),
                               QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ?, VERIFY_NAME = ?, "
                                              "VERIFY_DATE = ? WHERE CLIENT_RECORD_ID = ?"),
                               int(ids.size()), 100, [&](QSqlQuery& q, int i) {
                                   q.addBindValue(status);
                                   q.addBindValue(SessionUserName);
                                   q.addBindValue(SessionWorkDate + QStringLiteral(" 00:00:00"));
                                   q.addBindValue(ids[i]);
                               });
    }
}

void ClearImported()
{
    QSqlQuery q(Handle());
    q.prepare(QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = ?"));
    q.addBindValue(kImportNode);
    q.exec();
}

void Import(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        state.PauseTiming();
        g_form->Query->CloseData();
        g_form->Query->SetSQL(QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '011'"));
        g_form->Query->SetParams({}); // the building's bounds of the list before
        g_form->Query->OpenData();
        state.ResumeTiming();
        TWorkbookSheet sheet;
        ReadFirstSheet(g_book, sheet);
        g_form->Query->SetCheckData(g_form->ImportCheckData);
        const TExcelImportResult r = RunExcelImport(ClientExcelImport(), *g_form->Query, kImportNode, sheet, kPairs);
        g_form->Query->SetCheckData(g_form->ClientCheckData);
        state.PauseTiming();
        if (r.Imported != kImportRows) {
            std::fprintf(stderr, "%s\n", qPrintable(r.Errors.join(QLatin1Char('\n'))));
            state.SkipWithError("not every row was imported");
        }
        ClearImported();
        state.ResumeTiming();
    }
}

void ImportPlain(benchmark::State& state)
{
    const QString when = SessionWorkDate + QStringLiteral(" 00:00:00");
    for (auto _ : state) {
        TWorkbookSheet sheet;
        ReadFirstSheet(g_book, sheet);
        // The same-telephone rule, the careful way.
        QStringList numbers;
        for (const TWorkbookRow& row : sheet.Rows)
            if (const QString t = row.Cell(2).trimmed(); !t.isEmpty())
                numbers << t;
        benchmark::DoNotOptimize(PlainStoredTelephones(Handle(), g_bench.Link->Dialect(), numbers));
        QSqlDatabase link = Handle();
        link.transaction();
        QSqlQuery q(link);
        q.prepare(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, "
                                 "CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, TEXT_FIELD1, "
                                 "CLIENT_STATUS_ID, CREATE_NAME, CREATE_DATE) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        int n = 0;
        for (const TWorkbookRow& row : sheet.Rows) {
            q.addBindValue(QStringLiteral("1240305120000") + QString::number(n++));
            q.addBindValue(kImportNode);
            q.addBindValue(QStringLiteral("新项目"));
            q.addBindValue(row.Cell(0));
            q.addBindValue(row.Cell(1));
            q.addBindValue(row.Cell(2));
            q.addBindValue(QStringLiteral(" ") + row.Cell(2) + QStringLiteral(" "));
            q.addBindValue(row.Cell(3));
            q.addBindValue(QStringLiteral("CS2007000001"));
            q.addBindValue(SessionUserName);
            q.addBindValue(when);
            q.exec();
        }
        link.commit();
        state.PauseTiming();
        ClearImported();
        state.ResumeTiming();
    }
}

BENCHMARK(RootWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RootPlain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BuildingWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BuildingPlain)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BatchVerify)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BatchVerifyPlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    if (!g_bench.Open(qgetenv("QZ_BENCH_PG")))
        return 1;
    CreateData(dir);
    // The opening find and the sort choice are cancelled (the client number).
    TBenchSession session({.WorkDate = QStringLiteral("2024-03-05"), .ComputerID = QStringLiteral("1")});
    {
        auto form = MakeForm<TSeeClientRoomForm>(nullptr);
        form->show();
        form->Rights.Verify = true; // the user's right to verify, as a rights row would give it
        g_form = form.get();
        benchmark::Initialize(&argc, argv);
        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const std::string backend = std::string(" (") + BackendName(*g_bench.Link) + ")";
        const auto ratio = [&](const char* ours, const char* plain, const std::string& name) {
            const double a = reporter.Times[std::string(ours)];
            const double b = reporter.Times[std::string(plain)];
            if (a > 0 && b > 0)
                PrintFigure(name + backend, a / b, 1.5);
        };
        ratio("RootWindow", "RootPlain", "bench_clientserver window at the root, 200,000 clients");
        ratio("BuildingWindow", "BuildingPlain", "bench_clientserver window on a building");
        ratio("BatchVerify", "BatchVerifyPlain", "bench_clientserver batch verify of 2,000 clients");
        ratio("Import", "ImportPlain", "bench_clientserver import of 1,000 clients");
        g_form = nullptr;
    }
    g_bench.Close();
    return 0;
}
