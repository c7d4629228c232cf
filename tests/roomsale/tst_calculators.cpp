// QZ_DB_TEST: the instalment and the mortgage calculator through their
// windows: the rate tables seeded on first opening and the rate of a term,
// the computation and its refusals, stale schedules discarded, the rate
// panel and its right, the loan boxes and the remembered ratio, the
// printout, and the instalment plan written into a room's payment plan in
// one transaction (dates, names, ids; nothing when asked not to, nothing
// when a row fails).
#include "ClientOughtPlanFormUnit.h"
#include "MainFormUnit.h"
#include "MoneyAccrualCalculateFormUnit.h"
#include "MoneyOughtCalculateFormUnit.h"
#include "PaymentPlanFixture.h"
#include "QZListRoutinesUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMainUnit.h"
#include "QZReportPreviewUnit.h"
#include "QZSettingsStore.h"
#include "QZTestPdf.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "RoomSaleFormsUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectMonthFormUnit.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using TPlanForm = TQZFormPtr<TSelectClientOughtChargeItemEditForm>;

// Drives real calculator windows against a fresh test database and checks labels, schedule rows,
// stored rows and printed text. Each case opens a calculator, fills its boxes, clicks its buttons
// and reads the results back. Modal dialogs raised on the way are answered by the runner that
// init() installs, which takes its answers from m_choice, m_month and m_calculator, so a case must
// set those before the click that opens the dialog. Cases that save also open a room's payment
// plan from m_rooms and hand its query to the calculator.
class TestCalculators : public QObject {
    Q_OBJECT
private:
    // Declared ahead of m_rooms because members are destroyed in reverse order: the query goes
    // before the database it reads, even without cleanup().
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<TQZQuery> m_rooms;
    int m_choice = 0;          // the option taken in "分期付款方式选择窗口" (0: closed)
    // The title of the last choice dialog followed by its options. Clearing it before an action
    // shows afterwards whether that action asked the question.
    QStringList m_offered;
    QString m_month;           // "2024/01" typed into the start-month dialog (empty: closed)
    // Stands in for the user when the instalment calculator is run modally; it may be empty, and
    // the dialog is then just cancelled.
    std::function<void(TMoneyOughtCalculateForm&)> m_calculator;

    // Moves the shared room query to the wanted room first, since the plan is opened from that
    // query's current row. A missing room ends the run with qFatal: QVERIFY does a plain return on
    // failure and cannot be used in a function that returns a value. The plan borrows m_rooms and
    // must not outlive it.
    TPlanForm Plan(const QString& room)
    {
        if (!m_rooms->Locate(QStringLiteral("ROOM_RECORD_ID"), room))
            qFatal("no such room");
        return ShowPlan(m_rooms.get());
    }
    // Sets the target plan and the rounding before the window is shown. A null plan is enough for
    // cases that only compute; those that save pass the plan's own query, which they keep alive
    // longer than the calculator by declaring the plan first.
    TQZFormPtr<TMoneyOughtCalculateForm> Instalments(TQZQuery* plan, int decimals = 2)
    {
        auto c = MakeForm<TMoneyOughtCalculateForm>(nullptr);
        c->QyClientOught = plan;
        c->DecimalNumber = decimals;
        c->show();
        return c;
    }
    // The rate has to be set last, because choosing a term puts that term's stored rate into the
    // rate box and would overwrite it. The amount is in units of 10,000 yuan, so "10" means
    // 100000, and the terms start at one year, so 30 years is index 29.
    void Fill(TRepaymentCalculatorForm& c, const QString& amount, int years, const QString& rate)
    {
        c.QZLComboEdit4->setText(amount);
        c.QZComboBox1->setCurrentIndex(years - 1);
        c.QZLComboEdit5->setText(rate);
    }
    // Finds the row by its period number, not by position, and leaves out column 0. What remains
    // is compared as principal, interest, instalment and remaining balance, in that order.
    QStringList Row(TQZQuery* schedule, int period)
    {
        QStringList texts;
        const int row = schedule->FindRow(QStringLiteral("CREDIT_MONTH_NUMBER"), {period});
        for (int c = 1; c < schedule->FieldCount(); ++c)
            texts << schedule->RowText(row, c);
        return texts;
    }
    // Saves the computed schedule of `c` into its plan: option, pay day, start month.
    void SaveInto(TMoneyOughtCalculateForm& c, int option, int day, const QString& month)
    {
        // Both answers are stored before the click, as the dialogs run inside it. Option 1
        // declines to save, 2 takes the equal-instalment schedule and 3 the equal-principal one;
        // day 31 is index 30 of the pay-day box.
        m_choice = option;
        m_month = month;
        c.QZComboBox2->setCurrentIndex(day - 1);
        c.BitBtn2->click();
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // The database comes first because seeding the rooms and opening the room query both need
        // it. The fixed work date and company name are what the printout is later compared with.
        m_db = FreshSessionDb();
        SessionWorkDateValue = QDate(2024, 3, 5);
        SessionCompanyName = QStringLiteral("晴川房产");
        SeedRooms();
        m_rooms = OpenRoomQuery();
        // The answers are reset for each case, so one that sets nothing sees its dialogs
        // cancelled. Clearing m_calculator also drops a hook whose captured locals ended with the
        // previous case.
        m_choice = 0;
        m_offered.clear();
        m_month.clear();
        m_calculator = nullptr;
        SetModalRunner([this](QDialog& d) {
            if (auto* s = dynamic_cast<TSelectItemForm*>(&d)) {
                // The options are recorded before the answer is chosen, so a cancelled dialog
                // still leaves its title and choices to be checked.
                m_offered = QStringList{d.windowTitle()} + s->RadioGroup->Items();
                if (m_choice == 0)
                    return int(mrCancel);
                // m_choice counts from 1 because 0 means closed, while the radio group counts from
                // 0: choice 3 selects item 2. The dialog's own button is clicked so that its own
                // handler decides the result.
                s->RadioGroup->SetItemIndex(m_choice - 1);
                s->Button_ok->click();
                return d.result();
            }
            if (auto* m = dynamic_cast<TSelectMonthForm*>(&d)) {
                if (m_month.isEmpty())
                    return int(mrCancel);
                m->show();
                // "2024/01" splits into "2024" (the first four characters) and "01" (everything
                // from position 5, past the slash).
                m->YearEdit->setText(m_month.left(4));
                m->MonthEdit->setText(m_month.mid(5));
                m->Button_ok->click();
                m->hide();
                return d.result();
            }
            // The hook looks at the calculator while it is open; the cancel that follows means
            // nothing is saved through this path.
            if (auto* c = dynamic_cast<TMoneyOughtCalculateForm*>(&d)) {
                if (m_calculator)
                    m_calculator(*c);
                return int(mrCancel);
            }
            // A dialog of any other kind is cancelled, so an unexpected one cannot leave the run
            // waiting for input.
            return int(mrCancel);
        });
    }
    void cleanup()
    {
        // The runner's lambda holds this object, so it is removed before the state it uses. The
        // query is then released before its database.
        SetModalRunner(nullptr);
        m_rooms.reset();
        m_db.reset();
    }

    void instalmentRatesSeeded()
    {
        TScopedMessageRecorder rec;
        auto c = Instalments(nullptr);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_OUGHT_RATE_TABLE")), QStringLiteral("1"));
        QCOMPARE(Stored(QStringLiteral("SELECT OUGHT_RATE_NAME FROM QZ_ROOM_OUGHT_RATE_TABLE")), QStringLiteral("分期付款利息"));
        // Two terms with different rates are chosen in turn, to show that the box follows the
        // term: 5.04 for six years, 4.77 for five.
        c->QZComboBox1->setCurrentText(QStringLiteral("6年(72月)"));
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("5.04"));
        c->QZComboBox1->setCurrentText(QStringLiteral("5年(60月)"));
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("4.77"));
        // a text that is no term leaves the rate alone
        c->QZComboBox1->setCurrentText(QStringLiteral("5年"));
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("4.77"));
        QVERIFY(rec.Recorder.Shown.isEmpty());
        // a second opening seeds nothing more
        auto again = Instalments(nullptr);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_OUGHT_RATE_TABLE")), QStringLiteral("1"));
    }

    void instalmentSchedules()
    {
        TScopedMessageRecorder rec;
        // One decimal is asked for here so that the rounded instalment column can be told apart
        // from amounts kept in cents.
        auto c = Instalments(nullptr, 1);
        // 5.04 % a year is 0.42 % a month, so the first month's interest on 100000 is 420. The
        // equal instalment of 8562.58 then leaves 8142.58 of principal and a balance of 91857.42.
        Fill(*c, QStringLiteral("10"), 1, QStringLiteral("5.04"));
        c->Button_ok->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(c->QyDetail1->RecordCount(), 12);
        // the plan's rounding is the instalment column's only
        QCOMPARE(Row(c->QyDetail1, 1), (QStringList{"8142.58", "420", "8562.6", "91857.42"}));
        // The last row absorbs the cent left by rounding: 8526.78 + 35.81 = 8562.59. Eleven
        // instalments of 8562.58 plus this one make the total of 102,750.97, which twelve times
        // the displayed 8562.6 would not.
        QCOMPARE(Row(c->QyDetail1, 12), (QStringList{"8526.78", "35.81", "8562.6", "0"}));
        QCOMPARE(c->LabelMonth1->text(), QStringLiteral("8,562.58"));
        QCOMPARE(c->LabelSum1->text(), QStringLiteral("102,750.97"));
        QCOMPARE(c->LabelAccrual1->text(), QStringLiteral("2,750.97"));
        // Equal principal repays 100000 / 12 = 8333.33 a month, while interest falls with the
        // balance. It starts at 420 and averages 6.5 twelfths of the way down, so the year's
        // interest is 420 × 6.5 = 2730.
        QCOMPARE(Row(c->QyDetail2, 1), (QStringList{"8333.33", "420", "8753.3", "91666.67"}));
        QCOMPARE(c->LabelSum2->text(), QStringLiteral("102,730"));
        QCOMPARE(c->LabelAccrual2->text(), QStringLiteral("2,730"));
        // the grid's footers of principal and interest make the totals
        QCOMPARE(GetGridFooterValue(c->DBGrid1, QStringLiteral("CREDIT_CORPUS_MONEY")).toDouble(), 100000.0);
        QCOMPARE(GetGridFooterValue(c->DBGrid1, QStringLiteral("CREDIT_ACCRUAL_MONEY")).toDouble(), 2750.97);
        // F3 computes again: the same twelve rows, the window stays
        QTest::keyClick(c.get(), Qt::Key_F3);
        QCOMPARE(c->QyDetail1->RecordCount(), 12);
        QVERIFY(c->isVisible());
        // a changed rate makes the schedules stale: the grids empty, the totals stay
        c->QZLComboEdit5->setText(QStringLiteral("4.77"));
        // Both schedules must empty together; a row left in either could be saved or printed with
        // a rate it was not computed from.
        QCOMPARE(c->QyDetail1->RecordCount(), 0);
        QCOMPARE(c->QyDetail2->RecordCount(), 0);
        QCOMPARE(c->LabelSum1->text(), QStringLiteral("102,750.97"));
        // so does a typed amount
        c->Button_ok->click();
        // Real key presses are sent here, whereas the rate above was changed with setText, so both
        // ways of changing a box are covered.
        QTest::keyClicks(c->QZLComboEdit4, QStringLiteral("0"));
        QCOMPARE(c->QyDetail1->RecordCount(), 0);
        // the rows never reach the table
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_DEBIT_CREDIT_TABLE")), QStringLiteral("0"));
        // thirty years
        Fill(*c, QStringLiteral("10"), 30, QStringLiteral("5.04"));
        c->Button_ok->click();
        // 30 years of 12 months. The earlier rows are replaced by the new computation and not
        // added to.
        QCOMPARE(c->QyDetail1->RecordCount(), 360);
        QCOMPARE(c->QyDetail2->RecordCount(), 360);
    }

    // The instalment calculator at the plan's whole yuan: 60 万元 over a
    // year at 4.77 %. The totals are those of the rows in cents; only the
    // instalment column is in whole yuan, and so are the plan's sums.
    void instalmentsInWholeYuan()
    {
        TScopedMessageRecorder rec;
        QVERIFY(m_rooms->Locate(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R3")));
        // The final 0 is the plan's number of decimals. The calculator below reads it from the
        // plan window, so the two round alike.
        TPlanForm plan = ShowPlanWindow<TSelectClientOughtChargeItemEditForm, TSelectClientOughtChargeItemEditInput>(
            m_rooms.get(), true, true, 0);
        auto c = Instalments(plan->Query, plan->DecimalNumber);
        Fill(*c, QStringLiteral("60"), 1, QStringLiteral("4.77"));
        c->Button_ok->click();
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        // Eleven instalments of 51301.27 and a last one of 51301.29 make 615615.26. Adding the
        // displayed column instead would give 12 × 51301 = 615612, so this value shows which
        // figures the total is built from.
        QCOMPARE(c->LabelSum1->text(), QStringLiteral("615,615.26"));
        QCOMPARE(c->LabelAccrual1->text(), QStringLiteral("15,615.26"));
        QCOMPARE(c->LabelMonth1->text(), QStringLiteral("51,301.27"));
        // The monthly rate is 4.77 % / 12 = 0.3975 %, which on 600000 gives 2385 of interest.
        // Principal is 51301.27 - 2385 = 48916.27, taken from the exact instalment and not from
        // the rounded 51301.
        QCOMPARE(Row(c->QyDetail1, 1), (QStringList{"48916.27", "2385", "51301", "551083.73"}));
        QCOMPARE(Row(c->QyDetail1, 2), (QStringList{"49110.71", "2190.56", "51301", "501973.02"}));
        QCOMPARE(Row(c->QyDetail1, 12), (QStringList{"51098.17", "203.12", "51301", "0"}));
        QCOMPARE(c->LabelSum2->text(), QStringLiteral("615,502.5"));
        QCOMPARE(c->LabelAccrual2->text(), QStringLiteral("15,502.5"));
        QCOMPARE(Row(c->QyDetail2, 2), (QStringList{"50000", "2186.25", "52186", "500000"}));
        // Interest on the last 50000 is 198.75, and 50198.75 rounds up to 50199; row 2 rounds
        // down, from 52186.25 to 52186.
        QCOMPARE(Row(c->QyDetail2, 12), (QStringList{"50000", "198.75", "50199", "0"}));

        // the equal-principal plan, each 10th: principal and interest in cents
        SaveInto(*c, 3, 10, QStringLiteral("2024/05"));
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"分期付款计划保存完成"}));
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT CHARGE_CORPUS_MONEY, CHARGE_ACCRUAL_MONEY, CHARGE_SUM_MONEY, "
                                                          "CHARGE_OWE_MONEY FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE "
                                                          "CHARGE_ITEM_NAME = '2期付款2024年6月'"));
        QVERIFY(q->isValid());
        QStringList stored;
        // Each value goes through the decimal type to get one plain spelling, so trailing zeros in
        // the database's text do not matter. A null or unreadable value would become 0 and fail
        // the comparison.
        for (int i = 0; i < 4; ++i)
            stored << TQZDecimal::Parse(FieldText(*q, i)).value_or(TQZDecimal()).ToString();
        // The stored sum is the rounded 52186, not 50000 + 2186.25, and the owed amount follows
        // the sum. Code that adds up principal and interest of a whole-yuan plan must expect such
        // differences of less than one yuan.
        QCOMPARE(stored, (QStringList{"50000", "2186.25", "52186", "52186"}));
    }

    // Qt Test pairs this table with refusedInputs() by name and runs that function once per row.
    // The last column is the object name of the box that must get the focus, so renaming a widget
    // breaks these rows.
    void refusedInputs_data()
    {
        QTest::addColumn<bool>("mortgage");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no amount") << false << "" << "1年(12月)" << "5" << "必须有分期付款金额" << "QZLComboEdit4";
        // A zero with decimals is refused just like an empty box: the number counts, not the
        // presence of text.
        QTest::newRow("amount 0") << false << "0.00" << "1年(12月)" << "5" << "必须有分期付款金额" << "QZLComboEdit4";
        QTest::newRow("no term") << false << "10" << "" << "5" << "必须分期付款年限" << "QZComboBox1";
        // A term outside the list counts as no term, even if its text looks like one.
        QTest::newRow("no such term") << false << "10" << "7年" << "5" << "必须分期付款年限" << "QZComboBox1";
        // A rate of one space must be treated as empty.
        QTest::newRow("no rate") << false << "10" << "1年(12月)" << " " << "必须有分期付款年利率" << "QZLComboEdit5";
        QTest::newRow("no loan") << true << "" << "1年(12月)" << "5" << "必须有贷款金额" << "QZLComboEdit4";
        QTest::newRow("no loan term") << true << "10" << "40年(480月)" << "5" << "必须有贷款年限" << "QZComboBox1";
        QTest::newRow("no loan rate") << true << "10" << "1年(12月)" << "" << "必须有贷款年利率" << "QZLComboEdit5";
    }
    void refusedInputs()
    {
        QFETCH(bool, mortgage);
        QFETCH(QString, amount);
        QFETCH(QString, term);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TScopedMessageRecorder rec;
        // The base-class pointer lets one test body drive both calculators. Each branch releases
        // its form from the typed pointer and passes ownership here, so the form is still freed
        // exactly once.
        std::unique_ptr<TRepaymentCalculatorForm, TQZFormDeleter> c;
        if (mortgage)
            c.reset(MakeForm<TMoneyAccrualCalculateForm>(nullptr).release());
        else
            c.reset(Instalments(nullptr).release());
        c->show();
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // focus check below would dereference null without this wait.
        QVERIFY(QTest::qWaitForWindowActive(c.get()));
        c->QZLComboEdit4->setText(amount);
        c->QZComboBox1->setCurrentText(term);
        c->QZLComboEdit5->setText(rate);
        c->Button_ok->click();
        // The whole list is compared, so a second message after the first refusal would fail too:
        // checking stops at the first bad input.
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(c->QyDetail1->RecordCount(), 0);
    }

    void ratePanel()
    {
        TScopedMessageRecorder rec;
        // without the Add right of the plan's program the rates are only shown
        auto c = Instalments(nullptr);
        c->RadioButton2->setChecked(true);
        QCOMPARE(c->Pages->currentWidget(), c->RatePanel);
        QVERIFY(!c->Query->IsEditing());
        QVERIFY(c->RateEdits[0][5]->isReadOnly());
        c->RadioButton1->setChecked(true);
        // The first calculator is gone before the right is granted, and a new one is opened
        // afterwards, so the panel is tested from a fresh opening under each right.
        c.reset();

        GrantRights(*m_db, QStringLiteral("U1"), 1, 3, QStringLiteral("YNNYNNN"));
        c = Instalments(nullptr);
        c->RadioButton2->setChecked(true);
        QVERIFY(c->Query->IsEditing());
        QVERIFY(!c->RateEdits[0][5]->isReadOnly());
        // The old text is selected so that typing replaces it; otherwise the digits would be added
        // to the seeded rate. Index 5 is the sixth year, stored in RATE_OUGHT_NUMBER6.
        c->RateEdits[0][5]->selectAll();
        QTest::keyClicks(c->RateEdits[0][5], QStringLiteral("6.5"));
        // Leaving the panel is what stores the edited row. The new rate is then used at once by
        // the six-year term, without reopening the window.
        c->RadioButton1->setChecked(true);
        QCOMPARE(Stored(QStringLiteral("SELECT RATE_OUGHT_NUMBER6 FROM QZ_ROOM_OUGHT_RATE_TABLE")).toDouble(), 6.5);
        c->QZComboBox1->setCurrentText(QStringLiteral("6年(72月)"));
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("6.5"));
        // closing saves a rate row still being edited, and is never refused
        c->RadioButton2->setChecked(true);
        c->RateEdits[0][0]->selectAll();
        QTest::keyClicks(c->RateEdits[0][0], QStringLiteral("4"));
        // The panel is still open with an unsaved edit here, so closing has to store it by itself.
        QVERIFY(c->close());
        QCOMPARE(Stored(QStringLiteral("SELECT RATE_OUGHT_NUMBER1 FROM QZ_ROOM_OUGHT_RATE_TABLE")).toDouble(), 4.0);
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void planWrittenMonthByMonth()
    {
        TScopedMessageRecorder rec;
        TPlanForm plan = Plan(QStringLiteral("R3"));
        auto c = Instalments(plan->Query);
        // nothing computed yet, then no pay day
        c->BitBtn2->click();
        // The missing schedule is reported before the missing pay day, so the order of these two
        // checks in the save is part of what is tested.
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有计算的还款方式"));
        Fill(*c, QStringLiteral("10"), 1, QStringLiteral("5.04"));
        c->Button_ok->click();
        c->BitBtn2->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择付款期限"));
        // "不保存计算的分期付款数据", or the start month closed: nothing is written
        rec.Recorder.Clear();
        SaveInto(*c, 1, 31, QStringLiteral("2024/01"));
        QCOMPARE(m_offered, (QStringList{"分期付款方式选择窗口", "不保存计算的分期付款数据",
                                         "保存等额还款方式(等额本息还款方式)", "保存按月递减还款方式(等额本金还款方式)"}));
        // The schedule is chosen this time, but the empty month makes the runner cancel the second
        // dialog. Backing out at either question must leave the plan without rows.
        SaveInto(*c, 2, 31, QString());
        QCOMPARE(PlanRows(QStringLiteral("R3")), 0);
        // Esc starts the save too (and the question comes first)
        m_offered.clear();
        // Option 1 again, so Esc raises the question but saves nothing. The window must stay open
        // with no result, where a plain dialog would close on Esc.
        m_choice = 1;
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.get()));
        c->QZLComboEdit4->setFocus();
        QTest::keyClick(c->QZLComboEdit4, Qt::Key_Escape);
        QCOMPARE(m_offered.value(0), QStringLiteral("分期付款方式选择窗口"));
        QVERIFY(c->isVisible());
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QCOMPARE(c->result(), int(mrNone));

        // the equal-instalment schedule from January 2024 on the 31st
        SaveInto(*c, 2, 31, QStringLiteral("2024/01"));
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"分期付款计划保存完成"}));
        // A finished save ends the calculator with mrOk, unlike the declined attempts above, which
        // left its result at mrNone.
        QCOMPARE(c->result(), int(mrOk));
        QCOMPARE(PlanRows(QStringLiteral("R3")), 12);
        // shown at once in the plan, totals and owed amounts made by its rules
        QCOMPARE(plan->Query->RecordCount(), 12);
        auto q = OpenQuery(kDataBaseAlias,
                           QStringLiteral("SELECT CHARGE_ITEM_NAME, CHARGE_LIMIT_DATE, CHARGE_CORPUS_MONEY, CHARGE_ACCRUAL_MONEY, "
                                          "CHARGE_SUM_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS, CREATE_NAME "
                                          "FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R3' ORDER BY CHARGE_LIMIT_DATE"));
        // Day 31 is cut to the last day of shorter months: 29 February in the leap year 2024, then
        // 30 April. March returns to 31, so each date is made from the chosen day and not from the
        // previous date.
        const QStringList dates{"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"};
        // The loop would pass on an empty result, so it relies on the count of 12 checked above. k
        // counts from 0: the row with k = 1 is period 2, due in February.
        for (int k = 0; q->isValid(); ++k, q->next()) {
            QCOMPARE(q->value(0).toString(), QStringLiteral("%1期付款2024年%2月").arg(k + 1).arg(k + 1));
            if (k < dates.size())
                QCOMPARE(q->value(1).toString().left(10), dates[k]);
            // Period 12 carries the extra cent of the schedule, and the stored sums have to keep
            // it for the plan to add up to 102750.97.
            QCOMPARE(q->value(4).toDouble(), k == 11 ? 8562.59 : 8562.58);
            QCOMPARE(q->value(2).toDouble() + q->value(3).toDouble(), q->value(4).toDouble());
            QCOMPARE(q->value(5).toDouble(), 0.0);
            // Nothing has been paid yet, so the owed amount equals the sum.
            QCOMPARE(q->value(6).toDouble(), q->value(4).toDouble());
            QCOMPARE(q->value(7).toString(), QStringLiteral("未审核"));
            QCOMPARE(q->value(8).toString(), QStringLiteral("张三"));
        }
        // the equal-principal schedule from a calculator opened anew: a second set, falling sums
        auto again = Instalments(plan->Query);
        Fill(*again, QStringLiteral("10"), 1, QStringLiteral("5.04"));
        again->Button_ok->click();
        SaveInto(*again, 3, 15, QStringLiteral("2024/12"));
        // A second save adds its 12 rows to the first 12 and replaces none.
        QCOMPARE(PlanRows(QStringLiteral("R3")), 24);
        // Starting in December 2024, period 2 falls in January 2025, which tests the change of
        // year. Its sum is 8333.33 of principal plus 0.42 % of 91666.67, that is 385: 8718.33.
        QCOMPARE(Stored(QStringLiteral("SELECT CHARGE_SUM_MONEY FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_ITEM_NAME = "
                                       "'2期付款2025年1月'")).toDouble(),
                 8718.33);
    }

    void thirtyYearsOfIds()
    {
        TScopedMessageRecorder rec;
        TPlanForm plan = Plan(QStringLiteral("R3"));
        auto c = Instalments(plan->Query);
        Fill(*c, QStringLiteral("10"), 30, QStringLiteral("5.04"));
        c->Button_ok->click();
        SaveInto(*c, 2, 1, QStringLiteral("2024/01"));
        QCOMPARE(PlanRows(QStringLiteral("R3")), 360);
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT CHARGE_OUGHT_ID, CHARGE_ITEM_NAME FROM "
                                                          "QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R3'"));
        // A set keeps each counter once, so its size reaches 360 only if no two rows share one.
        QSet<int> counters;
        for (; q->isValid(); q->next()) {
            const QString id = q->value(0).toString();
            // The period is the text before the first "期": "100期付款2032年4月" gives 100, whose id
            // must end in 99. The counter is not padded, so ids are 13 to 15 digits long and do
            // not sort by period as text.
            const int period = q->value(1).toString().section(QStringLiteral("期"), 0, 0).toInt();
            // the generated stamp, then the counter of the row in the save
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{12}%1$").arg(period - 1)).match(id).hasMatch(), qPrintable(id));
            counters << period - 1;
        }
        QCOMPARE(counters.size(), 360);
    }

    void failedSaveLeavesNoRow()
    {
        TScopedMessageRecorder rec;
        // A row stored beforehand shows that undoing the failed save removes only that save's
        // rows.
        SeedInstalment(QStringLiteral("P9"), QStringLiteral("R3"), QStringLiteral("定金"), QStringLiteral("2023-12-01"),
                       QStringLiteral("未审核"), QStringLiteral("5000"));
        TPlanForm plan = Plan(QStringLiteral("R3"));
        auto c = Instalments(plan->Query);
        Fill(*c, QStringLiteral("10"), 30, QStringLiteral("5.04"));
        c->Button_ok->click();
        // The refused name is period 100: 99 months after January 2024 is April 2032. The failure
        // thus comes late, with many rows already written in the same transaction.
        m_db->RefuseInserts(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"), QStringLiteral("CHARGE_ITEM_NAME"),
                            QStringLiteral("100期付款2032年4月"));
        SaveInto(*c, 2, 1, QStringLiteral("2024/01"));
        // Lifted before the checks, because the same save is repeated below and has to get
        // through.
        m_db->AcceptInserts(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("分期付款计划保存过程发生错误"));
        // none of the 99 rows before stays; the plan shows what is stored; the calculator stays open
        QCOMPARE(PlanRows(QStringLiteral("R3")), 1);
        QCOMPARE(plan->Query->RecordCount(), 1);
        // A query left in edit or insert mode would carry the refused row into the next save.
        QVERIFY(!plan->Query->IsEditing());
        QCOMPARE(c->result(), int(mrNone));
        QVERIFY(c->isVisible());
        // and the same save goes through afterwards
        rec.Recorder.Clear();
        SaveInto(*c, 2, 1, QStringLiteral("2024/01"));
        QCOMPARE(rec.Recorder.Texts(), (QStringList{"分期付款计划保存完成"}));
        // The earlier row plus 360 new ones; any leftover from the failed attempt would push the
        // count higher.
        QCOMPARE(PlanRows(QStringLiteral("R3")), 361);
    }

    void openedFromThePlan()
    {
        TScopedMessageRecorder rec;
        TPlanForm plan = Plan(QStringLiteral("R1"));
        // Starting values that a real opening cannot produce, so the checks fail if the hook is
        // not run.
        int decimals = -1;
        TQZQuery* query = nullptr;
        bool disabled = false;
        // Capturing locals by reference works because the click below runs the dialog, and with it
        // this hook, before it returns.
        m_calculator = [&](TMoneyOughtCalculateForm& c) {
            decimals = c.DecimalNumber;
            query = c.QyClientOught;
            disabled = !plan->Button_ClientOught->isEnabled();
        };
        plan->Button_ClientOught->click();
        QCOMPARE(decimals, 2);
        QCOMPARE(query, plan->Query);
        // The button is disabled while the calculator is open and enabled again after it closes,
        // even though the dialog was cancelled.
        QVERIFY(disabled);
        QVERIFY(plan->Button_ClientOught->isEnabled());
    }

    void mortgageBoxes()
    {
        TScopedMessageRecorder rec;
        auto c = MakeForm<TMoneyAccrualCalculateForm>(nullptr);
        c->show();
        // a child window of the main window: it has its id for the notices
        QVERIFY(c->QZChild->WindowHandle() != -1);
        QCOMPARE(Stored(QStringLiteral("SELECT ACCRUAL_RATE_NAME FROM QZ_ROOM_ACCRUAL_RATE_TABLE")), QStringLiteral("还款利息"));
        c->QZComboBox1->setCurrentText(QStringLiteral("6年(72月)"));
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("5.04"));
        // Switching the kind of loan looks up the rate again for the term already chosen: six
        // years goes from 5.04 to 4.05.
        c->RadioButton4->setChecked(true);
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("4.05"));
        c->QZComboBox1->setCurrentText(QStringLiteral("5年(60月)"));
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("3.6"));
        c->RadioButton3->setChecked(true);

        // Typed with keys because the boxes compute one another as the user edits; Qt emits
        // textEdited for typing but not for setText. A total of 100 with a ratio of 70 gives a
        // loan of 70 and a down payment of 30.
        QTest::keyClicks(c->QZLComboEdit1, QStringLiteral("100"));
        QTest::keyClicks(c->QZLComboEdit2, QStringLiteral("70"));
        QCOMPARE(c->QZLComboEdit4->text(), QStringLiteral("70"));
        QCOMPARE(c->QZLComboEdit3->text(), QStringLiteral("30"));
        c->QZLComboEdit3->selectAll();
        // The calculation also runs backwards: a down payment of 20 out of 100 leaves a loan of
        // 80, which is a ratio of 80.
        QTest::keyClicks(c->QZLComboEdit3, QStringLiteral("20"));
        QCOMPARE(c->QZLComboEdit4->text(), QStringLiteral("80"));
        QCOMPARE(c->QZLComboEdit2->text(), QStringLiteral("80"));
        c->QZLComboEdit3->selectAll();
        QTest::keyClicks(c->QZLComboEdit3, QStringLiteral("0"));
        QCOMPARE(c->QZLComboEdit4->text(), QStringLiteral("100"));
        // With no down payment the loan is the whole total, and the ratio box is left empty
        // instead of showing 100.
        QCOMPARE(c->QZLComboEdit2->text(), QString());
        // the total changed: the ratio gives the loan again
        c->QZLComboEdit2->setText(QStringLiteral("60"));
        c->QZLComboEdit1->selectAll();
        QTest::keyClicks(c->QZLComboEdit1, QStringLiteral("200"));
        // 60 % of the new total of 200 is 120, leaving 80 to pay down. The ratio is the value held
        // fixed when the total changes.
        QCOMPARE(c->QZLComboEdit4->text(), QStringLiteral("120"));
        QCOMPARE(c->QZLComboEdit3->text(), QStringLiteral("80"));
        // a total of 0: the boxes are emptied and nothing is computed
        c->QZLComboEdit1->setText(QStringLiteral("0"));
        c->QZLComboEdit2->selectAll();
        // A ratio of a zero total cannot be turned into amounts, so both results are emptied; the
        // ratio itself stays and is the one remembered below.
        QTest::keyClicks(c->QZLComboEdit2, QStringLiteral("70"));
        QCOMPARE(c->QZLComboEdit4->text(), QString());
        QCOMPARE(c->QZLComboEdit3->text(), QString());
        c->Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须有贷款金额"));

        // the ratio typed is there at the next opening
        QVERIFY(c->close());
        c.reset();
        // The ratio is written on closing, so the window is closed and freed before the table is
        // read. It is the last ratio typed, 70, although no schedule could be computed with it.
        QCOMPARE(Stored(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'QZMoneyAccrual'")), QStringLiteral("70"));
        auto next = MakeForm<TMoneyAccrualCalculateForm>(nullptr);
        next->show();
        QCOMPARE(next->QZLComboEdit2->text(), QStringLiteral("70"));
    }

    void mortgageSchedulesAndPrintout()
    {
        TScopedMessageRecorder rec;
        // both kinds of loan at the same rate: changing the kind still makes the schedules stale
        ExecOrFail(QStringLiteral("INSERT INTO QZ_ROOM_ACCRUAL_RATE_TABLE (ACCRUAL_RATE_NAME, RATE_CREDIT_NUMBER1, "
                                  "RATE_LOGROLL_NUMBER1) VALUES ('还款利息', 5.04, 5.04)"));
        auto c = MakeForm<TMoneyAccrualCalculateForm>(nullptr);
        c->show();
        // printing without schedules does nothing
        c->BitBtn1->click();
        // The preview is created by a successful print only, so a null pointer shows that the
        // click was ignored.
        QVERIFY(!c->Preview);
        c->QZLComboEdit1->setText(QStringLiteral("12.5"));
        c->QZLComboEdit4->setText(QStringLiteral("10"));
        c->QZComboBox1->setCurrentText(QStringLiteral("1年(12月)"));
        // The row inserted above was there before the window opened, and its rate is used in place
        // of a seeded one.
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("5.04"));
        c->Button_ok->click();
        QCOMPARE(Row(c->QyDetail1, 1), (QStringList{"8142.58", "420", "8562.58", "91857.42"}));
        QCOMPARE(Row(c->QyDetail1, 12), (QStringList{"8526.78", "35.81", "8562.59", "0"}));
        QCOMPARE(c->LabelSum1->text(), QStringLiteral("102,750.97"));
        QCOMPARE(c->LabelAccrual1->text(), QStringLiteral("2,750.97"));
        QCOMPARE(c->LabelMonth1->text(), QStringLiteral("8,562.58"));
        // Eleven repayments of 8333.33 make 91666.63, so the last one is 8333.37 to bring the
        // balance to exactly 0.
        QCOMPARE(Row(c->QyDetail2, 12), (QStringList{"8333.37", "35", "8368.37", "0"}));
        QCOMPARE(c->LabelSum2->text(), QStringLiteral("102,730"));

        // The report is a separate value holding both schedules, so it can be checked and printed
        // without the preview window.
        const TRepaymentReport report = c->ScheduleReport();
        QCOMPARE(report.Title, QStringLiteral("购房按揭贷款月供明细"));
        QCOMPARE(report.CompanyName, QStringLiteral("晴川房产"));
        // The ratio and down payment were never filled in, and their places stay empty in the
        // heading while the units remain.
        QCOMPARE(report.Heading, QStringLiteral("房产总价:12.5万元 贷款比率:% 首期付款:万元 贷款金额:10万元 贷款年限:1年(12月) "
                                                "贷款年利率:5.04%"));
        QCOMPARE(report.Rows.size(), 12);
        // One printed row joins the same period of both schedules: the period number, four amounts
        // of the equal instalment, then four of the equal principal. Amounts get thousands
        // separators here, unlike in the query rows.
        QCOMPARE(report.Rows[0], (QStringList{"1", "8,142.58", "420", "8,562.58", "91,857.42", "8,333.33", "420",
                                              "8,753.33", "91,666.67"}));
        // the printout's sums are the grids' footers and the totals
        QCOMPARE(report.SumTexts(), (QStringList{"100,000", "2,750.97", "102,750.97", "100,000", "2,730", "102,730"}));
        // Building the report must not use up the schedules on screen, nor open the report query
        // or write to its table.
        QCOMPARE(c->QyDetail1->RecordCount(), 12);
        QCOMPARE(c->QyReport->Active(), false);
        QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_REPORT_DEBIT_CREDIT_TABLE")), QStringLiteral("0"));

        c->BitBtn1->click();
        QVERIFY(c->Preview);
        QVERIFY(c->Preview->isVisible());
        // The preview is not modal, so the calculator stays usable beside it; the case goes on
        // computing while it is open.
        QVERIFY(!c->Preview->isModal());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("schedule.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        report.Print(printer);
        const QList<QStringList> pages = PdfTextPages(file);
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].join(u'\n');
        // The text is searched for pieces and not compared whole, as the order in which a PDF
        // returns its text depends on the layout.
        for (const char* shown : {"晴川房产", "购房按揭贷款月供明细", "等额还款方式(等额本息还款方式)", "按月递减还款方式(等额本金还款方式)",
                                  "应还本金", "贷款余额", "合计", "102,750.97", "共1页第1页", "打印日期:2024-03-05"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);

        // thirty years run over pages, each foot with the count
        c->QZComboBox1->setCurrentText(QStringLiteral("30年(360月)"));
        // Set after the term, because the inserted rate row gives a rate for the first year only
        // and choosing 30 years looks the rate up again.
        c->QZLComboEdit5->setText(QStringLiteral("5.04"));
        c->Button_ok->click();
        QCOMPARE(c->QyDetail1->RecordCount(), 360);
        const TRepaymentReport long30 = c->ScheduleReport();
        QPrinter printer30(QPrinter::HighResolution);
        printer30.setOutputFormat(QPrinter::PdfFormat);
        const QString file30 = dir.filePath(QStringLiteral("thirty.pdf"));
        printer30.setOutputFileName(file30);
        printer30.setPageSize(QPageSize(QPageSize::A4));
        // Counted before printing and compared with the pages really written, since the "page x of
        // y" foot depends on this count being right.
        const int count = int(long30.Paginate(printer30).size());
        QVERIFY2(count > 5, qPrintable(QString::number(count)));
        long30.Print(printer30);
        const QList<QStringList> pages30 = PdfTextPages(file30);
        QCOMPARE(pages30.size(), count);
        // arg() replaces both places marked %1, so the last page has to carry its own number as
        // the total. The sums must be on this page too.
        QVERIFY(pages30.last().join(u'\n').contains(QStringLiteral("共%1页第%1页").arg(count)));
        QVERIFY(pages30.last().join(u'\n').contains(QStringLiteral("合计")));
        QVERIFY(pages30.first().join(u'\n').contains(QStringLiteral("共%1页第1页").arg(count)));

        // the loan kind changed, at the same rate: the schedules go
        c->QZComboBox1->setCurrentText(QStringLiteral("1年(12月)"));
        c->Button_ok->click();
        QCOMPARE(c->QyDetail1->RecordCount(), 12);
        c->RadioButton4->setChecked(true);
        // The rate text is the same for both kinds, so a change of rate cannot be what empties the
        // schedules; the kind itself has to do it.
        QCOMPARE(c->QZLComboEdit5->text(), QStringLiteral("5.04"));
        QCOMPARE(c->QyDetail1->RecordCount(), 0);
    }

    // The main menu's command opens the calculator as one child window,
    // asking for no right; closing it frees it and keeps the ratio.
    void fromTheMainMenu()
    {
        TScopedMessageRecorder rec;
        QTemporaryDir settings;
        // Settings go to a file in a temporary folder, so opening the main window neither reads
        // nor changes the user's own settings.
        TSettingsStore::SetFileOverride(settings.filePath(QStringLiteral("QZSOFTWARE.conf")));
        RegisterRoomSaleForms();
        {
            TMainForm main;
            main.show();
            QAction* command = main.MenuCommand(QStringLiteral("按揭贷款月供计算"));
            command->trigger();
            // The second trigger must bring back the window already open; the count of one below
            // would be two otherwise.
            command->trigger();
            QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
            auto* c = qobject_cast<TMoneyAccrualCalculateForm*>(main.MdiArea()->subWindowList().first()->widget());
            QVERIFY(c);
            QCOMPARE(main.QZMain()->OpenForms().size(), 1);
            QCOMPARE(main.QZMain()->OpenForms().first().FormName, QStringLiteral("MoneyAccrualCalculateForm"));
            c->QZLComboEdit2->setText(QStringLiteral("65"));
            c->close();
            QCoreApplication::processEvents();
            // A window deleted with deleteLater is not freed by processEvents alone, so the
            // deferred deletions are sent by hand. The event rounds before and after let the close
            // and its consequences run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            QCOMPARE(main.MdiArea()->subWindowList().size(), 0);
            QVERIFY(main.QZMain()->OpenForms().isEmpty());
            QVERIFY(main.close());
        }
        // Read after the main window's block has ended, so the value is what was stored and not
        // something a window still holds.
        QCOMPARE(Stored(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'QZMoneyAccrual'")), QStringLiteral("65"));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        TSettingsStore::SetFileOverride(QString());
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The generated moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCalculators)
#include "tst_calculators.moc"
