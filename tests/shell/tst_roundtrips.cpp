// QZ_DB_TEST: what an office's everyday actions cost the shared server, in
// statements that reach it (each one a round trip): logon, the property
// browser at the root, expanding a project, a room editor save, a receipt,
// the reminders of the month, the sales statistics and the sales-control
// chart of a building, the batches and imports, the viewing clients and their
// contact log, the staff and the returned rooms. The program runs as a user
// runs it (started, logged on, its windows opened from the menu) on an
// estate whose buildings have several floors, so that a statement per floor
// or per node shows. On PostgreSQL the server's statement log is counted
// against each action's aim; on SQLite the same actions run without counting.
//
// Run with QZ_ROUNDTRIP_PLANS (PostgreSQL only) the same actions are no
// longer counted: the estate gets an office's history besides (20,000
// viewing clients, contact entries and receipts, analysed), the server logs
// the plan of every statement, and no plan may read one of those tables
// whole, but for the telephone search (its "%number%" is the rule).
#include "DMUnit.h"
#include "LogonFormUnit.h"
#include "MainFormUnit.h"
#include "QZMainUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZStartupUnit.h"
#include "QZTestDb.h"
#include "QZTestStatementLog.h"
#include "QZTreeViewUnit.h"
#include "ClientAwakeFormUnit.h"
#include "EdificeFormUnit.h"
#include "EditRoomFormUnit.h"
#include "EnrolFormUnit.h"
#include "QZFindFormUnit.h"
#include "QZNDBGridUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRoomIntoMneyEditFormUnit.h"
#include "SellRoomPictureFormUnit.h"
#include "SellRoomSumFormUnit.h"
#include "PropertyFormsUnit.h"
#include "RoomSaleFormsUnit.h"
#include "RoomViewFormsUnit.h"
#include "SalesReportFormsUnit.h"
#include "TemplateFormsUnit.h"
#include "SetAutoIDFormUnit.h"
#include "QZRoomFieldUnit.h"
#include "ClientFormsUnit.h"
#include "SeeClientRoomFormUnit.h"
#include "SelectClientExcelFieldFormUnit.h"
#include "SelectClientExcelIntoFormUnit.h"
#include "SelectSeeClientStatusFormUnit.h"
#include "QZExcelImportUnit.h"
#include "QZXlsxWriter.h"
// the viewing clients, their contact log, the staff and the returned rooms
#include "ClientFieldFormsUnit.h"
#include "EditClientDemandFormUnit.h"
#include "EditEmployeeFormUnit.h"
#include "EditReturnRoomFormUnit.h"
#include "EditSeeClientFormUnit.h"
#include "EmployeeFormUnit.h"
#include "EmployeeFormsUnit.h"
#include "ReturnRoomFormsUnit.h"
#include "SelectSeeClientFormUnit.h"
#include "SellReturnClientRoomFormUnit.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kAdmin = QStringLiteral("ADM");
const QString kPassword = QStringLiteral("pw");

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}

// One project of four buildings: 1号楼 with six floors of four rooms each,
// 2号楼 and 3号楼 with one floor, 4号楼 with none; a second project without
// buildings.
void Estate()
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                        "VALUES ('001', 'G001', '晴川花园', 1, '项目'), ('002', 'G001', '滨江苑', 2, '项目'), "
                        "('001001', '001', '1号楼', 1, '楼宇'), ('001002', '001', '2号楼', 2, '楼宇'), "
                        "('001003', '001', '3号楼', 3, '楼宇'), ('001004', '001', '4号楼', 4, '楼宇'), "
                        "('001002001', '001002', '一层', 1, '楼层'), ('001003001', '001003', '一层', 1, '楼层')"));
    for (int floor = 1; floor <= 6; ++floor) {
        const QString region = QStringLiteral("001001%1").arg(floor, 3, 10, QLatin1Char('0'));
        Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                            "VALUES (?, '001001', ?, ?, '楼层')"),
             {region, QStringLiteral("%1层").arg(floor), floor});
        for (int room = 1; room <= 4; ++room)
            Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                                "HOUSE_ORDER_ID, ROOM_STATUS_ID, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, "
                                "REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY, SELL_AREA) "
                                "VALUES (?, ?, ?, ?, ?, 'SS2007000001', 100, 5000, 500000, 500000, 500000, '按建筑面积')"),
                 {QStringLiteral("R%1%2").arg(floor).arg(room), region, QStringLiteral("%1%2").arg(floor).arg(room, 2, 10, QLatin1Char('0')),
                  QStringLiteral("晴川花园1号楼%1层").arg(floor), QStringLiteral("001001%1").arg(floor, 3, 10, QLatin1Char('0'))});
    }
}

// The history of a large office, made by the server in a few statements:
// 100,000 viewing clients over the 100 buildings of a third project, a
// contact entry of each of the first 20,000, and 20,000 receipts of 2,000
// rooms; analysed, so that the planner knows their size. (At a few
// thousand rows a hash join over a whole table is rightly the cheaper plan
// for a batch's group of 128 keys; at an office's size it is the index.)
void OfficeHistory()
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                        "VALUES ('003', 'G001', '历史项目', 3, '项目')"));
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                        "SELECT '003' || lpad(i::text, 3, '0'), '003', i || '号楼', i, '楼宇' FROM generate_series(1, 100) i"));
    Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (REGION_RECORD_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, "
                        "CLIENT_PHONE, CLIENT_PHONE_NEW, CLIENT_STATUS_ID, CREATE_NAME) "
                        "SELECT '003' || lpad((i % 100 + 1)::text, 3, '0'), 'H' || lpad(i::text, 9, '0'), "
                        "'H' || i, '客户' || i, '138' || lpad(i::text, 8, '0'), ' 138' || lpad(i::text, 8, '0') || ' ', "
                        "'CS2007000001', '管理员' FROM generate_series(1, 100000) i"));
    Exec(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (CLIENT_RECORD_ID, DEMAND_RECORD_ID, DEMAND_ID, DEMAND_DATE, STATUS) "
                        "SELECT 'H' || lpad(i::text, 9, '0'), 'H' || lpad(i::text, 9, '0'), 'HW' || i, "
                        "TIMESTAMP '2020-01-01' + i * INTERVAL '1 hour', '未审核' FROM generate_series(1, 20000) i"));
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, PAY_ROOM_DATE, "
                        "PAY_ROOM_MONEY, STATUS) "
                        "SELECT 'H' || (i % 2000), 'R9' || to_char(TIMESTAMP '2020-01-01' + i * INTERVAL '1 minute', "
                        "'YYMMDDHH24MISS'), '分期付款', TIMESTAMP '2020-01-01' + i * INTERVAL '1 minute', 100, '未审核' "
                        "FROM generate_series(1, 20000) i"));
    Exec(QStringLiteral("ANALYZE QZ_REGION_TABLE, QZ_SEE_CLIENT_TABLE, QZ_CLIENT_DEMAND_TABLE, QZ_ROOM_PAY_MONEY_TABLE"));
}

// 1,000 rooms of 滨江苑 in the initial status, keyed `prefix` + 10001 ….
void ThousandRooms(const QString& prefix)
{
    Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID, "
                        "ROOM_STATUS_ID, SELL_AREA) "
                        "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                        "SELECT ? || CAST(10000 + I AS TEXT), '002', CAST(10000 + I AS TEXT), '滨江苑', '002', "
                        "'SS2007000001', '按建筑面积' FROM N"),
         {prefix});
}

// --- the viewing clients, their contact log, the staff and the returned rooms ---

// Their windows, as main() makes them known.
void RegisterOfficeForms()
{
    RegisterClientForms();
    RegisterClientLayoutForms();
    RegisterReturnRoomForms();
    RegisterEmployeeForms();
}

// Two viewing clients of 1号楼 (one with a contact entry) and one of 2号楼;
// a department with one employee; a returned room of 1号楼.
void OfficeRecords()
{
    Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (REGION_RECORD_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, "
                        "CLIENT_PHONE, CLIENT_PHONE_NEW, CLIENT_STATUS_ID, CREATE_NAME) VALUES "
                        "('001001', 'C1', 'K1', '李四', '13900000001', ' 13900000001 ', 'CS2007000001', '管理员'), "
                        "('001001', 'C2', 'K2', '王五', '13900000002', ' 13900000002 ', 'CS2007000001', '管理员'), "
                        "('001002', 'C3', 'K3', '赵六', '13900000003', ' 13900000003 ', 'CS2007000001', '管理员')"));
    Exec(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (CLIENT_RECORD_ID, DEMAND_RECORD_ID, DEMAND_ID, DEMAND_DATE, "
                        "STATUS) VALUES ('C1', 'D1', 'W1', '2024-03-01 00:00:00', '未审核')"));
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES "
                        "('001', 'G001', 1, '销售部'), ('001001', '001', 1, '销售一组')"));
    Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
                        "EMPLOYEE_ORDER_ID) VALUES ('001001', 'E1', '00001', '孙七', 1)"));
    Exec(QStringLiteral("INSERT INTO QZ_RETURN_ROOM_TABLE (ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                        "HOUSE_ORDER_ID, ROOM_STATUS_ID, CLIENT_NAME, ROOM_PAY_MONEY, RETURN_ROOM_DATE, "
                        "RETURN_FELL_BACK_MONEY, RETURN_OWE_MONEY, RETURN_ROOM_CAUSE, CREATE_NAME) VALUES "
                        "('RR1', '001001', '101', '晴川花园1号楼', '001001', 'SS2007000001', '钱八', 200, "
                        "'2024-03-01 00:00:00', 0, 200, '资金不足', '管理员')"));
}

} // namespace

class TestRoundTrips : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    TConnectionParams m_pg;
    bool m_counting = false;
    bool m_plans = false; // the plans are checked, not the counts
    std::unique_ptr<TQZProgram> m_program;

    // What the user does in the next dialogs, before the defaults below.
    std::function<int(QDialog&)> m_dialog;

    // The user at the dialogs: the first start enrols, later ones log on; a
    // find window is answered with all data, a sort choice with the first.
    int Answer(QDialog& d)
    {
        d.setResult(0);
        if (m_dialog)
            if (const int r = m_dialog(d); r != 0)
                return r;
        if (auto* find = qobject_cast<TQZFindForm*>(&d)) {
            find->AllDataButtonClick();
            return find->result();
        }
        if (auto* choice = qobject_cast<TSelectItemForm*>(&d)) {
            choice->RadioGroup->SetItemIndex(0);
            choice->Button_ok->click();
            return choice->result();
        }
        if (auto* enrol = qobject_cast<TEnrolForm*>(&d)) {
            enrol->Edit_CompanyName->setText(QStringLiteral("晴川置业"));
            enrol->Edit_Phone->setText(QStringLiteral("027-88888888"));
            enrol->Edit_Address->setText(QStringLiteral("武汉"));
            enrol->Edit_UserID->setText(kAdmin);
            enrol->Edit_UserName->setText(QStringLiteral("管理员"));
            enrol->Edit_Password->setText(kPassword);
            enrol->Edit_Password2->setText(kPassword);
            enrol->Button_OkClick();
            return enrol->result();
        }
        if (auto* logon = qobject_cast<TLogonForm*>(&d)) {
            logon->UserIDBox->setEditText(kAdmin);
            logon->PasswordEdit->setText(kPassword);
            logon->ButtonOKClick();
            return logon->result();
        }
        if (auto* scheme = qobject_cast<TSetAutoIDForm*>(&d)) {
            scheme->Button_okClick();
            return scheme->result();
        }
        return QDialog::Rejected;
    }

    static TStartupOptions Quick()
    {
        TStartupOptions o;
        o.SplashMilliseconds = 0;
        o.RunMessageLoop = false;
        return o;
    }

    // The statements of `action`, checked against its aim on the server.
    void Count(const char* what, int aim, const std::function<void()>& action, int connectionAim = 0)
    {
        TQZStatementLog log;
        action();
        if (m_plans && !QTest::currentTestFailed())
            NoWholeTableRead(what, log);
        if (QTest::currentTestFailed() || !m_counting)
            return;
        const int statements = int(log.Statements().size());
        qInfo("%s: %d round trips (aim %d)", what, statements, aim);
        const int connections = log.Connections();
        if (statements > aim || (connectionAim > 0 && connections > connectionAim) || qEnvironmentVariableIsSet("QZ_SHOW_STATEMENTS"))
            qInfo("%s", qPrintable(log.Report()));
        QVERIFY2(statements <= aim, what);
        if (connectionAim > 0)
            QVERIFY2(connections <= connectionAim, what);
    }

    // Count, and no statement sent twice with the same text (and values) in
    // the action: each thing it needs from the server is read once.
    void CountOnce(const char* what, int aim, const std::function<void()>& action)
    {
        TQZStatementLog log;
        Count(what, aim, action);
        if (QTest::currentTestFailed() || !m_counting)
            return;
        QStringList seen, repeated;
        for (const QString& statement : log.Statements()) {
            if (seen.contains(statement) && !statement.startsWith(QLatin1String("SAVEPOINT"))
                && !statement.startsWith(QLatin1String("RELEASE")))
                repeated << statement;
            seen << statement;
        }
        QVERIFY2(repeated.isEmpty(), qPrintable(QString::fromUtf8(what) + QStringLiteral(" repeats: ") + repeated.join(QLatin1String(" | "))));
    }

    // No plan of the action reads the clients, the contact log or the
    // receipts whole, but the telephone search's (a number anywhere in the
    // text, which no index serves: also the part of the import's read of the
    // stored clients with the sheet's telephones that matches a number after
    // a blank further in a text, while its numbers at a text's start are
    // found by the telephone index) and a list of a whole table the user
    // asked for (all data, no condition at all).
    static void NoWholeTableRead(const char* what, const TQZStatementLog& log)
    {
        static const QRegularExpression whole(
            QStringLiteral("Seq Scan on (qz_see_client_table|qz_client_demand_table|qz_room_pay_money_table)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QStringList plans = log.Plans();
        QVERIFY2(!plans.isEmpty(), "no plan logged: is auto_explain there?");
        for (const QString& plan : plans)
            if (const QString query = plan.section(QLatin1String("Query Text:"), 1).section(QLatin1Char('\n'), 0, 0);
                plan.contains(whole) && !query.contains(QLatin1String("CLIENT_PHONE_NEW LIKE"), Qt::CaseInsensitive)
                && query.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
                QFAIL(qPrintable(QStringLiteral("%1 reads a table whole:\n%2").arg(QString::fromUtf8(what), plan)));
            else if (query.contains(QLatin1String("QZ_NUMBERS"), Qt::CaseInsensitive)
                     && !plan.contains(QLatin1String("qz_see_client_table_phone_index"), Qt::CaseInsensitive))
                QFAIL(qPrintable(QStringLiteral("%1 looks the telephones up without their index:\n%2")
                                     .arg(QString::fromUtf8(what), plan)));
    }

    TMainForm* Main() const { return m_program->MainForm(); }

    // The child window of a kind, opened by its menu command when it is not open.
    template <typename T> T* Child(const char* command = nullptr) const
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (QMdiSubWindow* sub : Main()->MdiArea()->subWindowList())
                if (auto* w = qobject_cast<T*>(sub->widget()))
                    return w;
            if (!command)
                break;
            Main()->MenuCommand(QString::fromUtf8(command))->trigger();
        }
        return nullptr;
    }
    TEdificeForm* Browser() const { return Child<TEdificeForm>("房产和客户资料录入编辑"); }
    // The batch menu's choice ("操作选择") answered with `item`; 0 for any other dialog.
    static int BatchItem(QDialog& d, int item)
    {
        auto* choice = qobject_cast<TSelectItemForm*>(&d);
        if (!choice || choice->windowTitle() != QStringLiteral("操作选择"))
            return 0;
        choice->SelectItem = item;
        return int(mrOk);
    }

    // The browser's room list on a floor of 1号楼, its first room current.
    void RoomsOfAFloor()
    {
        TEdificeForm* b = Browser();
        QVERIFY(b);
        b->RadioButton2->click();
        SelectNode(b->QZTreeView, QStringLiteral("001001002"));
        QCOMPARE(b->Query->RecordCount(), 4);
        b->Query->First();
    }
    static void SelectNode(TQZTreeView* tree, const QString& nodeId)
    {
        for (int n = 3; n < nodeId.size(); n += 3)
            if (QTreeWidgetItem* step = tree->NodeByID(nodeId.left(n)))
                step->setExpanded(true);
        QTreeWidgetItem* node = nodeId == QLatin1String("G001") ? tree->RootNode : tree->NodeByID(nodeId);
        QVERIFY2(node, qPrintable(nodeId));
        tree->setCurrentItem(node);
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        // every window of the program, as main() makes them known
        RegisterTemplateForms();
        RegisterPropertyForms();
        RegisterRoomSaleForms();
        RegisterRoomViewForms();
        RegisterSalesReportForms();
        RegisterClientForms();
        m_plans = qEnvironmentVariableIsSet("QZ_ROUNDTRIP_PLANS");
        if (m_plans && TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("the plans are read on PostgreSQL");
        if (TQZTestDb::Backend() == TBackend::PostgreSQL) {
            QString reason;
            m_counting = TQZStatementLog::Install(&reason, m_plans);
            if (!m_counting)
                qWarning("%s", qPrintable(reason));
            if (m_plans && !m_counting)
                QSKIP(qPrintable(reason));
            m_counting = m_counting && !m_plans;
        }
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_dir->path().toLocal8Bit());
        TSettingsStore::SetFileOverride(m_dir->filePath(QStringLiteral("QZSOFTWARE.conf")));
        SetModalRunner([this](QDialog& d) { return Answer(d); });
        if (TQZTestDb::Backend() == TBackend::PostgreSQL) {
            // the program's own database on the test server
            m_pg = TQZTestDb::FreshParams();
            m_pg.DatabaseName = kPgProgramDataBase;
            TQZDatabase::DropDatabase(m_pg);
            TSettingsStore store;
            store.Write(kRegDriver, QStringLiteral("PSQL"));
            store.Write(kRegServerName, m_pg.Server);
            WriteEncodedRegValue(m_pg.UserName, kRegUserKey, kRegUserText);
            WriteEncodedRegValue(m_pg.Password, kRegPasswordKey, kRegPasswordText);
        }
        // The first start makes the database and enrols the administrator;
        // the database is then one in use: its estate, the browser opened
        // once (which seeds the room layout).
        TScopedMessageRecorder rec;
        TQZProgram first;
        QCOMPARE(first.Run(Quick()), 0);
        Estate();
        if (m_plans)
            OfficeHistory();
        first.MainForm()->MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->trigger();
    }
    void cleanupTestCase()
    {
        m_program.reset();
        SetModalRunner(nullptr);
        TSettingsStore::SetFileOverride(QString());
        if (TQZTestDb::Backend() == TBackend::PostgreSQL)
            TQZDatabase::DropDatabase(m_pg);
    }

    // Start-up to the main window: at most two connections.
    void logon()
    {
        TScopedMessageRecorder rec;
        InitSessionValues();
        Count("logon", 25, [&] {
            m_program = std::make_unique<TQZProgram>();
            QCOMPARE(m_program->Run(Quick()), 0);
        }, 2);
        QCOMPARE(SessionUserID, kAdmin);
    }

    void browserAtRoot()
    {
        QVERIFY(m_program && Main());
        TScopedMessageRecorder rec;
        Count("property browser at the root", 15, [&] {
            Main()->MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->trigger();
        });
        auto* browser = Child<TEdificeForm>();
        QVERIFY(browser);
        QCOMPARE(browser->NodeID, QStringLiteral("G001"));
    }

    void expandProject()
    {
        auto* browser = Child<TEdificeForm>();
        QVERIFY(browser);
        QTreeWidgetItem* project = browser->QZTreeView->NodeByID(QStringLiteral("001"));
        QVERIFY(project);
        Count("expand a project", 3, [&] { project->setExpanded(true); });
        QStringList children;
        for (int i = 0; i < project->childCount(); ++i)
            children << project->child(i)->text(0) + QLatin1Char(':') + QString::number(project->child(i)->childCount());
        // a building with floors carries the placeholder of its floors
        QCOMPARE(children, QStringList({QStringLiteral("1号楼:1"), QStringLiteral("2号楼:1"), QStringLiteral("3号楼:1"),
                                        QStringLiteral("4号楼:0")}));
    }

    // The room editor on a room of the list: a save without a change, then
    // one with a new unit price.
    void roomEditorSave()
    {
        RoomsOfAFloor();
        TScopedMessageRecorder rec;
        int saves = 0;
        m_dialog = [&](QDialog& d) {
            auto* editor = qobject_cast<TEditRoomForm*>(&d);
            if (!editor)
                return 0;
            editor->show();
            editor->button_edit->click();
            Count("room editor: save without a change", 20, [&] { editor->button_save->click(); });
            editor->button_edit->click();
            auto* price = editor->Editor<QLineEdit>(QStringLiteral("QZDBEdit_REAL_SELL_PRICE"));
            if (price) {
                price->setFocus();
                price->selectAll();
                QTest::keyClicks(price, QStringLiteral("5200"));
            }
            Count("room editor: save with a new price", 20, [&] { editor->button_save->click(); });
            ++saves;
            editor->hide();
            return int(mrOk);
        };
        Browser()->button_edit->click();
        m_dialog = nullptr;
        QCOMPARE(saves, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REAL_SELL_PRICE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R21'"))
                     .toDouble(),
                 5200.0);
    }

    // A receipt booked in the room's receipts window.
    void addReceipt()
    {
        RoomsOfAFloor();
        TScopedMessageRecorder rec;
        int booked = 0;
        m_dialog = [&](QDialog& d) {
            auto* receipts = qobject_cast<TSelectRoomIntoMneyEditForm*>(&d);
            if (!receipts)
                return 0;
            receipts->show();
            // 22: with the receipt's room read again, locked, inside the save
            // (another workstation may have deleted it meanwhile).
            Count("add a receipt", 22, [&] {
                receipts->button_add->click();
                TQZQuery& q = *receipts->Query;
                if (q.FindField(QStringLiteral("PAY_TYPE")))
                    q.FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(QStringLiteral("首付款"));
                q.FieldByName(receipts->Columns().Money).SetAsString(QStringLiteral("30000"));
                receipts->button_save->click();
            });
            booked = receipts->Query->RecordCount();
            receipts->hide();
            return int(mrOk);
        };
        Browser()->SpeedButton7->click();
        m_dialog = nullptr;
        QCOMPARE(booked, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ROOM_PAY_MONEY FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R21'"))
                     .toDouble(),
                 30000.0);
    }

    // The reminder window opened from the menu, the month's reminders chosen.
    void remindersOfTheMonth()
    {
        TScopedMessageRecorder rec;
        TClientAwakeForm* w = nullptr;
        Count("reminder window, 本月事务", 15, [&] {
            w = Child<TClientAwakeForm>("房产事务提醒资料管理");
            QVERIFY(w);
            for (int i = 0; i < w->TreeView1->topLevelItemCount(); ++i)
                if (w->TreeView1->topLevelItem(i)->text(0) == QStringLiteral("本月事务"))
                    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(i));
        });
        QVERIFY(w);
        QCOMPARE(w->TreeView1->currentItem()->text(0), QStringLiteral("本月事务"));
        QVERIFY(w->Query->Active());
    }

    // The sales statistics opened from the menu: the root's statistics.
    void salesStatisticsAtTheRoot()
    {
        TScopedMessageRecorder rec;
        TSellRoomSumForm* w = nullptr;
        Count("sales statistics at the root", 15, [&] { w = Child<TSellRoomSumForm>("房产销售数据统计报表"); });
        QVERIFY(w);
        QCOMPARE(w->NodeID, QStringLiteral("G001"));
        QVERIFY(w->Query->Active());
    }

    // The sales-control chart opened from the menu, then a building chosen.
    void chartOfABuilding()
    {
        TScopedMessageRecorder rec;
        TSellRoomPictureForm* w = Child<TSellRoomPictureForm>("房产销售销控图表资料");
        QVERIFY(w);
        Count("sales-control chart on a building", 8, [&] { SelectNode(w->QZTreeView, QStringLiteral("001001")); });
        QCOMPARE(int(w->RoomCells.size()), 24);
    }

    // --- what a new session and a new database pay first ---

    // A session's first receipt, from the opening of the room's receipts
    // window to the save: its statements are new to the session.
    void firstReceiptOfASession()
    {
        m_program.reset();
        InitSessionValues();
        {
            TScopedMessageRecorder rec;
            m_program = std::make_unique<TQZProgram>();
            QCOMPARE(m_program->Run(Quick()), 0);
        }
        RoomsOfAFloor();
        TScopedMessageRecorder rec;
        int booked = 0;
        m_dialog = [&](QDialog& d) {
            auto* receipts = qobject_cast<TSelectRoomIntoMneyEditForm*>(&d);
            if (!receipts)
                return 0;
            receipts->show();
            booked = receipts->Query->RecordCount();
            receipts->button_add->click();
            TQZQuery& q = *receipts->Query;
            if (q.FindField(QStringLiteral("PAY_TYPE")))
                q.FieldByName(QStringLiteral("PAY_TYPE")).SetAsString(QStringLiteral("首付款"));
            q.FieldByName(receipts->Columns().Money).SetAsString(QStringLiteral("20000"));
            receipts->button_save->click();
            booked = receipts->Query->RecordCount() - booked;
            receipts->hide();
            return int(mrOk);
        };
        // the receipts window opened from the browser, a receipt added and saved
        Count("the first receipt of a session", 20, [&] { Browser()->SpeedButton7->click(); });
        m_dialog = nullptr;
        QCOMPARE(booked, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
    }

    // The property browser's first opening on a database whose room layout
    // is not yet written (a new database): its default rows are written
    // with it.
    void browserFirstOpeningOnANewDatabase()
    {
        m_program.reset();
        InitSessionValues();
        {
            TScopedMessageRecorder rec;
            m_program = std::make_unique<TQZProgram>();
            QCOMPARE(m_program->Run(Quick()), 0);
        }
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE");
        const int seeded = GetSQLString(kDataBaseAlias, rows).toInt();
        QCOMPARE(seeded, int(DefaultRoomFields().size()));
        Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        TScopedMessageRecorder rec;
        Count("the property browser's first opening on a new database", 15, [&] {
            Main()->MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->trigger();
        });
        QVERIFY(Child<TEdificeForm>());
        QCOMPARE(GetSQLString(kDataBaseAlias, rows).toInt(), seeded);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
    }

    // --- the batches: 1,000 clients or rooms, each 100 in at most two round
    // trips, besides the statements of the action itself.

    // "批量审核" of 1,000 clients of 滨江苑 listed in the viewing-client window.
    void clientBatchVerify()
    {
        Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                            "CLIENT_NAME, CLIENT_STATUS_ID, CLIENT_PHONE, CLIENT_PHONE_NEW) "
                            "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                            "SELECT 'V' || CAST(10000 + I AS TEXT), '002', '滨江苑', 'N' || CAST(10000 + I AS TEXT), "
                            "'客户' || CAST(I AS TEXT), 'CS2007000001', '139' || CAST(10000000 + I AS TEXT), "
                            "' 139' || CAST(10000000 + I AS TEXT) || ' ' FROM N"));
        TScopedMessageRecorder rec;
        auto* w = Child<TSeeClientRoomForm>("看房客户资料录入编辑");
        QVERIFY(w);
        SelectNode(w->QZTreeView, QStringLiteral("002"));
        QCOMPARE(w->Query->RecordCount(), 1000);
        m_dialog = [](QDialog& d) {
            if (auto* picker = qobject_cast<TSelectSeeClientStatusForm*>(&d))
                return picker->Query->Locate(QStringLiteral("CLIENT_STATUS"), QStringLiteral("已流失")) ? int(mrOk)
                                                                                                        : int(mrCancel);
            return 0;
        };
        // The list's region path, the statuses and the clock, BEGIN and the
        // PREPARE of the group's statement; then each group's UPDATE and the
        // commit that begins the next group's transaction.
        Count("viewing clients: batch verify of 1,000", 5 + 2 * 10, [&] { w->button_saveClick(nullptr); });
        m_dialog = nullptr;
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE "
                                                             "REGION_RECORD_ID = '002' AND CLIENT_STATUS_ID = 'CS2007000003'")),
                 QStringLiteral("1000"));
    }

    // "批量导入" of a workbook of 1,000 clients into 2号楼.
    void clientWorkbookImport()
    {
        const QString book = m_dir->filePath(QStringLiteral("clients.xlsx"));
        {
            TXlsxWriter x;
            QVERIFY(x.Open(book, QStringLiteral("客户")));
            QVERIFY(x.WriteText(1, 1, QStringLiteral("编号")));
            QVERIFY(x.WriteText(1, 2, QStringLiteral("姓名")));
            QVERIFY(x.WriteText(1, 3, QStringLiteral("电话")));
            for (int i = 1; i <= 1000; ++i) {
                QVERIFY(x.WriteText(i + 1, 1, QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))));
                QVERIFY(x.WriteText(i + 1, 2, QStringLiteral("导入%1").arg(i)));
                QVERIFY(x.WriteText(i + 1, 3, QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0'))));
            }
            QVERIFY(x.Close());
        }
        QVERIFY(StoreImportPairs(QStringLiteral("QZ_INTO_CLIENT_FIELD_TABLE"),
                                 {{QStringLiteral("编号"), QStringLiteral("CLIENT_ID")},
                                  {QStringLiteral("姓名"), QStringLiteral("CLIENT_NAME")},
                                  {QStringLiteral("电话"), QStringLiteral("CLIENT_PHONE")}}));
        TScopedMessageRecorder rec;
        auto* w = Child<TSeeClientRoomForm>("看房客户资料录入编辑");
        QVERIFY(w);
        SelectNode(w->QZTreeView, QStringLiteral("001002"));
        m_dialog = [&](QDialog& d) {
            if (qobject_cast<TSelectItemForm*>(&d))
                return BatchItem(d, 2);
            if (auto* into = qobject_cast<TSelectClientExcelIntoForm*>(&d)) {
                d.setResult(0);
                d.show();
                into->OpenWorkbook(book);
                into->Button_ok->click();
                d.hide();
                return d.result() != 0 ? d.result() : int(mrCancel);
            }
            if (auto* mapping = qobject_cast<TSelectClientExcelFieldForm*>(&d)) {
                d.setResult(0);
                d.show();
                mapping->Button_ok->click();
                d.hide();
                return d.result();
            }
            return 0;
        };
        // The mapping read and stored again, the clock, the telephones and
        // the keys already taken, BEGIN, COMMIT and the PREPARE of the rows'
        // statement (19), and the rows' INSERTs.
        Count("viewing clients: workbook import of 1,000", 19 + 2 * 10, [&] { w->button_saveClick(nullptr); });
        m_dialog = nullptr;
        QCOMPARE(rec.Recorder.Texts(), (QStringList{QStringLiteral("是否开始导入 ?"), QStringLiteral("客户资料导入完成")}));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '001002'")),
                 QStringLiteral("1000"));
    }

    // "批量删除" of 1,000 clients of 滨江苑 still in the initial status, each
    // with a contact entry, listed with the 1,000 verified above (which stay).
    void clientBatchDelete()
    {
        Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                            "CLIENT_NAME, CLIENT_STATUS_ID, CLIENT_PHONE, CLIENT_PHONE_NEW) "
                            "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                            "SELECT 'X' || CAST(10000 + I AS TEXT), '002', '滨江苑', 'M' || CAST(10000 + I AS TEXT), "
                            "'客户' || CAST(I AS TEXT), 'CS2007000001', '137' || CAST(10000000 + I AS TEXT), "
                            "' 137' || CAST(10000000 + I AS TEXT) || ' ' FROM N"));
        Exec(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (CLIENT_RECORD_ID, DEMAND_RECORD_ID, DEMAND_ID, DEMAND_DATE, STATUS) "
                            "SELECT CLIENT_RECORD_ID, CLIENT_RECORD_ID, CLIENT_ID, '2024-03-01 00:00:00', '未审核' "
                            "FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID LIKE 'X%'"));
        TScopedMessageRecorder rec;
        auto* w = Child<TSeeClientRoomForm>("看房客户资料录入编辑");
        QVERIFY(w);
        w->RadioButton1->click();
        SelectNode(w->QZTreeView, QStringLiteral("001"));
        SelectNode(w->QZTreeView, QStringLiteral("002"));
        QCOMPARE(w->Query->RecordCount(), 2000);
        m_dialog = [](QDialog& d) { return BatchItem(d, 4); };
        // BEGIN; each group's DELETE (its clients with their contact
        // entries, the statement's PREPARE with the first) and the commit
        // that begins the next group's transaction; the last COMMIT (the
        // verified clients listed after them leave the run's end open).
        Count("viewing clients: batch delete of 1,000", 2 + 2 * 10, [&] { w->button_saveClick(nullptr); });
        m_dialog = nullptr;
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("只有客户状态是 在跟进 的客户可以被删除，是否开始删除 ?")});
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002'")),
                 QStringLiteral("1000"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_DEMAND_TABLE WHERE CLIENT_RECORD_ID LIKE 'X%'")),
                 QStringLiteral("0"));
        QCOMPARE(w->Query->RecordCount(), 1000);
    }

    // "批量删除" of the 1,000 rooms of 滨江苑, each with a payment-plan row,
    // in the property browser's room list.
    void roomBatchDelete()
    {
        ThousandRooms(QStringLiteral("D"));
        Exec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (ROOM_RECORD_ID, CHARGE_OUGHT_ID) "
                            "SELECT ROOM_RECORD_ID, ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '002'"));
        TScopedMessageRecorder rec;
        TEdificeForm* b = Browser();
        QVERIFY(b);
        b->RadioButton2->click();
        SelectNode(b->QZTreeView, QStringLiteral("002"));
        QCOMPARE(b->Query->RecordCount(), 1000);
        m_dialog = [](QDialog& d) { return BatchItem(d, 6); };
        // BEGIN; each group's lock of its rooms with its DELETE (the rooms
        // with the rows that hang on them) in one round trip, and the commit
        // that begins the next group's transaction; the two deletes of
        // orphaned picture and document bodies.
        Count("rooms: batch delete of 1,000", 3 + 2 * 10, [&] { b->button_saveClick(nullptr); });
        m_dialog = nullptr;
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '002'")),
                 QStringLiteral("0"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE "
                                                             "ROOM_RECORD_ID LIKE 'D%'")),
                 QStringLiteral("0"));
        QCOMPARE(b->Query->RecordCount(), 0);
    }

    // "批量移动" of 1,000 rooms of 滨江苑 to 4号楼 in the property browser's
    // room list.
    void roomBatchMove()
    {
        ThousandRooms(QStringLiteral("V"));
        TScopedMessageRecorder rec;
        TEdificeForm* b = Browser();
        QVERIFY(b);
        b->RadioButton2->click();
        // (Listed afresh: the delete above left the browser on 滨江苑.)
        SelectNode(b->QZTreeView, QStringLiteral("001"));
        SelectNode(b->QZTreeView, QStringLiteral("002"));
        QCOMPARE(b->Query->RecordCount(), 1000);
        m_dialog = [](QDialog& d) {
            if (auto* target = qobject_cast<TSelectRegionForm*>(&d)) {
                target->RegionID = QStringLiteral("001004");
                return int(mrOk);
            }
            return BatchItem(d, 5);
        };
        // The new place's address and order key, the room numbers it has and
        // BEGIN; each group's region read and held, its UPDATE and the
        // commit that begins the next group's transaction; the list read
        // again.
        Count("rooms: batch move of 1,000", 4 + 3 * 10, [&] { b->button_saveClick(nullptr); });
        m_dialog = nullptr;
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = '001004' "
                                                             "AND ROOM_RECORD_ID LIKE 'V%'")),
                 QStringLiteral("1000"));
        QCOMPARE(b->Query->RecordCount(), 0);
    }

    // --- the viewing clients, their contact log, the staff and the returned rooms ---
    // (The aims of the edits and the add count the server's clock read once:
    // an action that follows another within seconds reuses its reading.)

    // The viewing-client window opened from the menu, then a building chosen.
    void viewingClientsOfABuilding()
    {
        RegisterOfficeForms();
        OfficeRecords();
        TScopedMessageRecorder rec;
        auto* w = Child<TSeeClientRoomForm>("看房客户资料录入编辑");
        QVERIFY(w);
        CountOnce("viewing-client window on a building", 4, [&] { SelectNode(w->QZTreeView, QStringLiteral("001001")); });
        QCOMPARE(w->Query->RecordCount(), 2);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
    }

    // A client of the building edited in its editor and saved with a new
    // name, from the edit command to the saved row.
    void viewingClientSave()
    {
        auto* w = Child<TSeeClientRoomForm>();
        QVERIFY(w);
        w->RadioButton1->click();
        QVERIFY(w->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C1")));
        TScopedMessageRecorder rec;
        int saves = 0;
        m_dialog = [&](QDialog& d) {
            auto* editor = qobject_cast<TEditSeeClientForm*>(&d);
            if (!editor)
                return 0;
            editor->show();
            if (!editor->EditQuery->IsEditing())
                editor->button_edit->click();
            editor->EditQuery->FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("李四海"));
            editor->button_save->click();
            saves += editor->EditQuery->IsEditing() ? 0 : 1;
            editor->hide();
            return int(mrOk);
        };
        CountOnce("viewing-client save", 14, [&] { w->button_editClick(nullptr); });
        m_dialog = nullptr;
        QCOMPARE(saves, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT CLIENT_NAME FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'C1'")),
                 QStringLiteral("李四海"));
    }

    // A contact entry added on the building's contact page, from the add
    // to the saved entry: its client chosen from the client list first, its
    // number typed. The server's clock is read once.
    void contactEntryAdded()
    {
        auto* w = Child<TSeeClientRoomForm>();
        QVERIFY(w);
        w->RadioButton2->click();
        TScopedMessageRecorder rec;
        int saves = 0;
        m_dialog = [&](QDialog& d) {
            if (auto* list = qobject_cast<TSelectSeeClientForm*>(&d)) {
                list->show();
                const bool found = list->Query->Locate(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C2"));
                list->hide();
                return found ? int(mrOk) : int(mrCancel);
            }
            auto* editor = qobject_cast<TEditClientDemandForm*>(&d);
            if (!editor)
                return 0;
            editor->show();
            editor->Button_Client->click();
            editor->EditQuery->FieldByName(QStringLiteral("DEMAND_ID")).SetAsString(QStringLiteral("W2"));
            editor->button_save->click();
            saves += editor->EditQuery->IsEditing() ? 0 : 1;
            editor->hide();
            return int(mrOk);
        };
        CountOnce("contact entry added", 17, [&] { w->button_addClick(nullptr); });
        m_dialog = nullptr;
        QCOMPARE(saves, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'W2'")),
                 QStringLiteral("C2"));
    }

    // The employee window from the menu: an employee of a department edited
    // and saved with a new name (the action counted from the edit command).
    void employeeSave()
    {
        TScopedMessageRecorder rec;
        auto* w = Child<TEmployeeForm>("公司员工资料录入编辑");
        QVERIFY(w);
        SelectNode(w->QZTreeView, QStringLiteral("001001"));
        QVERIFY(w->Query->Locate(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("E1")));
        int saves = 0;
        m_dialog = [&](QDialog& d) {
            auto* editor = qobject_cast<TEditEmployeeForm*>(&d);
            if (!editor)
                return 0;
            editor->show();
            if (!editor->Query->IsEditing())
                editor->button_edit->click();
            editor->Query->FieldByName(QStringLiteral("EMPLOYEE_NAME")).SetAsString(QStringLiteral("孙七七"));
            editor->button_save->click();
            saves += editor->Query->IsEditing() ? 0 : 1;
            editor->hide();
            return int(mrOk);
        };
        CountOnce("employee save", 7, [&] { w->button_edit->click(); });
        m_dialog = nullptr;
        QCOMPARE(saves, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT EMPLOYEE_NAME FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'")),
                 QStringLiteral("孙七七"));
    }

    // The returned-room window from the menu: a returned room of the
    // building edited and saved with a new client name (the action counted
    // from the edit command).
    void returnedRoomSave()
    {
        TScopedMessageRecorder rec;
        auto* w = Child<TSellReturnClientRoomForm>("退房客户资料录入编辑");
        QVERIFY(w);
        SelectNode(w->QZTreeView, QStringLiteral("001001"));
        QVERIFY(w->Query->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("RR1")));
        int saves = 0;
        m_dialog = [&](QDialog& d) {
            auto* editor = qobject_cast<TEditReturnRoomForm*>(&d);
            if (!editor)
                return 0;
            editor->show();
            if (!editor->EditQuery->IsEditing())
                editor->button_edit->click();
            editor->EditQuery->FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("钱八八"));
            editor->button_save->click();
            saves += editor->EditQuery->IsEditing() ? 0 : 1;
            editor->hide();
            return int(mrOk);
        };
        CountOnce("returned-room save", 14, [&] { w->button_editClick(nullptr); });
        m_dialog = nullptr;
        QCOMPARE(saves, 1);
        QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.Texts().join(QLatin1Char('|'))));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT CLIENT_NAME FROM QZ_RETURN_ROOM_TABLE WHERE ROOM_RECORD_ID = 'RR1'")),
                 QStringLiteral("钱八八"));
    }
};

QTEST_MAIN(TestRoundTrips)
#include "tst_roundtrips.moc"
