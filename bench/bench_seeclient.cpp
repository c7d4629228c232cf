// The viewing-client window over 100,000 clients and 300,000 contact
// entries: the client list of the root, a find (a name pattern and a
// status), a change of the sort order and the contact page, each with the
// status lookup, the calculated columns, the footers and the coloured rows
// painted, against a plain QTableView on a QSqlQueryModel with the same
// statement and values fetched to the end. Prints the four ratios; never
// fails. Runs on SQLite (a temporary file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZDialogUnit.h"
#include "QZListRoutinesUnit.h"
#include "SeeClientQueryUnit.h"
#include "SeeClientRoomFormUnit.h"

#include <QApplication>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// 4 * 25 * 1000 gives 100,000 clients, and three contacts each give 300,000 entries. The
// benchmarks check their row counts against these products, so the loops in CreateData must keep
// to them.
constexpr int kProjects = 4, kBuildings = 25, kClientsPerBuilding = 1000;
constexpr int kClients = kProjects * kBuildings * kClientsPerBuilding;
constexpr int kContactsPerClient = 3;
const char* const kStatuses[] = {"CS2007000001", "CS2007000002", "CS2007000003"};

std::unique_ptr<TQZDatabase> g_db;
TSeeClientRoomForm* g_form = nullptr;

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("BEGIN"));
    // Gives one status a colour, so that the painted client list has coloured rows to draw.
    BenchExec(q, QStringLiteral("UPDATE QZ_SEE_CLIENT_STATUS_TABLE SET STATUS_COLOR = 'clYellow' WHERE CLIENT_STATUS = '已流失'"));
    // A second query on the same connection, so the contact inserts fall into the transaction that
    // q has begun and both statements stay prepared throughout.
    QSqlQuery c(g_db->Handle());
    q.prepare(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                             "CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, CLIENT_EMPLOYEE_NAME, DATE_FIELD1, TEXT_FIELD1, "
                             "TEXT_FIELD2, TEXT_NOTE, CLIENT_STATUS_ID, CREATE_NAME, CREATE_DATE) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    c.prepare(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, DEMAND_DATE, "
                             "DEMAND_TIME, DEMAND_TEXT_FIELD1, DEMAND_TEXT_FIELD2, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Both counters run on across projects and buildings, which keeps the record ids made from
    // them distinct.
    int n = 0, d = 0;
    for (int p = 1; p <= kProjects; ++p)
        for (int b = 1; b <= kBuildings; ++b)
            for (int i = 0; i < kClientsPerBuilding; ++i, ++n) {
                const QString record = QStringLiteral("1") + PaddedId(n, 11);
                const QString phone = QStringLiteral("139") + PaddedId(n, 8);
                q.addBindValue(record);
                q.addBindValue(PaddedId(p, 3) + PaddedId(b, 3));
                q.addBindValue(QStringLiteral("项目%1 %2号楼").arg(p).arg(b));
                q.addBindValue(QStringLiteral("2024") + PaddedId(n, 6));
                q.addBindValue(QStringLiteral("客户%1").arg(n));
                q.addBindValue(phone);
                q.addBindValue(QStringLiteral(" ") + phone + QStringLiteral(" "));
                q.addBindValue(QStringLiteral("员工%1").arg(n % 20));
                // Month and day cycle separately, and the day stays within 28, so each date
                // exists: n = 13 gives month 2, day 14.
                q.addBindValue(QStringLiteral("2024-%1-%2 00:00:00").arg(PaddedId(1 + n % 12, 2), PaddedId(1 + n % 28, 2)));
                q.addBindValue(QStringLiteral("类别%1").arg(n % 5));
                q.addBindValue(QStringLiteral("%1平方米").arg(60 + n % 90));
                q.addBindValue(QStringLiteral("客户备注%1").arg(n));
                // The status follows n % 3, so clients 0, 3, 6 and so on have the first status,
                // the one kFind asks for.
                q.addBindValue(QString::fromLatin1(kStatuses[n % 3]));
                q.addBindValue(QStringLiteral("张三"));
                q.addBindValue(QStringLiteral("2024-03-05 00:00:00"));
                if (!q.exec())
                    std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
                // Client n gets the entries 3n to 3n + 2; client 1, for example, has 3, 4 and 5.
                for (int k = 0; k < kContactsPerClient; ++k, ++d) {
                    c.addBindValue(QStringLiteral("M") + PaddedId(d, 11));
                    c.addBindValue(record);
                    c.addBindValue(QStringLiteral("W") + PaddedId(d, 9));
                    c.addBindValue(QStringLiteral("2024-%1-%2 00:00:00").arg(PaddedId(1 + d % 12, 2), PaddedId(1 + d % 28, 2)));
                    // Hours run from 8 to 17 and minutes from 0 to 59.
                    c.addBindValue(QStringLiteral("%1:%2").arg(PaddedId(8 + d % 10, 2), PaddedId(d % 60, 2)));
                    c.addBindValue(QStringLiteral("电话联系"));
                    c.addBindValue(QStringLiteral("考虑中"));
                    c.addBindValue(d % 2 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
                    if (!c.exec())
                        std::fprintf(stderr, "insert failed: %s\n", qPrintable(c.lastError().text()));
                }
            }
    BenchExec(q, QStringLiteral("COMMIT"));
}

// The plain path: the same statement and values, fetched to the end, shown.
int PlainRows(const TBoundSQL& statement)
{
    QSqlQuery query(g_db->Handle());
    query.prepare(statement.Sql);
    for (const QVariant& v : statement.Params)
        query.addBindValue(v);
    if (!query.exec())
        std::fprintf(stderr, "plain statement failed: %s\n", qPrintable(query.lastError().text()));
    QSqlQueryModel model;
    // The model takes over the executed query; a QSqlQuery is moved here, so query must not be
    // used afterwards.
    model.setQuery(std::move(query));
    // QSqlQueryModel reads SQLite results in blocks, as the driver can't report their size.
    // Without this loop rowCount would give just the rows fetched so far and the check in the
    // callers would fail.
    while (model.canFetchMore())
        model.fetchMore();
    QTableView view;
    view.setModel(&model);
    // The same size as the window's client grid, so both paths paint a like area. This needs
    // g_form to be set.
    view.resize(g_form->DBGrid1->size());
    const QImage shown = view.grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
    return model.rowCount();
}

// Painting is part of the measured work: grab renders the grid into an image, and DoNotOptimize
// keeps the compiler from dropping it. The record count goes back to the caller to be checked.
int Painted(TQZNDBGrid* grid, const TQZDataSet* rows)
{
    const QImage shown = grid->grab().toImage(); // the painted rows in their colours, the footers
    benchmark::DoNotOptimize(shown.constBits());
    return rows->RecordCount();
}

// The states each pair of runs loads.
const TSqlCondition kFind(QStringLiteral("(CLIENT_NAME LIKE ? AND CLIENT_STATUS_ID = ?)"),
                          {QStringLiteral("客户1%"), QStringLiteral("CS2007000001")});
// Starts with a space because it is appended directly to the statement text.
const QString kNameOrder = QStringLiteral(" ORDER BY CLIENT_NAME");

void LoadClients(const TSqlCondition& find, const QString& order)
{
    g_form->RadioButton1->setChecked(true);
    // OpenClientGrid takes no arguments, so the condition, the order and the cleared node have to
    // be in the form's fields before the call.
    g_form->FindCondition = find;
    g_form->ClientOrder = order;
    g_form->ClientLoadedNode.clear();
    g_form->OpenClientGrid();
}

// Each iteration loads the list and paints it, both timed. A wrong row count marks the run as an
// error, so a list cut short can't pass for a fast one.
void Ours(benchmark::State& state, const TSqlCondition& find, const QString& order, int expected)
{
    for (auto _ : state) {
        LoadClients(find, order);
        if (Painted(g_form->DBGrid1, g_form->Query) != expected)
            state.SkipWithError("row count is wrong");
    }
}

void Plain(benchmark::State& state, const TSqlCondition& find, const QString& order, int expected)
{
    for (auto _ : state) {
        // The statement is built again in each iteration, as the order is appended to it; a
        // statement kept across iterations would collect one ORDER BY after another.
        TBoundSQL s = ClientGridStatement(find, {});
        s.Sql += order;
        if (PlainRows(s) != expected)
            state.SkipWithError("row count is wrong");
    }
}

// Filled by main before the benchmarks run, and read by Find and PlainFind at run time, not when
// they are registered. With the data above it comes to 3702: the numbers that start with 1 and
// divide by 3 (3 + 33 + 333 + 3333).
int g_found = 0;

// The two runs of a pair get the same condition, order and expected count, so they differ only in
// the path taken.
void RootList(benchmark::State& state) { Ours(state, {}, kClientDefaultOrder, kClients); }
void PlainRootList(benchmark::State& state) { Plain(state, {}, kClientDefaultOrder, kClients); }
void Find(benchmark::State& state) { Ours(state, kFind, kClientDefaultOrder, g_found); }
void PlainFind(benchmark::State& state) { Plain(state, kFind, kClientDefaultOrder, g_found); }
void SortOrder(benchmark::State& state) { Ours(state, {}, kNameOrder, kClients); }
void PlainSortOrder(benchmark::State& state) { Plain(state, {}, kNameOrder, kClients); }

void ContactPage(benchmark::State& state)
{
    for (auto _ : state) {
        // A radio button that is already checked emits no toggled signal when checked again, so
        // the client page is chosen first to make the next line a real change in each iteration.
        g_form->RadioButton1->setChecked(true);
        g_form->RadioButton2->setChecked(true); // reads the contact list again
        if (Painted(g_form->DBGrid2, g_form->QyDemand) != kClients * kContactsPerClient)
            state.SkipWithError("row count is wrong");
    }
}

void PlainContactPage(benchmark::State& state)
{
    for (auto _ : state) {
        TBoundSQL s = DemandGridStatement({}, {});
        // The default order goes straight onto the statement text, as in Plain.
        s.Sql += kDemandDefaultOrder;
        if (PlainRows(s) != kClients * kContactsPerClient)
            state.SkipWithError("row count is wrong");
    }
}

BENCHMARK(RootList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainRootList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Find)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainFind)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SortOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainSortOrder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ContactPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainContactPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    {
        QSqlQuery q(g_db->Handle());
        // Repeats the condition of kFind with the same values, counted by SQLite directly, so the
        // expected number doesn't depend on either path being measured. A change to kFind's text
        // has to be made here too.
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_NAME LIKE ? AND CLIENT_STATUS_ID = ?"));
        for (const QVariant& v : kFind.Params)
            q.addBindValue(v);
        if (q.exec() && q.next())
            g_found = q.value(0).toInt();
    }
    // The opening find is confirmed with 全部数据 by leaving no condition;
    // the sort choice is cancelled: the client number.
    TBenchSession session;
    {
        // The form lives in this inner block, so it is destroyed before the database is closed
        // below.
        auto form = MakeForm<TSeeClientRoomForm>(nullptr);
        form->show();
        // A borrowed pointer: the benchmarks reach the form through it, while form keeps
        // ownership. It has to be set before the runs start.
        g_form = form.get();
        benchmark::Initialize(&argc, argv);
        // One reporter collects the times of all eight runs, so the four ratios can be worked out
        // after the last run.
        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto ratio = [&](const char* ours, const char* plain, const char* name) {
            const double a = reporter.Times[std::string(ours)];
            const double b = reporter.Times[std::string(plain)];
            // Both times must be above zero, which also rules out a division by zero; 30 ms
            // against 20 ms would give 1.5.
            if (a > 0 && b > 0)
                PrintFigure(name, a / b, 1.5);
        };
        ratio("RootList", "PlainRootList", "bench_seeclient root list (SQLite)");
        ratio("Find", "PlainFind", "bench_seeclient find (SQLite)");
        ratio("SortOrder", "PlainSortOrder", "bench_seeclient sort order (SQLite)");
        ratio("ContactPage", "PlainContactPage", "bench_seeclient contact page (SQLite)");
        // Cleared while the form still exists, so the global doesn't point to a destroyed window
        // after the block.
        g_form = nullptr;
    }
    g_db->Close();
    g_db.reset();
    return 0;
}
