// The employee window's list of the company root over 50,000 employees in
// 200 departments (the statement, the department's name looked up, the
// footer count and sums), against a plain QTableView on a QSqlQueryModel with
// the department's name joined, fetched to the end. Prints the ratio; never
// fails. Runs on SQLite (a temporary file) with the offscreen platform.
#include "QZBenchSupport.h"
#include "EmployeeFormUnit.h"
#include "QZConnection.h"
#include "QZDataBaseUnit.h"
#include "QZDialogUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZNDBGridUnit.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Builds a two-level department tree and spreads the employees over it, then times two ways of
// showing everyone: the real form listing the root, and a plain view over one joined statement.
// Both benchmarks reach the form through g_form, the first for its grid and the second for that
// grid's size, so they can run only inside the block in main where the form lives. The tables must
// be filled before the form is made, and the form must be gone before the database is closed.
constexpr int kFirstLevel = 20, kSecondLevel = 9; // 20 + 180 departments
constexpr int kEmployees = 50000;
// LEFT JOIN keeps an employee whose department has no row, so a missing name cannot lower the row
// count that PlainView checks.
const QString kJoined = QStringLiteral(
    "SELECT E.*, D.COMPANY_NAME AS COMPANY_DEPT_NAME FROM QZ_EMPLOYEE_TABLE E "
    "LEFT JOIN SYS_COMPANY_TABLE D ON D.COMPANY_ID = E.COMPANY_ID ORDER BY E.EMPLOYEE_ID,E.EMPLOYEE_NAME");

std::unique_ptr<TQZDatabase> g_db;
// Borrowed, not owned: main sets it from the unique_ptr that holds the form and clears it before
// that form is destroyed.
TEmployeeForm* g_form = nullptr;

void CreateData()
{
    CreateTables(*g_db);
    QSqlQuery q(g_db->Handle());
    // One transaction for all the inserts spares SQLite a commit, and its disk sync, for each row.
    BenchExec(q, QStringLiteral("BEGIN"));
    QStringList departments;
    // The root is not put into departments, so no employee belongs to it directly; its list has to
    // gather them from the levels below.
    BenchExec(q, QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                                "VALUES ('G001', 'G002', 1, '公司')"));
    q.prepare(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES (?, ?, ?, ?)"));
    for (int a = 1; a <= kFirstLevel; ++a) {
        const QString top = PaddedId(a, 3);
        // addBindValue fills the placeholders from left to right and starts again after exec, so
        // these calls must keep the column order.
        q.addBindValue(top);
        q.addBindValue(QStringLiteral("G001"));
        q.addBindValue(a);
        q.addBindValue(QStringLiteral("部门%1").arg(a));
        q.exec();
        departments << top;
        // Each pass of the outer loop adds one department and its nine children, and 20 x (1 + 9)
        // gives the 200 ids used below.
        for (int b = 1; b <= kSecondLevel; ++b) {
            q.addBindValue(top + PaddedId(b, 3));
            q.addBindValue(top);
            q.addBindValue(b);
            q.addBindValue(QStringLiteral("部门%1组%2").arg(a).arg(b));
            q.exec();
            departments << top + PaddedId(b, 3);
        }
    }
    q.prepare(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
                             "EMPLOYEE_ORDER_ID, EMPLOYEE_TEXT_FIELD1, EMPLOYEE_DATE_FIELD1, EMPLOYEE_TEXT_FIELD2, "
                             "EMPLOYEE_TEXT_FIELD6, EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_NUMBER_FIELD2) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int n = 0; n < kEmployees; ++n) {
        // The remainder deals employees out in turn, 50,000 / 200 = 250 to a department; employees
        // 0 and 200 land in the same one.
        q.addBindValue(departments.at(n % departments.size()));
        q.addBindValue(QStringLiteral("E7") + PaddedId(n, 12));
        q.addBindValue(PaddedId(n + 1, 5));
        q.addBindValue(QStringLiteral("员工%1").arg(n));
        q.addBindValue(n + 1);
        q.addBindValue(n % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        // The day stops at 28 so that every month has it: n = 13 gives 1980-02-14.
        q.addBindValue(QStringLiteral("1980-%1-%2").arg(1 + n % 12, 2, 10, QLatin1Char('0')).arg(1 + n % 28, 2, 10,
                                                                                                  QLatin1Char('0')));
        q.addBindValue(QStringLiteral("3101%1").arg(n, 14, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("1380000%1").arg(n % 10000, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("%1.50").arg(500 + n % 300));
        q.addBindValue(QStringLiteral("%1.25").arg(100 + n % 50));
        // A failed insert is only reported and the loop goes on; the count checks in the
        // benchmarks then notice the missing row.
        if (!q.exec())
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    BenchExec(q, QStringLiteral("COMMIT"));
}

void EmployeeList(benchmark::State& state)
{
    TQZNDBGrid* grid = g_form->DBGrid1;
    for (auto _ : state) {
        g_form->ListedDeptID.clear(); // read again, as after a find
        g_form->ListEmployees();
        // grab renders the widget into a pixmap, so painting is part of the measured time without
        // relying on a paint event.
        const QImage shown = grid->grab().toImage(); // the painted rows, the footers
        benchmark::DoNotOptimize(shown.constBits());
        if (GetGridFooterValue(grid, QStringLiteral("EMPLOYEE_NAME")) != QString::number(kEmployees))
            state.SkipWithError("footer count is wrong");
    }
}

// Painting at the size of the form's grid gives both cases the same area to fill.
void PlainView(benchmark::State& state)
{
    for (auto _ : state)
        if (PaintPlainView(kJoined, g_db->Handle(), g_form->DBGrid1->size()) != kEmployees)
            state.SkipWithError("row count is wrong");
}

BENCHMARK(EmployeeList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainView)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    TBenchApplication app(argc, argv);
    QTemporaryDir dir;
    g_db = OpenBenchDatabase(dir);
    CreateData();
    // The first listing's sort choice is cancelled: the default order.
    TBenchSession session(
        {.IsAdmin = false, .WorkDate = QStringLiteral("2024-03-05"), .CompanyName = QStringLiteral("公司")});
    {
        // The inner block destroys the form before the database below is closed.
        auto form = MakeForm<TEmployeeForm>(nullptr);
        form->show();
        g_form = form.get();
        benchmark::Initialize(&argc, argv);
        RunAndPrintRatio("EmployeeList", "PlainView",
                         "bench_employee root list (SQLite)", 1.5);
        g_form = nullptr;
    }
    // g_db is a global and would outlive dir, whose destructor deletes the directory, so the
    // database is closed and released here first.
    g_db->Close();
    g_db.reset();
    return 0;
}
