// The batch verify of 10,000 listed viewing clients from the viewing-client
// window's batch menu (quiet edits through the window's client rules into
// the list's pending changes, sent in groups of 100 through the window's own
// writer), against plain prepared UPDATEs of the same three columns
// committed every 100 clients, on the same connection; and the batch delete
// of the 10,000, each with a contact entry (a hundred a transaction), against
// plain prepared DELETEs of the entries and the clients committed every 100.
// Prints the ratios; never fails. Runs on SQLite (a temporary file) with the
// offscreen platform.
#include "QZBenchClientBatch.h"
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSessionUnit.h"
#include "SeeClientRoomFormUnit.h"

#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClients = 10000;
const QString kBuilding = QStringLiteral("001001");
// The two statuses the runs give in turn, ids and names.
const QString kStatusIds[] = {QStringLiteral("CS2007000003"), QStringLiteral("CS2007000001")};
const QString kStatusNames[] = {QStringLiteral("已流失"), QStringLiteral("在跟进")};

std::unique_ptr<TQZDatabase> g_db;
TSeeClientRoomForm* g_form = nullptr;
int g_round = 0;

void CreateClients()
{
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                             "CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, CLIENT_STATUS_ID, CREATE_NAME, CREATE_DATE) "
                             "VALUES (?, ?, '阳光花园1栋', ?, ?, ?, ?, ?, '张三', '2024-03-05 00:00:00')"));
    for (int i = 0; i < kClients; ++i) {
        const QString phone = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        q.addBindValue(QStringLiteral("1%1").arg(i, 11, 10, QLatin1Char('0')));
        q.addBindValue(kBuilding);
        q.addBindValue(QStringLiteral("2024%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("客户%1").arg(i));
        q.addBindValue(phone);
        q.addBindValue(QStringLiteral(" ") + phone + QStringLiteral(" "));
        q.addBindValue(kStatusIds[1]);
        q.exec();
    }
    BenchExec(q, QStringLiteral("COMMIT"));
}

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) VALUES "
                                "('001', 'G001', '阳光花园', 1), ('001001', '001', '1栋', 1)"));
    CreateClients();
}

// The clients as the verify runs leave them, in the initial status, each
// with a contact entry.
void DeletableClients()
{
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE"));
    BenchExec(q, QStringLiteral("DELETE FROM QZ_CLIENT_DEMAND_TABLE"));
    CreateClients();
    BenchExec(q, QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (CLIENT_RECORD_ID, DEMAND_RECORD_ID, DEMAND_ID, "
                                "DEMAND_DATE, STATUS) SELECT CLIENT_RECORD_ID, CLIENT_RECORD_ID, CLIENT_ID, "
                                "'2024-03-01 00:00:00', '未审核' FROM QZ_SEE_CLIENT_TABLE"));
}

int StoredClients()
{
    QSqlQuery check(g_db->Handle());
    return check.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE")) && check.next() ? check.value(0).toInt() : -1;
}

// The building's clients listed as the window lists them.
void ListBuilding()
{
    g_form->CurrentNodeID = kBuilding;
    g_form->FindCondition = {};
    g_form->ClientLoadedNode.clear();
    g_form->OpenClientGrid();
}

void ThroughMenu(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        state.PauseTiming();
        ListBuilding();
        const int round = g_round++ % 2;
        TScopedModalRunner runner(BatchVerifyAnswers(kStatusNames[round]));
        state.ResumeTiming();
        g_form->button_saveClick(nullptr);
        state.PauseTiming();
        QSqlQuery check(g_db->Handle());
        check.prepare(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_STATUS_ID = ?"));
        check.addBindValue(kStatusIds[round]);
        if (!check.exec() || !check.next() || check.value(0).toInt() != kClients || !msgs.Recorder.Shown.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(msgs.Recorder.LastText()));
            state.SkipWithError("not every client was verified");
            break;
        }
        state.ResumeTiming();
    }
}

void PlainUpdates(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> ids;
        {
            QSqlQuery read(g_db->Handle());
            read.exec(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID LIKE '001001%' "
                                     "ORDER BY CLIENT_ID"));
            while (read.next())
                ids.push_back(read.value(0).toString());
        }
        const QString status = kStatusIds[g_round++ % 2];
        state.ResumeTiming();
        PlainGroupedStatements(g_db->Handle(),
                               QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ?, VERIFY_NAME = ?, "
                                              "VERIFY_DATE = ? WHERE CLIENT_RECORD_ID = ?"),
                               int(ids.size()), 100, [&](QSqlQuery& q, int i) {
                                   q.addBindValue(status);
                                   q.addBindValue(SessionUserName);
                                   q.addBindValue(SessionWorkDate + QStringLiteral(" 00:00:00"));
                                   q.addBindValue(ids[size_t(i)]);
                               });
    }
}

// "批量删除" from the menu, answered yes.
void DeleteThroughMenu(benchmark::State& state)
{
    TScopedMessageRecorder msgs;
    for (auto _ : state) {
        state.PauseTiming();
        DeletableClients();
        ListBuilding();
        TScopedModalRunner runner(BatchChoiceAnswers(4));
        state.ResumeTiming();
        g_form->button_saveClick(nullptr);
        state.PauseTiming();
        if (StoredClients() != 0) {
            state.SkipWithError("not every client was deleted");
            break;
        }
        state.ResumeTiming();
    }
}

void PlainDeletes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DeletableClients();
        std::vector<QString> ids;
        {
            QSqlQuery read(g_db->Handle());
            read.exec(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_SEE_CLIENT_TABLE ORDER BY CLIENT_ID"));
            while (read.next())
                ids.push_back(read.value(0).toString());
        }
        state.ResumeTiming();
        QSqlQuery entries(g_db->Handle()), client(g_db->Handle());
        entries.prepare(QStringLiteral("DELETE FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID = ?"));
        client.prepare(QStringLiteral("DELETE FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ? AND CLIENT_STATUS_ID = ?"));
        QSqlQuery q(g_db->Handle());
        for (int i = 0; i < int(ids.size()); ++i) {
            if (i % 100 == 0)
                BenchExec(q, QStringLiteral("BEGIN IMMEDIATE"));
            client.addBindValue(ids[size_t(i)]);
            client.addBindValue(kStatusIds[1]);
            client.exec();
            entries.addBindValue(ids[size_t(i)]);
            entries.exec();
            if (i % 100 == 99 || i + 1 == int(ids.size()))
                BenchExec(q, QStringLiteral("COMMIT"));
        }
    }
}

BENCHMARK(ThroughMenu)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainUpdates)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DeleteThroughMenu)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainDeletes)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    // The opening find and the sort choice are cancelled (the client number).
    TBenchSession session({.WorkDate = QStringLiteral("2024-03-05")});
    {
        auto form = MakeForm<TSeeClientRoomForm>(nullptr);
        form->show();
        form->Rights.Verify = true; // the user's rights to verify and to add (which stands for delete)
        form->Rights.Add = true;
        g_form = form.get();
        benchmark::Initialize(&argc, argv);
        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto ratio = [&](const char* ours, const char* plain, const char* name, double aim) {
            if (reporter.Times[ours] > 0 && reporter.Times[plain] > 0)
                PrintFigure(name, reporter.Times[ours] / reporter.Times[plain], aim);
        };
        ratio("ThroughMenu", "PlainUpdates", "bench_seeclientbatch verify of 10,000 clients (SQLite)", 1.5);
        // Each deleted client leaves the shown grid, which its header pays
        // for row by row (the plain path shows nothing).
        ratio("DeleteThroughMenu", "PlainDeletes", "bench_seeclientbatch delete of 10,000 clients (SQLite)", 4.0);
    }
    g_db.reset();
    return 0;
}
