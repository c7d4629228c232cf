// QZ_DB_TEST
// The payment plans: the instalments falling due at start-up through the
// real main window (the due rule as a table), the row colours, the verify
// keyed by room and instalment against a second workstation, the receipts
// of one instalment following the plan list, the statistics per region
// against both drill-downs (rooms sharing an instalment id), printing and
// the windows as a user sees them.
#include "MainFormUnit.h"
#include "MoneyFixture.h"
#include "QZ3DLabelUnit.h"
#include "QZColorUnit.h"
#include "QZDecimal.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "SalesReportFormsUnit.h"
#include "SelectOughtIntoMneyFormUnit.h"
#include "SellClientOughtMoneyFormUnit.h"
#include "SellClientOughtMoneySumFormUnit.h"
#include "SellRoomMoneyFormUnit.h"

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One instalment; an empty limit or amount is stored as NULL.
void Instalment(const QString& room, const QString& id, const QString& item, const QString& limit,
                const QString& corpus, const QString& accrual, const QString& sum, const QString& pay,
                const QString& owe, const QString& status)
{
    // An invalid QVariant is bound as NULL. The text "0" is not empty and is stored as zero, which
    // lets the tests tell an amount that is missing from one that is nil.
    auto value = [](const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    // The amounts are bound as text and cast in SQL, so they do not pass through a double on the
    // way. A NULL stays NULL through the cast. The limit gets a midnight time because the column
    // holds a date with a time.
    MoneyExec(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (ROOM_RECORD_ID, CHARGE_OUGHT_ID, "
                             "CHARGE_ITEM_NAME, CHARGE_LIMIT_DATE, CHARGE_CORPUS_MONEY, CHARGE_ACCRUAL_MONEY, "
                             "CHARGE_SUM_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS) VALUES (?,?,?,?,"
                             "CAST(? AS NUMERIC(24,2)),CAST(? AS NUMERIC(24,2)),CAST(? AS NUMERIC(24,2)),"
                             "CAST(? AS NUMERIC(20,2)),CAST(? AS NUMERIC(20,2)),?)"),
              {room, id, item, limit.isEmpty() ? QVariant() : QVariant(limit + QStringLiteral(" 00:00:00")),
               value(corpus), value(accrual), value(sum), value(pay), value(owe), status});
}

// The money fixture's rooms and receipts, with these plans (ids repeat
// across rooms, as the plan windows number each room's instalments):
//   R0 甲 own      C9 2024-01-10  10 + NULL  paid 0.04 (P02)   已审核
//   R1 一层 101    C1 2024-02-01  100 + 1.5  paid 0.10 (P03)   已审核
//                  C2 2024-04-01  200 + 2    paid 0.20 (P04)   未审核
//   R2 1号楼 201   C1 2024-02-15  50 + 0     paid 0.05 (P08)   已审核
//   R3 乙 301      C1 2024-03-01  300 + NULL nothing paid      未审核
void PlanFixture()
{
    // The rooms and receipts have to be there first, as the instalments refer to them by room id.
    MoneyFixture();
    const QString yes = QStringLiteral("已审核"), no = QStringLiteral("未审核");
    // Nothing here derives the amounts: sum, paid and owed are written by hand and must agree with
    // each other and with the receipts. For this row 10 - 0.04 = 9.96, where 0.04 is receipt P02.
    Instalment("R0", "C9", QStringLiteral("第1期"), "2024-01-10", "10", {}, "10", "0.04", "9.96", yes);
    Instalment("R1", "C1", QStringLiteral("第1期"), "2024-02-01", "100", "1.5", "101.5", "0.10", "101.40", yes);
    Instalment("R1", "C2", QStringLiteral("第2期"), "2024-04-01", "200", "2", "202", "0.20", "201.80", no);
    Instalment("R2", "C1", QStringLiteral("第1期"), "2024-02-15", "50", "0", "50", "0.05", "49.95", yes);
    Instalment("R3", "C1", QStringLiteral("第1期"), "2024-03-01", "300", {}, "300", "0", "300", no);
    // Books 0.05 on R2's C1. R1 and R3 have a C1 too, so a query joining on the instalment id
    // alone would show this receipt under the wrong rooms.
    MoneyReceipt("R2", "P08", QStringLiteral("分期付款"), "2024-02-16", "0.05", "C1", no, "D-1");
}

// A user who confirms the find with one empty condition, which lists everything. Tests then change
// Status or Other on their copy as they go.
TMoneyUser AllData()
{
    TMoneyUser user;
    user.FindOk = true;
    user.Find = {TMoneyFind{}};
    return user;
}

// Evens out the scale, so 0.1 and 0.10 compare equal. Text that is not a number is returned in
// angle brackets; the printing test relies on this for the label in the statistics footer.
QString Fixed2(const QString& text)
{
    const auto d = TQZDecimal::Parse(text);
    return d ? d->ToFixed(2) : QStringLiteral("<%1>").arg(text);
}

QString Text(TQZDataSet* q, int row, const QString& field) { return q->RowText(row, q->FieldByName(field).Index()); }

// The instalments of a list as "room/id", in order.
QStringList Instalments(TQZDataSet* q)
{
    // Room and id are joined because the id alone is not unique: C1 occurs in three rooms of the
    // fixture.
    QStringList keys;
    for (int r = 0; r < q->RecordCount(); ++r)
        keys << Text(q, r, QStringLiteral("ROOM_RECORD_ID")) + QLatin1Char('/') + Text(q, r, QStringLiteral("CHARGE_OUGHT_ID"));
    return keys;
}

QStringList Receipts(TQZDataSet* q)
{
    QStringList ids;
    for (int r = 0; r < q->RecordCount(); ++r)
        ids << Text(q, r, QStringLiteral("PAY_RECORD_ID"));
    // Sorted by id, so the comparisons check which receipts are listed and do not depend on the
    // window's own order.
    ids.sort();
    return ids;
}

// Moves the cursor as well as searching, so the button clicked next acts on this plan. When
// nothing matches it returns false and leaves the cursor where it was; callers wrap it in QVERIFY
// to stop there.
bool LocatePlan(TQZDataSet* q, const QString& room, const QString& id)
{
    for (int r = 0; r < q->RecordCount(); ++r)
        if (Text(q, r, QStringLiteral("ROOM_RECORD_ID")) == room && Text(q, r, QStringLiteral("CHARGE_OUGHT_ID")) == id) {
            q->SetRecNo(r + 1);
            return true;
        }
    return false;
}

QString StoredPlan(const QString& room, const QString& id, const QString& column)
{
    // Reads the table directly, so a change that exists just in the window's dataset is not
    // mistaken for a stored one. The column name is pasted in because SQL cannot bind identifiers;
    // room and id are bound.
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT %1 FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = ? AND "
                                       "CHARGE_OUGHT_ID = ?")
                            .arg(column),
                        {room, id});
}

// A window opened as the main menu opens it, with the user's answers.
template <class TForm> struct TOpened {
    // The user's answers must be complete before this runs, as the form may ask for the find while
    // it opens. Later changes to the user still take effect, which the tests use to give a
    // different status or callback for a later click.
    explicit TOpened(TMoneyUser& user) : runner(user.Runner()), form(MakeForm<TForm>())
    {
        form->show();
        ActivateWindow(form.get());
    }
    // Comes before form so that it is built first and outlives the form.
    TScopedModalRunner runner;
    TQZFormPtr<TForm> form;
};

// The text contains the status the other user stored, so it fits the tests where the second
// workstation has set 已审核 and no other status.
const QString kConflict = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");

} // namespace

class TestPaymentPlans : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    // One temporary folder for the whole test class, removed with it; the settings file in it is
    // shared by the tests.
    QTemporaryDir m_dir;

    // Runs a statement on a given connection, which lets a test change a record behind the
    // window's back. A failing QVERIFY2 ends this helper but not the calling test, which goes on
    // to its next check.
    void Exec(TQZDatabase& link, const QString& sql)
    {
        QSqlQuery q(link.Handle());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // The settings file is redirected before the session is set up, and the plans are in place
    // before any window opens. FreshSessionDb gives each data row its own tables, so the tests may
    // delete or verify plans freely.
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_db = FreshSessionDb();
        // The caption of the sales representative column comes from the session. The find in the
        // statistics and the print field list both expect this word, so it must be set before a
        // form builds its columns.
        SessionSellEmployeeCaption = QStringLiteral("销售代表");
        PlanFixture();
        // the query (browse, print, verify), the receipts and the statistics
        GrantRights(*m_db, QStringLiteral("U1"), 1, 9, QStringLiteral("NNNYYYN"));
        // Program 2 is the one sideButtons later takes the browse right away from, to see that the
        // receipts are refused.
        GrantRights(*m_db, QStringLiteral("U1"), 1, 2, QStringLiteral("YNNYYYN"));
        GrantRights(*m_db, QStringLiteral("U1"), 2, 4, QStringLiteral("NNNYYNN"));
        RegisterSalesReportForms();
    }
    void cleanup()
    {
        // The database goes first, then the override is removed, so that the temporary file is
        // still in force while the session is being closed.
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    // --- start-up ----------------------------------------------------------------------------

    void dueAtStartup_data()
    {
        // The rule behind the table: a plan is due when more than 0 is owed, it has a limit date,
        // and that date is no more than promptDays ahead. There is no lower bound, so overdue
        // plans count.
        QTest::addColumn<QString>("owed");
        QTest::addColumn<int>("daysAhead"); // from today; -100: no limit date
        QTest::addColumn<int>("promptDays");
        QTest::addColumn<bool>("due");
        QTest::newRow("owed 100, in 2 of 3 days") << "100" << 2 << 3 << true;
        // The bound is inclusive: 3 days ahead with a prompt of 3 is due, while the next case with
        // 4 is not.
        QTest::newRow("owed 100, on the third of 3 days") << "100" << 3 << 3 << true;
        QTest::newRow("owed 100, 4 days ahead of 3") << "100" << 4 << 3 << false;
        QTest::newRow("owed 100, overdue since yesterday") << "100" << -1 << 3 << true;
        // A prompt of 0 days does not switch the reminder off; it narrows it to plans due today or
        // overdue.
        QTest::newRow("owed 100, today with 0 days") << "100" << 0 << 0 << true;
        QTest::newRow("owed 100, tomorrow with 0 days") << "100" << 1 << 0 << false;
        QTest::newRow("owed 0.01, today") << "0.01" << 0 << 3 << true;
        QTest::newRow("owed 0, today") << "0" << 0 << 3 << false;
        QTest::newRow("owed -1, today") << "-1" << 0 << 3 << false;
        // An empty amount is stored as NULL. A comparison of NULL with 0 is not true in SQL, so
        // the plan is left out just like one with nothing owed.
        QTest::newRow("owed nothing stored, today") << "" << 0 << 3 << false;
        QTest::newRow("owed 100, no limit date") << "100" << -100 << 3 << false;
    }
    void dueAtStartup()
    {
        QFETCH(QString, owed);
        QFETCH(int, daysAhead);
        QFETCH(int, promptDays);
        QFETCH(bool, due);
        // The fixture's plans have limit dates in 2024 and would turn up as overdue, so they go
        // before the one plan under test is added.
        MoneyExec(QStringLiteral("DELETE FROM QZ_CLIENT_OUGHT_MONEY_TABLE"));
        // The date is counted from the current day, as the due rule does, so the cases keep their
        // meaning whenever the test is run. -100 is a marker for no date and is not added to
        // today.
        const QString limit = daysAhead == -100 ? QString()
                                                : QDate::currentDate().addDays(daysAhead).toString(Qt::ISODate);
        Instalment("R1", "C1", QStringLiteral("第1期"), limit, "100", "0", "100", "0", owed, QStringLiteral("已审核"));
        // The reminder is stored per user and read at start-up, so it has to be saved before the
        // main window is made.
        QVERIFY(SavePayDatePrompt(QStringLiteral("U1"), true, promptDays));

        TScopedMessageRecorder rec;
        TMoneyUser user;
        // Recorder and runner stand ready before the main window, because it opens the plan list,
        // or gives its message, without a click from the user.
        TScopedModalRunner runner(user.Runner());
        TMainForm main;
        main.show();
        // With nothing due the user gets the message and no empty window. The return is needed
        // since the checks below expect a sub-window.
        if (!due) {
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有符合提醒条件的付款计划"));
            QVERIFY(main.MdiArea()->subWindowList().isEmpty());
            return;
        }
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
        // The MDI area holds a frame around the form, so the form is taken from inside it; the
        // cast gives null if another kind of window was opened.
        auto* w = qobject_cast<TSellClientOughtMoneyForm*>(main.MdiArea()->subWindowList().first()->widget());
        QVERIFY(w);
        QVERIFY(w->DuePrompt);
        // The start-up list brings its own condition and must not ask for a find; the caption
        // states the number of days in place of one.
        QCOMPARE(user.FindShown, 0);
        QCOMPARE(Instalments(w->Query), QStringList{"R1/C1"});
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件：距离付款期限小于等于%1天").arg(promptDays));
    }

    void startupListsTheDueOnesUntilAFind()
    {
        MoneyExec(QStringLiteral("DELETE FROM QZ_CLIENT_OUGHT_MONEY_TABLE"));
        auto ahead = [](int days) { return QDate::currentDate().addDays(days).toString(Qt::ISODate); };
        const QString yes = QStringLiteral("已审核");
        // Three plans against a prompt of 3 days: R1 is due in 2 days and owes 100, R2 is 4 days
        // away, and R3 is due tomorrow but owes 0. So R1 alone is listed.
        Instalment("R1", "C1", QStringLiteral("第1期"), ahead(2), "100", "0", "100", "0", "100", yes);
        Instalment("R2", "C1", QStringLiteral("第1期"), ahead(4), "100", "0", "100", "0", "100", yes);
        Instalment("R3", "C1", QStringLiteral("第1期"), ahead(1), "100", "0", "100", "100", "0", yes);
        QVERIFY(SavePayDatePrompt(QStringLiteral("U1"), true, 3));
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TScopedModalRunner runner(user.Runner());
        TMainForm main;
        main.show();
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
        auto* w = qobject_cast<TSellClientOughtMoneyForm*>(main.MdiArea()->subWindowList().first()->widget());
        QVERIFY(w);
        ActivateWindow(w);
        QCOMPARE(Instalments(w->Query), QStringList{"R1/C1"});
        QCOMPARE(user.FindShown, 0);
        // The sort order is asked for once when the window opens, even though the find is skipped.
        QCOMPARE(user.SortShown, 1);
        // another node keeps the due condition
        SelectNode(w->QZTreeView, QStringLiteral("002"));
        // R3 belongs to 002 and has a plan there. If changing the node dropped the due condition,
        // R3/C1 would appear here.
        QCOMPARE(Instalments(w->Query), QStringList());
        SelectNode(w->QZTreeView, QStringLiteral("G001"));
        QCOMPARE(Instalments(w->Query), QStringList{"R1/C1"});
        // a confirmed find replaces it and asks the order again
        w->button_find->click();
        QCOMPARE(user.SortShown, 2);
        // The find lists all three plans, the paid-up and the later one included, by limit date:
        // R3 in 1 day, R1 in 2, R2 in 4.
        QCOMPARE(Instalments(w->Query), QStringList({"R3/C1", "R1/C1", "R2/C1"}));
        QCOMPARE(w->QZ3DLabel1->Caption(), QStringLiteral("查找条件："));
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // --- the query window -------------------------------------------------------------------

    void rowColours_data()
    {
        // Being unverified decides first, whatever the date or the amount. A verified plan is
        // coloured when its limit date has been reached and more than 0 is owed; otherwise the
        // grid keeps its own colours.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("daysAhead"); // of the work date; -100: no limit date
        QTest::addColumn<QString>("owed");
        QTest::addColumn<quint32>("colour"); // 0: the grid's own
        const QString yes = QStringLiteral("已审核"), no = QStringLiteral("未审核");
        QTest::newRow("unverified, not yet due") << no << 30 << "100" << quint32(0xFFD2FF);
        QTest::newRow("unverified, paid up, no date") << no << -100 << "0" << quint32(0xFFD2FF);
        // The work date itself counts as due and 0.01 is enough; the plan due one day later stays
        // plain even with 5 owed.
        QTest::newRow("verified, due on the work date, 0.01 owed") << yes << 0 << "0.01" << quint32(0xCBD3FE);
        QTest::newRow("verified, overdue") << yes << -60 << "5" << quint32(0xCBD3FE);
        QTest::newRow("verified, due the day after the work date") << yes << 1 << "5" << quint32(0);
        QTest::newRow("verified, due, nothing owed") << yes << 0 << "0" << quint32(0);
        QTest::newRow("verified, due, owed below 0") << yes << 0 << "-1" << quint32(0);
        QTest::newRow("verified, owed, no limit date") << yes << -100 << "5" << quint32(0);
    }
    void rowColours()
    {
        QFETCH(QString, status);
        QFETCH(int, daysAhead);
        QFETCH(QString, owed);
        QFETCH(quint32, colour);
        MoneyExec(QStringLiteral("DELETE FROM QZ_CLIENT_OUGHT_MONEY_TABLE"));
        // the windows take the work date from the clock
        const QString limit = daysAhead == -100 ? QString()
                                                : QDate::currentDate().addDays(daysAhead).toString(Qt::ISODate);
        // The paid amount stays 0 in all cases while owed varies, so the colour is seen to follow
        // the owed column and not a difference worked out from sum and paid.
        Instalment("R1", "C1", QStringLiteral("第1期"), limit, "5", "0", "5", "0", owed, status);
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TOpened<TSellClientOughtMoneyForm> list(user);
        TQZNDBGrid* grid = list.form->DBGrid1;
        QCOMPARE(list.form->Query->RecordCount(), 1);
        TCellCanvas plain, selected;
        // The handler is called directly on an empty canvas, so what it leaves there is its own
        // doing and not the grid's painting. The same cell is asked for once plain and once
        // selected.
        grid->OnApplyCellAttr(grid, list.form->Query->Fields(0), 0, plain, {});
        grid->OnApplyCellAttr(grid, list.form->Query->Fields(0), 0, selected, TGridDrawFlag::gdSelected);
        if (colour == 0) {
            // For an uncoloured row the handler must leave both canvases untouched; setting white
            // or black would override the grid's own colours.
            QVERIFY(!plain.Brush.isValid() && !plain.FontColor.isValid() && !selected.FontColor.isValid());
            return;
        }
        QCOMPARE(plain.Brush, ColorOf(colour));
        QCOMPARE(plain.FontColor, ColorOf(clWindowText));
        // On a selected row the background is left to the selection, and the row's colour moves to
        // the text so that it can still be recognised.
        QVERIFY(!selected.Brush.isValid());
        QCOMPARE(selected.FontColor, ColorOf(colour));

        // the statistics' drill-down draws its rows alike
        auto drill = MakeForm<TShowSellClientOughtForm>();
        // The condition is set before show, because that is when the query runs. It names the plan
        // table by the alias A used in the form's SQL.
        drill->DrillWhere = TSqlCondition(QStringLiteral("A.ROOM_RECORD_ID = ?"), {QStringLiteral("R1")});
        drill->show();
        QCOMPARE(drill->Query->RecordCount(), 1);
        TCellCanvas drilled;
        drill->DBGrid->OnApplyCellAttr(drill->DBGrid, drill->Query->Fields(0), 0, drilled, {});
        QCOMPARE(drilled.Brush, ColorOf(colour));
    }

    // Two things are checked: a verify touches the one record with this room and this id, and it
    // gives way when someone else has changed that record since the list was read. The window
    // writes 张三 and the second connection 李四, so the stored name tells whose change is there.
    void verifyByRoomAndInstalment()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        // The answer the user gives in the status dialog. R2's C1 starts as 已审核, so choosing 未审核
        // is a real change that must be stored.
        user.Status = QStringLiteral("未审核");
        TOpened<TSellClientOughtMoneyForm> list(user);
        TQZQuery* q = list.form->Query;
        QVERIFY(list.form->button_check->isVisibleTo(list.form.get()));
        // C1 is also R1's and R3's: only R2's changes
        QVERIFY(LocatePlan(q, "R2", "C1"));
        list.form->button_check->click();
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(StoredPlan("R2", "C1", "STATUS"), QStringLiteral("未审核"));
        QCOMPARE(StoredPlan("R2", "C1", "VERIFY_NAME"), QStringLiteral("张三"));
        QCOMPARE(StoredPlan("R1", "C1", "STATUS"), QStringLiteral("已审核"));
        // R3's C1 was already 未审核, so its status alone would not reveal a stray write; R1's C1 is
        // 已审核 and its empty verifier is the stronger proof.
        QCOMPARE(StoredPlan("R3", "C1", "STATUS"), QStringLiteral("未审核"));
        QCOMPARE(StoredPlan("R1", "C1", "VERIFY_NAME"), QString());

        // another workstation verified R1's C2 meanwhile
        auto second = m_db->OpenSecondLink(QStringLiteral("second"));
        // Written over a second connection, so the open list still holds the old status 未审核, as it
        // would with another user at work.
        Exec(*second, QStringLiteral("UPDATE QZ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '已审核', VERIFY_NAME = '李四' "
                                     "WHERE ROOM_RECORD_ID = 'R1' AND CHARGE_OUGHT_ID = 'C2'"));
        user.Status = QStringLiteral("已审核");
        QVERIFY(LocatePlan(q, "R1", "C2"));
        list.form->button_check->click();
        // The user asks for the very status that is already stored, and it still counts as a
        // conflict: writing it would replace 李四 as the verifier.
        QCOMPARE(rec.Recorder.LastText(), kConflict);
        QCOMPARE(StoredPlan("R1", "C2", "VERIFY_NAME"), QStringLiteral("李四"));
        QCOMPARE(q->FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("未审核"));
        // After the refusal the list shows the status it had before and holds no pending edit that
        // a later save could write.
        QVERIFY(!q->UpdatesPending());
    }

    void sideButtons()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TShowRoomInput> viewer;
        TScopedFormStandIn<TSetPayDatePromptInput> settings;
        {
            // This user has no answers set, so the window opens without plans. Both side buttons
            // must then do nothing at all, with no message and no viewer. The block closes the
            // window before the next one is opened.
            TMoneyUser none;
            TOpened<TSellClientOughtMoneyForm> empty(none);
            empty.form->SpeedButton10->click();
            empty.form->SpeedButton1->click();
            QCOMPARE(rec.Recorder.Texts(), QStringList());
            QCOMPARE(viewer.Inputs().size(), 0);
        }
        TMoneyUser user = AllData();
        TOpened<TSellClientOughtMoneyForm> list(user);
        TQZQuery* q = list.form->Query;
        QVERIFY(LocatePlan(q, "R2", "C1"));
        list.form->SpeedButton10->click();
        QCOMPARE(viewer.Inputs().size(), 1);
        // The viewer gets the list's own query and not a copy, so it follows the plan the cursor
        // is on. Its rights leave out adding and verifying.
        QCOMPARE(viewer.Last().SourceQuery.data(), static_cast<TQZDataSet*>(q));
        QVERIFY(!viewer.Last().Rights.Add && !viewer.Last().Rights.Verify);

        // the settings leave the list as it is
        const QString sql = q->SQLText();
        list.form->Button_Other->click();
        QCOMPARE(settings.Inputs().size(), 1);
        // The reminder settings serve the next start-up, so saving them must not rewrite the query
        // the user is looking at.
        QCOMPARE(q->SQLText(), sql);
        QVERIFY(LocatePlan(q, "R2", "C1"));

        // the receipts' rights are read at the click
        MoneyExec(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '否' WHERE USE_ID = 'U1' AND PROGRAM_ID = 2"));
        // The window has been open since before the right was withdrawn. A right cached at opening
        // would still let the user in here.
        list.form->SpeedButton1->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有房产销售收付款资料的浏览权限"));
        MoneyExec(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '是' WHERE USE_ID = 'U1' AND PROGRAM_ID = 2"));
        // The checks on the receipts window are inside the callback and would be skipped without a
        // trace if it did not open; this flag catches that.
        bool opened = false;
        user.Other = [&](QDialog& d) {
            auto* receipts = qobject_cast<TSelectOughtIntoMneyForm*>(&d);
            QVERIFY(receipts);
            opened = true;
            // Plan and room both come from the plan list, whose rows carry the columns of the two,
            // so one dataset serves in both roles.
            QCOMPARE(receipts->QyClientOught.data(), static_cast<TQZDataSet*>(q));
            QCOMPARE(receipts->QyRoom.data(), static_cast<TQZDataSet*>(q));
            QVERIFY(receipts->Rights.Browse && !receipts->Rights.Add);
            // The button is locked while its dialog is open, which prevents a second one, and is
            // released once the dialog has closed.
            QVERIFY(!list.form->SpeedButton1->isEnabled());
        };
        list.form->SpeedButton1->click();
        QVERIFY(opened);
        QVERIFY(list.form->SpeedButton1->isEnabled());
    }

    // --- the receipts of one instalment --------------------------------------------------------

    void receiptsFollowThePlanList()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TOpened<TSellClientOughtMoneyForm> list(user);
        TQZQuery* plan = list.form->Query;
        // by limit date
        QCOMPARE(Instalments(plan), QStringList({"R0/C9", "R1/C1", "R2/C1", "R3/C1", "R1/C2"}));
        plan->First();
        user.Other = [&](QDialog& d) {
            auto* w = qobject_cast<TSelectOughtIntoMneyForm*>(&d);
            QVERIFY(w);
            w->show();
            // Checks three things after a move: the list's cursor is on the expected plan, the
            // receipts are that plan's, and the sum label matches the database. RecNo counts from
            // 1 and RowText from 0, hence the - 1. Parsing drops trailing zeros a back end may
            // return, as in 10.00 for 10.
            auto shows = [&](const QString& room, const QString& id, const QStringList& receipts) {
                QCOMPARE(Text(plan, plan->RecNo() - 1, QStringLiteral("ROOM_RECORD_ID")) + QLatin1Char('/')
                             + Text(plan, plan->RecNo() - 1, QStringLiteral("CHARGE_OUGHT_ID")),
                         room + QLatin1Char('/') + id);
                QCOMPARE(Receipts(w->Query), receipts);
                QCOMPARE(w->LabelSumMoney->text(),
                         TQZDecimal::Parse(StoredPlan(room, id, "CHARGE_SUM_MONEY"))->ToString());
            };
            // The room's address and the client's name come from the plan row and are joined with
            // a space.
            QCOMPARE(w->LabelRoomAdd->text(), QStringLiteral("甲商铺1 王五"));
            QVERIFY(w->LabelLimitDate->text().startsWith(QStringLiteral("2024-01-10")));
            QCOMPARE(w->LabelSumMoney->text(), QStringLiteral("10"));
            QCOMPARE(w->LabelPayMoney->text(), QStringLiteral("0.04"));
            QCOMPARE(w->LabelOweMoney->text(), QStringLiteral("9.96"));
            shows("R0", "C9", {"P02"});
            w->button1_prior->click();
            // At either end the window says so and stays on its plan, with the receipts unchanged,
            // instead of wrapping round.
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已到第一个纪录"));
            shows("R0", "C9", {"P02"});
            w->button1_next->click();
            shows("R1", "C1", {"P03"}); // not R2's receipt of its own C1
            QCOMPARE(w->LabelRoomAdd->text(), QStringLiteral("甲1号楼一层101 张三"));
            w->button1_next->click();
            shows("R2", "C1", {"P08"});
            w->button1_next->click();
            // A plan without receipts must clear the list; P08 from the plan before would
            // otherwise seem to belong to R3.
            shows("R3", "C1", {});
            QCOMPARE(GridFooter(w->DBGrid, QStringLiteral("PAY_ROOM_DATE")), QStringLiteral("0"));
            QCOMPARE(w->LabelOweMoney->text(), QStringLiteral("300"));
            // Earlier messages are dropped so that the check after the jump shows that going to
            // the last plan reports nothing.
            rec.Recorder.Clear();
            w->button1_last->click();
            shows("R1", "C2", {"P04"});
            QCOMPARE(rec.Recorder.Texts(), QStringList());
            w->button1_next->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("已到最后一个纪录"));
            shows("R1", "C2", {"P04"});
            w->button1_first->click();
            shows("R0", "C9", {"P02"});
            w->hide();
        };
        list.form->SpeedButton1->click();
    }

    void receiptVerifyAfterAnotherWorkstation()
    {
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        TOpened<TSellClientOughtMoneyForm> list(user);
        QVERIFY(LocatePlan(list.form->Query, "R1", "C1"));
        auto second = m_db->OpenSecondLink(QStringLiteral("second"));
        // Looks up P03 in the table, the one receipt booked on R1's C1 and so the one this test
        // verifies.
        auto storedReceipt = [](const QString& column) {
            return GetSQLString(kDataBaseAlias,
                                QStringLiteral("SELECT %1 FROM QZ_ROOM_PAY_MONEY_TABLE WHERE PAY_RECORD_ID = 'P03'").arg(column));
        };
        user.Other = [&](QDialog& d) {
            auto* w = qobject_cast<TSelectOughtIntoMneyForm*>(&d);
            QVERIFY(w);
            w->show();
            QCOMPARE(w->button_Ok->text(), QStringLiteral("审核[F3]"));
            QCOMPARE(Receipts(w->Query), QStringList{"P03"});
            // the same status again changes nothing
            user.Status = QStringLiteral("未审核");
            // P03 is 未审核 already. Choosing that status again must not count as a verify, so no
            // verifier's name is stored.
            w->button_Ok->click();
            QCOMPARE(storedReceipt("VERIFY_NAME"), QString());
            Exec(*second, QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '已审核', VERIFY_NAME = '李四' "
                                         "WHERE PAY_RECORD_ID = 'P03'"));
            user.Status = QStringLiteral("已审核");
            // The window still shows the old status, so it has to read the stored one at the click
            // to notice that 李四 was first.
            w->button_Ok->click();
            QCOMPARE(rec.Recorder.LastText(), kConflict);
            QCOMPARE(storedReceipt("VERIFY_NAME"), QStringLiteral("李四"));
            // a change between the re-read and the write: the write finds it
            rec.Recorder.Clear();
            try {
                // Called on the query directly, which passes over the window's own check at the
                // click. That leaves the write itself to notice that the stored status is no
                // longer the one that was loaded.
                w->Query->CheckRecord(QStringLiteral("已审核"));
                QFAIL("the verify was written");
            } catch (const EAbort&) {
            }
            // The message is shown once and then EAbort ends the operation, so a caller catching
            // it has nothing more to report.
            QCOMPARE(rec.Recorder.Texts(), QStringList{kConflict});
            QCOMPARE(storedReceipt("VERIFY_NAME"), QStringLiteral("李四"));
            QVERIFY(!w->Query->UpdatesPending());
            // after a refresh it goes through
            Exec(*second, QStringLiteral("UPDATE QZ_ROOM_PAY_MONEY_TABLE SET STATUS = '未审核' WHERE PAY_RECORD_ID = 'P03'"));
            // Brings the receipts up to date: from the first plan the cursor is put on R1/C1, the
            // second in the list, then goes on to R2/C1 and back. The window ends on the same plan
            // with its receipts read again.
            w->button1_first->click();
            QVERIFY(LocatePlan(list.form->Query, "R1", "C1"));
            w->button1_next->click();
            w->button1_prior->click();
            QCOMPARE(Receipts(w->Query), QStringList{"P03"});
            // The status answer is still 已审核 from above. Now the loaded and stored status agree,
            // so the write goes through and 张三 replaces 李四 as the verifier.
            w->button_Ok->click();
            QCOMPARE(storedReceipt("STATUS"), QStringLiteral("已审核"));
            QCOMPARE(storedReceipt("VERIFY_NAME"), QStringLiteral("张三"));
            w->hide();
        };
        list.form->SpeedButton1->click();
    }

    // --- statistics ------------------------------------------------------------------------------

    void statistics_data()
    {
        // Rows and receipts run in parallel: entry r of the second list belongs to row r of the
        // first and is an empty string where no receipts are expected.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<TMoneyFind>>("find");
        // "id|name|count|corpus|accrual|sum|paid|owed" of each row
        QTest::addColumn<QStringList>("rows");
        // the receipts each row's receipts drill-down lists, joined by ","
        QTest::addColumn<QStringList>("receipts");
        const QList<TMoneyFind> all{TMoneyFind{}};
        // 甲 has four plans: 10 + 100 + 200 + 50 = 360 corpus, 1.5 + 2 + 0 = 3.5 accrual, where
        // R0's missing accrual counts as nothing, and 0.04 + 0.10 + 0.20 + 0.05 = 0.39 paid. 363.5
        // - 0.39 leaves 363.11. For 乙 the single NULL accrual appears as 0.
        QTest::newRow("root: a row per project; 乙's C1 has no receipts of the other rooms' C1")
            << "G001" << all
            << QStringList{"002|乙|1|300|0|300|0|300", "001|甲|4|360|3.5|363.5|0.39|363.11"}
            << QStringList{"", "P02,P03,P04,P08"};
        QTest::newRow("project: its own room, then the building")
            << "001" << all << QStringList{"001|甲|1|10|0|10|0.04|9.96", "001001|1号楼|3|350|3.5|353.5|0.35|353.15"}
            << QStringList{"P02", "P03,P04,P08"};
        // The building's row keeps to its own room R2, while both plans of R1 fall to the floor:
        // 100 + 200 = 300 and 101.40 + 201.80 = 303.2.
        QTest::newRow("building: its own room, then the floor")
            << "001001" << all
            << QStringList{"001001|1号楼|1|50|0|50|0.05|49.95", "001001001|一层|2|300|3.5|303.5|0.3|303.2"}
            << QStringList{"P08", "P03,P04"};
        // R1's C2 is unverified and drops out, which takes 200 off the corpus and leaves 160. Its
        // receipt P04 goes too, so the condition on the plan must also be applied to the receipts'
        // drill-down.
        QTest::newRow("a find on the instalment's status")
            << "G001" << QList<TMoneyFind>{{"状态", "等于", "已审核"}}
            << QStringList{"001|甲|3|160|1.5|161.5|0.19|161.31"} << QStringList{"P02,P03,P08"};
        // This representative is set on R2 alone at the start of the test, so one plan and one
        // receipt remain, and the project's own row disappears with R0.
        QTest::newRow("a find on the room's sales representative")
            << "001" << QList<TMoneyFind>{{"销售代表", "等于", "王二"}}
            << QStringList{"001001|1号楼|1|50|0|50|0.05|49.95"} << QStringList{"P08"};
        QTest::newRow("the find closed at opening") << "G001" << QList<TMoneyFind>{} << QStringList{} << QStringList{};
    }
    void statistics()
    {
        QFETCH(QString, node);
        QFETCH(QList<TMoneyFind>, find);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, receipts);
        MoneyExec(QStringLiteral("UPDATE QZ_ROOM_TABLE SET SELL_EMPLOYEE_NAME = '王二' WHERE ROOM_RECORD_ID = 'R2'"));
        TScopedMessageRecorder rec;
        TMoneyUser user;
        user.FindOk = !find.isEmpty();
        user.Find = find;
        TOpened<TSellClientOughtMoneySumForm> sum(user);
        TQZQuery* q = sum.form->Query;
        SelectNode(sum.form->QZTreeView, node);
        // The order matches the parts of the expected text, so one index serves both: 1 is the
        // name, 2 the count, and from 3 on come the five amounts.
        const QStringList columns{"REGION_RECORD_ID", "REGION_NAME", "OUGHT_NUMBER", "CHARGE_CORPUS_MONEY",
                                  "CHARGE_ACCRUAL_MONEY", "CHARGE_SUM_MONEY", "CHARGE_PAY_MONEY", "CHARGE_OWE_MONEY"};
        QStringList shown;
        for (int r = 0; r < q->RecordCount(); ++r) {
            QStringList cells;
            for (const QString& c : columns)
                cells << (c.endsWith(QLatin1String("_MONEY")) ? TQZDecimal::Parse(Text(q, r, c))->ToString()
                                                              : Text(q, r, c));
            shown << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(shown, rows);
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        // The totals are held in the window's query; the table they are shaped after stays empty.
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_SUM_CLIENT_OUGHT_MONEY_TABLE")),
                 QStringLiteral("0"));

        for (int r = 0; r < rows.size(); ++r) {
            q->SetRecNo(r + 1);
            const QStringList cells = rows[r].split(QLatin1Char('|'));
            // the instalments behind the row: their count and sums
            QStringList footers;
            // The callback collects the footers of the drill-down: the number of plans, shown
            // under the item name, and then the five sums. They are compared after the click,
            // where a dialog that did not open shows up as an empty list.
            user.Other = [&](QDialog& d) {
                auto* drill = qobject_cast<TShowSellClientOughtForm*>(&d);
                QVERIFY(drill);
                drill->show();
                QCOMPARE(drill->QZ3DLabel1->Caption(), cells[1]);
                footers << GridFooter(drill->DBGrid, QStringLiteral("CHARGE_ITEM_NAME"));
                for (int c = 3; c < columns.size(); ++c)
                    footers << Fixed2(GridFooter(drill->DBGrid, columns[c]));
                drill->hide();
            };
            sum.form->SpeedButton2->click();
            QStringList expected{cells[2]};
            for (int c = 3; c < columns.size(); ++c)
                expected << Fixed2(cells[c]);
            QCOMPARE(footers, expected);
            // the receipts booked against exactly those instalments
            QStringList listed;
            // Replaces the callback before the other button is clicked, since each of the two
            // buttons opens a different form and the cast would fail on the wrong one.
            user.Other = [&](QDialog& d) {
                auto* drill = qobject_cast<TShowSellRoomMoneyForm*>(&d);
                QVERIFY(drill);
                drill->show();
                listed = Receipts(drill->Query);
                drill->hide();
            };
            sum.form->SpeedButton1->click();
            // The receipts must belong to the plans counted in the row. For 乙 the result is empty,
            // although other rooms have receipts booked on a C1.
            QCOMPARE(listed.join(QLatin1Char(',')), receipts[r]);
            QVERIFY(sum.form->SpeedButton1->isEnabled() && sum.form->SpeedButton2->isEnabled());
        }
        if (rows.isEmpty()) {
            QCOMPARE(sum.form->QZ3DLabel1->Caption(), QStringLiteral("查找条件：不显示资料"));
            // Without rows each button refuses with its own text, one speaking of plan details and
            // the other of receipt details.
            sum.form->SpeedButton2->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房产付款计划统计资料,不能有相关明细资料"));
            sum.form->SpeedButton1->click();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有房产付款计划统计资料,不能有相关收款明细资料"));
        }
    }

    // --- printing ------------------------------------------------------------------------------

    void printing()
    {
        TScopedMessageRecorder rec;
        TScopedFormStandIn<TSelectPrintTableInput> chooser;
        TMoneyUser user = AllData();
        {
            // The block closes the list before the statistics window opens, so that there is one
            // window at a time.
            TOpened<TSellClientOughtMoneyForm> list(user);
            list.form->button_print->click();
            const TSelectPrintTableInput& in = chooser.Last();
            QCOMPARE(in.PrintIndex, QStringLiteral("SellClientOughtMoney"));
            QCOMPARE(in.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
            QCOMPARE(in.ExcelReportName, QStringLiteral("房产销售付款计划报表"));
            QCOMPARE(in.DefaultDataSet.data(), static_cast<TQZDataSet*>(list.form->Query));
            QCOMPARE(int(in.PrintFields.size()), 20);
            for (const TPrintFields& f : in.PrintFields)
                QVERIFY(f.DataSetName == QLatin1String("D") && !f.AsValue && f.AsColumn);
            QCOMPARE(in.PrintFields[1].Caption, QStringLiteral("房产地址"));
            // This caption is the one set on the session in init, so the printed report uses the
            // same wording as the window.
            QCOMPARE(in.PrintFields[12].Caption, QStringLiteral("销售代表"));
            QCOMPARE(in.ExcelColumns.size(), 20);
            QStringList footer;
            for (const TExcelFieldName& f : in.ExcelFooter)
                footer << f.FieldName;
            // The footer has a cell for each column, empty where nothing is added up; this slice
            // is the five amounts with a neighbour on either side. They cover all five plans: 360
            // + 300 = 660 corpus and 363.11 + 300 = 663.11 owed.
            QCOMPARE(footer.mid(6, 7), QStringList({"", "660", "3.5", "663.5", "0.39", "663.11", ""}));

            // the receipts window prints its own list
            QVERIFY(LocatePlan(list.form->Query, "R1", "C1"));
            // On R1's C1 the report title takes over the address and client shown in the window,
            // and the total is 0.10 from P03 alone.
            user.Other = [&](QDialog& d) {
                auto* w = qobject_cast<TSelectOughtIntoMneyForm*>(&d);
                QVERIFY(w);
                w->show();
                w->Button_Print->click();
                w->hide();
            };
            list.form->SpeedButton1->click();
            const TSelectPrintTableInput& r = chooser.Last();
            QCOMPARE(r.PrintIndex, QStringLiteral("SelectRoomIntoMneyEdit"));
            QCOMPARE(r.TemplateTable, QStringLiteral("SYS_PRINT_MONEY_TABLE"));
            QCOMPARE(r.MasterDataSetRef, QStringLiteral("M,SelectOughtIntoMneyForm.Query"));
            QCOMPARE(int(r.PrintFields.size()), 15);
            QCOMPARE(r.ExcelReportName, QStringLiteral("甲1号楼一层101 张三房产销售收款单据"));
            QCOMPARE(r.ExcelColumns.size(), 8);
            QCOMPARE(r.ExcelFooter.size(), 5);
            QCOMPARE(r.ExcelFooter[3].FieldName, QStringLiteral("合计:"));
            QCOMPARE(Fixed2(r.ExcelFooter[4].FieldName), QStringLiteral("0.10"));
        }
        // The callback expects a receipts window, so it is removed before other forms are opened.
        user.Other = {};
        TOpened<TSellClientOughtMoneySumForm> sum(user);
        sum.form->button_print->click();
        const TSelectPrintTableInput& s = chooser.Last();
        QCOMPARE(s.PrintIndex, QStringLiteral("SellClientOughtSumForm"));
        QCOMPARE(s.TemplateTable, QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE"));
        QCOMPARE(s.ExcelReportName, QStringLiteral("房产销售付款计划统计报表"));
        QCOMPARE(int(s.PrintFields.size()), 7);
        QStringList footer;
        for (const TExcelFieldName& f : s.ExcelFooter)
            footer << Fixed2(f.FieldName);
        // The count 5 becomes 5.00 because all cells pass through Fixed2, and the label, which is
        // not a number, comes back in brackets.
        QCOMPARE(footer, QStringList({"<合计:>", "5.00", "660.00", "3.50", "663.50", "0.39", "663.11"}));
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellClientOughtForm*>(&d);
            QVERIFY(drill);
            drill->show();
            drill->Button_Print->click();
            drill->hide();
        };
        // Makes sure a row is current, since the drill-down needs one to build its condition from.
        sum.form->Query->First();
        sum.form->SpeedButton2->click();
        const TSelectPrintTableInput& d = chooser.Last();
        QCOMPARE(d.PrintIndex, QStringLiteral("ShowSellClientOughtForm"));
        QCOMPARE(d.TemplateTable, QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE"));
        QCOMPARE(d.ExcelReportName, QStringLiteral("房产销售付款计划资料报表"));
        QCOMPARE(int(d.PrintFields.size()), 19);
        QCOMPARE(d.ExcelColumns.size(), 19);
        // Covers all four print requests above: none of them may raise a message.
        QCOMPARE(rec.Recorder.Texts(), QStringList());
    }

    // --- as a user sees them --------------------------------------------------------------------

    void theWindowsAsAUserSeesThem()
    {
        SessionClientWidth = 1024;
        SessionClientHeight = 768;
        // Opening by name depends on the registration done in init. The forms are created without
        // being shown and are destroyed at the end of each pass.
        for (const QString& name : {QStringLiteral("SellClientOughtMoneyForm"), QStringLiteral("SellClientOughtMoneySumForm")}) {
            std::unique_ptr<QWidget> w(CreateRegisteredForm(name, nullptr));
            QVERIFY2(w && w->objectName() == name, qPrintable(name));
        }
        TScopedMessageRecorder rec;
        TMoneyUser user = AllData();
        const QDir shots(ScreenshotFolder());
        // The limit counts the visible columns collected so far, not grid positions, so hidden
        // columns in between do not use it up.
        auto visibleColumns = [](TQZNDBGrid* grid, int most) {
            QStringList columns;
            for (int c = 0; c < grid->ColumnCount() && columns.size() < most; ++c)
                if (!grid->isColumnHidden(c))
                    columns << grid->model()->headerData(c, Qt::Horizontal).toString();
            return columns;
        };
        {
            TOpened<TSellClientOughtMoneyForm> list(user);
            TSellClientOughtMoneyForm& f = *list.form;
            QCOMPARE(f.windowTitle(), QStringLiteral("房产销售付款计划查询窗口"));
            QStringList shown;
            for (auto* b : f.ToolBar1->findChildren<TQZToolButton*>())
                if (b->isVisibleTo(&f))
                    shown << b->text();
            // Just these two buttons are looked for, and the list of shown texts is printed if one
            // is missing.
            QVERIFY2(shown.contains(QStringLiteral("设置")) && shown.contains(QStringLiteral("审核")),
                     qPrintable(shown.join(QLatin1Char(' '))));
            QCOMPARE(f.SpeedButton10->text(), QStringLiteral("相关房产和客户资料"));
            QCOMPARE(f.SpeedButton1->text(), QStringLiteral("相关收款资料"));
            QCOMPARE(visibleColumns(f.DBGrid1, 5), QStringList({"状态", "房产位置", "客户名称", "款项名称", "付款期限"}));
            // The footer under the room's address holds the number of plans, not text.
            QCOMPARE(GridFooter(f.DBGrid1, QStringLiteral("ROOM_ADD")), QStringLiteral("5"));
            QVERIFY(f.grab().toImage().save(shots.filePath(QStringLiteral("SellClientOughtMoneyForm.png"))));

            QVERIFY(LocatePlan(f.Query, "R1", "C1"));
            user.Other = [&](QDialog& d) {
                auto* w = qobject_cast<TSelectOughtIntoMneyForm*>(&d);
                QVERIFY(w);
                w->show();
                QCOMPARE(w->windowTitle(), QStringLiteral("房产销售付款计划的付款数据显示窗口"));
                QCOMPARE(w->size(), QSize(680, 400));
                // left to right
                QMap<int, QString> placed;
                // The map is keyed by the horizontal position inside the dialog, so values returns
                // the texts from left to right whatever the order in which the buttons were
                // created.
                for (auto* b : w->Panel2->findChildren<TQZToolButton*>())
                    if (b->isVisibleTo(w))
                        placed.insert(b->mapTo(w, QPoint()).x(), b->text());
                const QStringList buttons = placed.values();
                QCOMPARE(buttons, QStringList({"首条", "前条", "下条", "末条", "审核[F3]", "打印[F11]", "关闭[F12]"}));
                QStringList captions;
                // The colon picks out the captions and leaves aside the labels beside them that
                // carry the plan's values.
                for (auto* l : w->HeadPanel->findChildren<QLabel*>())
                    if (l->text().endsWith(QLatin1Char(':')))
                        captions << l->text();
                QCOMPARE(captions, QStringList({"付款期限:", "房产名称:", "应付金额:", "已付金额:", "未付金额:"}));
                QVERIFY(w->grab().toImage().save(shots.filePath(QStringLiteral("SelectOughtIntoMneyForm.png"))));
                w->hide();
            };
            f.SpeedButton1->click();
        }
        // The drill-down opened further on is another form, so the receipts callback must no
        // longer answer.
        user.Other = {};
        TOpened<TSellClientOughtMoneySumForm> sum(user);
        TSellClientOughtMoneySumForm& s = *sum.form;
        QCOMPARE(s.windowTitle(), QStringLiteral("房产销售付款计划统计报表窗口"));
        QCOMPARE(s.Panel27->height(), 25);
        QVERIFY(!s.button_check->isVisibleTo(&s));
        QCOMPARE(s.SpeedButton2->text(), QStringLiteral("相应付款计划明细"));
        QCOMPARE(s.SpeedButton1->text(), QStringLiteral("相应收款明细记录"));
        QCOMPARE(visibleColumns(s.DBGrid1, 10),
                 QStringList({"房产名称", "计划数量", "应付本金", "应付利息", "应付合计", "已付金额", "未付金额"}));
        QCOMPARE(GridFooter(s.DBGrid1, QStringLiteral("REGION_NAME")), QStringLiteral("合计:"));
        QVERIFY(s.grab().toImage().save(shots.filePath(QStringLiteral("SellClientOughtMoneySumForm.png"))));
        user.Other = [&](QDialog& d) {
            auto* drill = qobject_cast<TShowSellClientOughtForm*>(&d);
            QVERIFY(drill);
            drill->show();
            QCOMPARE(drill->windowTitle(), QStringLiteral("房产销售付款计划明细显示窗口"));
            QCOMPARE(visibleColumns(drill->DBGrid, 4), QStringList({"状态", "房产位置", "客户名称", "款项名称"}));
            // The limit of 30 lets the search go past the four columns compared above.
            QVERIFY(!visibleColumns(drill->DBGrid, 30).contains(QStringLiteral("销售代表")));
            QVERIFY(drill->grab().toImage().save(shots.filePath(QStringLiteral("ShowSellClientOughtForm.png"))));
            drill->hide();
        };
        // The last row at the root is 甲, so the screenshot shows several plans and not the single
        // one of 乙.
        s.Query->Last();
        s.SpeedButton2->click();
    }
};

// Builds the program's main with a widget application; the moc output follows because the test
// class is declared in this source file.
QTEST_MAIN(TestPaymentPlans)
#include "tst_paymentplans.moc"
