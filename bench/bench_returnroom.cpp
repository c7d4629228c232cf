// The returned-client window's two views at the root over 50,000 returned
// rooms and 150,000 payments (the statement, the status and model lookups,
// the calculated position, the footers, the status colours of the painted
// rows), each against a plain QTableView on a QSqlQueryModel with the same
// rows and the lookups joined, fetched to the end. Prints both ratios; never
// fails. Runs on SQLite (a temporary file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZDialogUnit.h"
#include "QZListRoutinesUnit.h"
#include "SelectItemFormUnit.h"
#include "SellReturnClientRoomFormUnit.h"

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

constexpr int kProjects = 2, kBuildings = 10, kFloors = 25, kRoomsPerFloor = 100;
// That makes 2 * 10 * 25 * 100 = 50,000 rooms, and with three payments each 150,000 payments.
// Paint() and Plain() check their row counts against these products, so the data and the checks
// change together.
constexpr int kRooms = kProjects * kBuildings * kFloors * kRoomsPerFloor;
constexpr int kPaymentsPerRoom = 3;
// The LEFT JOINs keep a room whose status or model is not found, so the lookups cannot lower the
// row count. COALESCE is needed because in SQL a NULL joined with || makes the whole text NULL.
const QString kPlainRooms = QStringLiteral(
    "SELECT A.*, S.ROOM_STATUS, M.ROOM_MODEL, COALESCE(A.HOUSE_ADD,'') || COALESCE(A.ROOM_ID,'') AS ROOM_ADD "
    "FROM QZ_RETURN_ROOM_TABLE A LEFT JOIN QZ_RETURN_ROOM_STATUS_TABLE S ON S.ROOM_STATUS_ID = A.ROOM_STATUS_ID "
    "LEFT JOIN QZ_ROOM_MODEL_TABLE M ON M.MODEL_RECORD_ID = A.MODEL_RECORD_ID ORDER BY A.HOUSE_ORDER_ID,A.ROOM_ID");
// The inner join gives one row per payment, since a payment's ROOM_RECORD_ID matches exactly one
// room.
const QString kPlainPayments = QStringLiteral(
    "SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID, COALESCE(B.HOUSE_ADD,'') || COALESCE(B.ROOM_ID,'') "
    "AS ROOM_ADD FROM QZ_ROOM_PAY_MONEY_TABLE A,QZ_RETURN_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID "
    "ORDER BY A.PAY_ROOM_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.PAY_ROOM_MONEY DESC");

std::unique_ptr<TQZDatabase> g_db;
// Not an owner: main() points it at the form it holds and clears it before that form goes. The
// benchmark functions take no arguments of their own, so they reach the form through it.
TSellReturnClientRoomForm* g_form = nullptr;

// Fills the tables in one transaction. Without the BEGIN and COMMIT, SQLite would commit each of
// the 200,000 room and payment inserts by itself, which takes far longer.
void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    BenchExec(q, QStringLiteral("BEGIN"));
    // One arg() call fills both %1 markers, so m = 3 gives the id M3 and the name 户型3. The rooms
    // refer to these ids as 1 + n % 5.
    for (int m = 1; m <= 5; ++m)
        BenchExec(q, QStringLiteral("INSERT INTO QZ_ROOM_MODEL_TABLE (MODEL_RECORD_ID, REGION_RECORD_ID, ROOM_MODEL) "
                                    "VALUES ('M%1', '001', '户型%1')")
                         .arg(m));
    const char* const statuses[] = {"SS2007000001", "SS2007000003"};
    // Ten values are left open here and bound by position, so the list in the room loop has to
    // keep the order of these placeholders. The other columns are the same for all rooms.
    q.prepare(QStringLiteral("INSERT INTO QZ_RETURN_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                             "HOUSE_ORDER_ID, ROOM_STATUS_ID, MODEL_RECORD_ID, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, "
                             "REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, RETURN_ROOM_DATE, RETURN_FELL_BACK_MONEY, "
                             "RETURN_OWE_MONEY, RETURN_ROOM_CAUSE, CLIENT_NAME) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, '98.1234', '8500.00', ?, ?, '300000.00', '2024-03-01 00:00:00', "
                             "'1000.00', '299000.00', '资金不足', ?)"));
    QSqlQuery pay(g_db->Handle());
    pay.prepare(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                               "PAY_ROOM_MONEY, STATUS) VALUES (?, ?, '分期付款', ?, '100000.00', ?)"));
    // Counts through all the floors without starting again, from 0 to 49,999, which keeps the
    // record ids made from it unique.
    int n = 0;
    for (int p = 1; p <= kProjects; ++p)
        for (int b = 1; b <= kBuildings; ++b)
            for (int f = 1; f <= kFloors; ++f)
                for (int r = 1; r <= kRoomsPerFloor; ++r, ++n) {
                    // One key serves as both the room's region and its HOUSE_ORDER_ID, the first
                    // column the room statement sorts by.
                    const QString floor = PaddedId(p, 3) + PaddedId(b, 3) + PaddedId(f, 3);
                    const QString id = QStringLiteral("O") + PaddedId(n, 8);
                    // Room numbers do not clash between floors: floor 3 has 301 to 400 and floor 4
                    // starts at 401. The two amounts are equal, for instance 800007.50 for r = 7.
                    for (const QVariant& v : {QVariant(id), QVariant(floor), QVariant(QString::number(f * 100 + r)),
                                              QVariant(QStringLiteral("项目%1 %2号楼%3层").arg(p).arg(b).arg(f)), QVariant(floor),
                                              QVariant(QString::fromLatin1(statuses[n % 2])), QVariant(QStringLiteral("M%1").arg(1 + n % 5)),
                                              QVariant(QString::number(800000 + r) + QStringLiteral(".50")),
                                              QVariant(QString::number(800000 + r) + QStringLiteral(".50")),
                                              QVariant(QStringLiteral("客户%1").arg(n))})
                        q.addBindValue(v);
                    // A failed insert is reported and the loop goes on. The missing row then shows
                    // up as a wrong row count in the benchmarks. After exec() the next
                    // addBindValue() starts at the first placeholder again.
                    if (!q.exec())
                        std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
                    // The payments fall on the first of January, February and March. Only the
                    // first one (k = 0) is 未审核, the other two are 已审核.
                    for (int k = 0; k < kPaymentsPerRoom; ++k) {
                        pay.addBindValue(id);
                        pay.addBindValue(QStringLiteral("R") + PaddedId(n, 8) + QString::number(k));
                        pay.addBindValue(QStringLiteral("2024-0%1-01 00:00:00").arg(k + 1));
                        pay.addBindValue(k ? QStringLiteral("已审核") : QStringLiteral("未审核"));
                        if (!pay.exec())
                            std::fprintf(stderr, "insert failed: %s\n", qPrintable(pay.lastError().text()));
                    }
                }
    BenchExec(q, QStringLiteral("COMMIT"));
}

// grab() makes the grid paint itself at once, so the cost of drawing falls inside the timed loop
// without waiting for the event loop. DoNotOptimize keeps the otherwise unused image from being
// dropped.
void Paint(benchmark::State& state, TQZNDBGrid* grid, TQZDataSet* list, int rows)
{
    const QImage shown = grid->grab().toImage();
    benchmark::DoNotOptimize(shown.constBits());
    if (list->RecordCount() != rows)
        state.SkipWithError("row count is wrong");
}

void RoomView(benchmark::State& state)
{
    for (auto _ : state) {
        g_form->LoadReturnRoomList();
        Paint(state, g_form->DBGrid1, g_form->Query, kRooms);
    }
}

void PaymentView(benchmark::State& state)
{
    // Done before the loop, where the timer is not yet running, so the cost of the switch is left
    // out of the figure. The first button is checked again afterwards to leave the form as it was
    // found.
    g_form->RadioButton2->setChecked(true);
    for (auto _ : state) {
        g_form->LoadReturnPaymentList();
        Paint(state, g_form->DBGrid2, g_form->QyMoney, kRooms * kPaymentsPerRoom);
    }
    g_form->RadioButton1->setChecked(true);
}

void Plain(benchmark::State& state, const QString& sql, int rows)
{
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(sql, g_db->Handle());
        // The model reads SQLite rows in blocks of 256, as that driver does not report a result's
        // size. Without this loop rowCount() would give only the first block, and the comparison
        // would leave out most of the reading.
        while (model.canFetchMore())
            model.fetchMore();
        QTableView view;
        view.setModel(&model);
        // The painted area has the size of the form's first grid, so that both sides draw a
        // comparable part of their rows.
        view.resize(g_form->DBGrid1->size());
        const QImage shown = view.grab().toImage();
        benchmark::DoNotOptimize(shown.constBits());
        if (model.rowCount() != rows)
            state.SkipWithError("row count is wrong");
    }
}

void PlainRooms(benchmark::State& state) { Plain(state, kPlainRooms, kRooms); }
void PlainPayments(benchmark::State& state) { Plain(state, kPlainPayments, kRooms * kPaymentsPerRoom); }

// A fixed count keeps the library from repeating these slow runs until its minimum time is
// reached. The function names are also the keys main() uses to look up the times.
BENCHMARK(RoomView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainRooms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaymentView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainPayments)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    // The sort questions: the room view's cancelled (the default order), the payments' by date.
    TBenchSession session({}, [](QDialog& d) {
        // Dialogs are told apart by type and title. The sort window with this title gets item 1
        // and OK, and other dialogs are cancelled. Both returns are cast to int because a lambda
        // without a declared return type needs the same type from each.
        auto* choice = dynamic_cast<TSelectItemForm*>(&d);
        if (!choice || d.windowTitle() != QStringLiteral("排序选择窗口"))
            return int(mrCancel);
        choice->SelectItem = 1;
        return int(mrOk);
    });
    {
        // The block around the form ends its life before the database is closed below.
        auto form = MakeForm<TSellReturnClientRoomForm>(nullptr);
        form->show();
        g_form = form.get();
        benchmark::Initialize(&argc, argv);
        TRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        auto ratio = [&](const char* ours, const char* plain, const char* name) {
            // The ratio is our time over the plain one, so 240 ms against 200 ms gives 1.2.
            // Nothing is printed unless both times are above zero, which also rules out a division
            // by zero.
            const double a = reporter.Times[ours], b = reporter.Times[plain];
            if (a > 0 && b > 0)
                PrintFigure(name, a / b, 1.5);
        };
        ratio("RoomView", "PlainRooms", "bench_returnroom returned-room view (SQLite)");
        ratio("PaymentView", "PlainPayments", "bench_returnroom payments view (SQLite)");
        g_form = nullptr;
    }
    // The global would outlive main()'s locals, so it is released here, before the temporary
    // directory removes the database file.
    g_db->Close();
    g_db.reset();
    return 0;
}
