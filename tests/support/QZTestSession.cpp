/*
 * Puts the program's global session values and a new database into a known logged-on state before
 * a test case. Each maker resets the values first, then makes the database and its tables, and
 * sets the user last. The caller owns the returned database, while the session values stay global.
 */
#include "QZTestSession.h"

#include "ClientFieldFormsUnit.h"
#include "ClientFormsUnit.h"
#include "EmployeeFormsUnit.h"
#include "PropertyFormsUnit.h"
#include "QZClock.h"
#include "QZDataBaseUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZStartupUnit.h"
#include "ReturnRoomFormsUnit.h"
#include "RoomSaleFormsUnit.h"
#include "RoomViewFormsUnit.h"
#include "SalesReportFormsUnit.h"
#include "TemplateFormsUnit.h"

std::unique_ptr<TQZTestDb> FreshSessionDb()
{
    // Runs before the assignments below, so that the user and the work date given here are the
    // ones that stand.
    InitSessionValues();
    auto db = std::make_unique<TQZTestDb>();
    if (!CreateTables(db->Link()))
        qFatal("cannot create the tables of the test database");
    SessionUserID = QStringLiteral("U1");
    SessionUserName = QStringLiteral("张三");
    SessionWorkDate = QStringLiteral("2024-03-05");
    return db;
}

void RegisterEveryForm()
{
    RegisterShellForms();
    RegisterTemplateForms();
    RegisterPropertyForms();
    RegisterRoomSaleForms();
    RegisterRoomViewForms();
    RegisterSalesReportForms();
    RegisterClientForms();
    RegisterReturnRoomForms();
    RegisterClientLayoutForms();
    RegisterEmployeeForms();
}

std::unique_ptr<TQZTestDb> FreshAdminDb()
{
    InitSessionValues();
    auto db = std::make_unique<TQZTestDb>();
    // The chain stops at the first statement that fails. The last one grants rights for the
    // programs in SYS_PROGRAM_TABLE at that moment, so a program added later has none.
    const bool made =
        CreateTables(db->Link())
        && ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                                  "VALUES ('G001', 'G002', '晴川置业')"))
        && ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                                                  "STOP_RIGHT) VALUES ('ADM', '管理员', 'x', '是', '有效')"))
        && ExecSQL(kDataBaseAlias,
                   QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, "
                                  "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                  "SELECT 'ADM', COMPOSE_ID, PROGRAM_ID, '是', '是', '是', '是', '是' FROM SYS_PROGRAM_TABLE"));
    if (!made)
        qFatal("cannot make the administrator's test database");
    SessionUserID = QStringLiteral("ADM");
    SessionUserName = QStringLiteral("管理员");
    SessionIsAdmin = true;
    SessionWorkDate = QStringLiteral("2026-03-05");
    // The clock stands still at 9:00 on the same day as SessionWorkDate, so times taken during a
    // test can be compared exactly.
    SetLocalClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
    return db;
}
