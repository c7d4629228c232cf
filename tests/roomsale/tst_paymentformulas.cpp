// The arithmetic of the payment plan and of the calculators, by table:
// both repayment schedules at 2, 1 and 0 decimals against worked figures,
// interest at exact halves of a cent under every rounding rule, their
// invariants over every term and a few rates, the term items, the due
// dates and names of written instalments, the interest of one instalment,
// the loan boxes of the mortgage calculator and the colours of plan rows.
#include "ClientOughtPlanFormUnit.h"
#include "MoneyAccrualCalculateFormUnit.h"
#include "MoneyOughtCalculateFormUnit.h"
#include "RepaymentScheduleUnit.h"
#include "SetClientOughtFormUnit.h"

#include <QtTest>

namespace {
// Amounts, rates and expected figures are built from text, so no binary floating point enters the
// comparisons. The text has to parse, because value() is taken without a check.
TQZDecimal D(QStringView text) { return TQZDecimal::Parse(text).value(); }
// Joins principal, interest, instalment and balance with single spaces, so one string comparison
// covers a whole plan row. ToString drops trailing zeros, so expected text says 420 and not
// 420.00.
QString Row(const TRepaymentRow& r)
{
    return QStringList{r.Corpus.ToString(), r.Accrual.ToString(), r.Month.ToString(), r.Owe.ToString()}.join(u' ');
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row; QFETCH and QTEST look columns up by the
// name given in addColumn, so names and types must agree on both sides.
class TestPaymentFormulas : public QObject {
    Q_OBJECT
private slots:
    // 10 万元 over one year at 5.04 %: the figures of the worked example.
    // Principal, interest and balance are cents whatever the calculator's
    // rounding, which applies to the instalment column only.
    void schedules_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("equalPrincipal");
        QTest::addColumn<QString>("monthly");  // M, or C
        QTest::addColumn<QString>("first");    // principal interest instalment balance
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("interest");
        // First interest is 100000 × 5.04 / 1200 = 420, leaving 8562.58 − 420 = 8142.58 of
        // principal. The last row repays whatever is still owed, so its instalment is 8526.78 +
        // 35.81 = 8562.59, a cent above the others; 11 × 8562.58 + 8562.59 = 102750.97.
        QTest::newRow("equal instalment, 2 decimals")
            << 2 << false << "8562.58" << "8142.58 420 8562.58 91857.42" << "8526.78 35.81 8562.59 0" << "102750.97"
            << "2750.97";
        // 100000 / 12 is cut to 8333.33, and eleven of those make 91666.63, so the last principal
        // takes up the remaining 8333.37 to bring the balance to exactly 0.
        QTest::newRow("equal principal, 2 decimals")
            << 2 << true << "8333.33" << "8333.33 420 8753.33 91666.67" << "8333.37 35 8368.37 0" << "102730" << "2730";
        // Only the third figure of each row changes against two decimals. The total paid stays
        // 102750.97, whereas twelve shown instalments of 8562.6 would add up to 102751.2.
        QTest::newRow("equal instalment, 1 decimal")
            << 1 << false << "8562.58" << "8142.58 420 8562.6 91857.42" << "8526.78 35.81 8562.6 0" << "102750.97"
            << "2750.97";
        QTest::newRow("equal principal, 1 decimal")
            << 1 << true << "8333.33" << "8333.33 420 8753.3 91666.67" << "8333.37 35 8368.4 0" << "102730" << "2730";
        // 8562.58 and 8562.59 both show as 8563, yet the separate monthly figure keeps its cents.
        QTest::newRow("equal instalment, whole yuan")
            << 0 << false << "8562.58" << "8142.58 420 8563 91857.42" << "8526.78 35.81 8563 0" << "102750.97"
            << "2750.97";
        QTest::newRow("equal principal, whole yuan")
            << 0 << true << "8333.33" << "8333.33 420 8753 91666.67" << "8333.37 35 8368 0" << "102730" << "2730";
    }
    void schedules()
    {
        QFETCH(int, decimals);
        QFETCH(bool, equalPrincipal);
        // The amount is given in 万元 and the rate in percent a year, so 10 means 100000 yuan. One
        // call yields both schedules; the flag only picks which one is checked.
        const TRepayments r = ComputeRepayments(D(u"10"), 1, D(u"5.04"), decimals, QStringLiteral("四舍五入"));
        const TRepaymentSchedule& s = equalPrincipal ? r.EqualPrincipal : r.EqualInstalment;
        QTEST((equalPrincipal ? r.Principal : r.Instalment).ToString(), "monthly");
        QCOMPARE(s.Rows.size(), 12);
        QTEST(Row(s.Rows.first()), "first");
        QTEST(Row(s.Rows.last()), "last");
        QTEST(s.TotalPaid.ToString(), "paid");
        QTEST(s.TotalInterest.ToString(), "interest");
    }

    // Interest of exactly half a cent is rounded up, at rates whose monthly
    // rate is no finite decimal (4.9 % / 1200 = 0.0040833…), and the cent
    // flows on: into the principal and the balance, the instalment column
    // under each rounding rule, the last period and the total interest.
    void exactHalves_data()
    {
        QTest::addColumn<bool>("equalPrincipal");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("years");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("row"); // principal interest instalment balance
        QTest::addColumn<QString>("interest");
        // 60 × 4.9 / 1200 is exactly 0.245 and must become 0.25. A monthly rate cut to a finite
        // number of digits beforehand would give 0.24499… and hence 0.24, which is what these rows
        // guard against.
        QTest::newRow("instalment: 60 yuan at 4.9 %, interest 0.245")
            << false << "0.006" << 1 << "4.9" << 2 << "四舍五入" << 1 << "4.88 0.25 5.13 55.12" << "1.59";
        // 600 × 0.01 / 1200 = 0.005 becomes one cent. From the second period the balance is 550.01
        // or less, its interest falls below half a cent and rounds to 0, so the total interest is
        // that single cent.
        QTest::newRow("instalment: 600 yuan at 0.01 %, interest 0.005")
            << false << "0.06" << 1 << "0.01" << 2 << "四舍五入" << 1 << "49.99 0.01 50 550.01" << "0.01";
        QTest::newRow("instalment, last period, 四舍五入")
            << false << "0.006" << 10 << "4.9" << 1 << "四舍五入" << 120 << "1.16 0 1.2 0" << "16.13";
        // The rule's name tells which digit is the first to round up, here 6: 5.14 + 0.02 = 5.16
        // gives 5.2, while 5.15 would give 5.1. A single cent gone astray in earlier periods
        // therefore shows in the instalment column.
        QTest::newRow("instalment, last period, 五舍六入")
            << false << "0.006" << 1 << "4.9" << 1 << "五舍六入" << 12 << "5.14 0.02 5.2 0" << "1.59";
        // 1.63 + 0.01 = 1.64 ends in 4, the lowest digit this rule rounds up, giving 1.7.
        QTest::newRow("instalment, last period, 三舍四入")
            << false << "0.006" << 3 << "4.9" << 1 << "三舍四入" << 36 << "1.63 0.01 1.7 0" << "4.64";
        // 485.75 + 1.98 = 487.73 rounds up to 487.8 because the dropped digit is 3; ordinary
        // half-up rounding would show 487.7.
        QTest::newRow("instalment, last period, 二舍三入")
            << false << "0.57" << 1 << "4.9" << 1 << "二舍三入" << 12 << "485.75 1.98 487.8 0" << "152.43";
        // 1201.51 + 4.91 = 1206.42, and a dropped 2 is already enough to reach 1206.5.
        QTest::newRow("instalment, last period, 一舍二入")
            << false << "1.41" << 1 << "4.9" << 1 << "一舍二入" << 12 << "1201.51 4.91 1206.5 0" << "377.04";
        // Six principals of 1250 leave 142500, and 142500 × 4.9 / 1200 = 581.875 goes up to
        // 581.88. Such extra fractions add up: without rounding the total interest would be
        // 37056.25, not 37056.3.
        QTest::newRow("principal: 15 万元 over 10 years, balance 142,500, interest 581.875")
            << true << "15" << 10 << "4.9" << 2 << "四舍五入" << 7 << "1250 581.88 1831.88 141250" << "37056.3";
        QTest::newRow("principal, 四舍五入")
            << true << "0.006" << 1 << "4.9" << 1 << "四舍五入" << 1 << "5 0.25 5.3 55" << "1.57";
        // 1140 × 4.9 / 1200 = 4.655 becomes 4.66, so the instalment is 99.66 and shows as 99.7.
        // With 4.65 it would be 99.65, which this rule rounds down to 99.6.
        QTest::newRow("principal, 五舍六入")
            << true << "0.114" << 1 << "4.9" << 1 << "五舍六入" << 1 << "95 4.66 99.7 1045" << "30.27";
        // After 42 principals of 10 the balance is 180, whose interest of 0.735 becomes 0.74;
        // 10.74 then rounds up to 10.8.
        QTest::newRow("principal, 三舍四入")
            << true << "0.06" << 5 << "4.9" << 1 << "三舍四入" << 43 << "10 0.74 10.8 170" << "74.75";
        QTest::newRow("principal, 二舍三入")
            << true << "15" << 1 << "4.9" << 1 << "二舍三入" << 10 << "12500 153.13 12653.2 25000" << "3981.26";
        // 1.67 + 0.25 = 1.92 rounds up across the whole yuan to 2.0, printed as 2.
        QTest::newRow("principal, 一舍二入")
            << true << "0.006" << 3 << "4.9" << 1 << "一舍二入" << 1 << "1.67 0.25 2 58.33" << "4.52";
        // The balance before period 21 is 3542251.80, and a month's interest on it is 29518.765,
        // taken to 29518.77. Interest keeps its cents even in whole yuan; only the sum 47591.48 is
        // shown as 47591.
        QTest::newRow("principal in whole yuan: 390.3706 万元 at 10 % over 18 years")
            << true << "390.3706" << 18 << "10" << 0 << "四舍五入" << 21 << "18072.71 29518.77 47591 3524179.09"
            << "3529601.42";
    }
    void exactHalves()
    {
        QFETCH(bool, equalPrincipal);
        QFETCH(QString, amount);
        QFETCH(int, years);
        QFETCH(QString, rate);
        QFETCH(int, decimals);
        QFETCH(QString, rule);
        QFETCH(int, period);
        const TRepayments r = ComputeRepayments(D(amount), years, D(rate), decimals, rule);
        const TRepaymentSchedule& s = equalPrincipal ? r.EqualPrincipal : r.EqualInstalment;
        // Periods count from 1, the rows from 0.
        QTEST(Row(s.Rows.at(period - 1)), "row");
        QTEST(s.TotalInterest.ToString(), "interest");
    }

    // Every term at a few rates and both roundings: every row adds up, the
    // principals repay the amount exactly, nothing is left owed.
    void invariants()
    {
        // Rate 0 matters because the usual annuity formula turns into 0 / 0 there.
        for (const char* rate : {"0", "3.6", "4.77", "5.04", "12.5"})
            for (int decimals : {2, 0})
                for (int years = 1; years <= 30; ++years) {
                    const TRepayments r = ComputeRepayments(D(u"87.6543"), years, D(QString::fromLatin1(rate)), decimals,
                                                            QStringLiteral("四舍五入"));
                    // The loops run inside one test function without data rows, so this text is
                    // what identifies the failing combination.
                    const QString where = QStringLiteral("%1%% %2 years, %3 decimals").arg(QLatin1String(rate)).arg(years).arg(decimals);
                    for (const TRepaymentSchedule* s : {&r.EqualInstalment, &r.EqualPrincipal}) {
                        QVERIFY2(s->Rows.size() == 12 * years, qPrintable(where));
                        TQZDecimal principals;
                        // The balance before the first row is the full amount; each row then hands
                        // its own balance on to the next.
                        TQZDecimal before = r.Amount;
                        for (const TRepaymentRow& row : s->Rows) {
                            // The sum is rounded, not its two parts. Rounded without a rule has to
                            // match the 四舍五入 passed above, so a change of rule there needs a
                            // change here as well.
                            QVERIFY2((row.Corpus + row.Accrual).Rounded(decimals) == row.Month, qPrintable(where));
                            // The strict comparison also demands that each period repays
                            // something, so no row may have a zero or negative principal.
                            QVERIFY2(row.Owe == before - row.Corpus && row.Owe < before, qPrintable(where));
                            before = row.Owe;
                            principals = principals + row.Corpus;
                        }
                        QVERIFY2(principals == r.Amount, qPrintable(where));
                        QVERIFY2(s->Rows.last().Owe.IsZero(), qPrintable(where));
                        // The total comes from the exact cents, so at 0 decimals it need not equal
                        // the sum of the shown instalments.
                        QVERIFY2(s->TotalPaid == r.Amount + s->TotalInterest, qPrintable(where));
                    }
                    if (QLatin1String(rate) == QLatin1String("0"))
                        QVERIFY2(r.EqualInstalment.TotalInterest.IsZero(), qPrintable(where));
                }
        // The amount is taken to the cent, whatever the instalment column's rounding.
        QCOMPARE(ComputeRepayments(D(u"12.34567"), 1, D(u"5.04"), 0, QStringLiteral("四舍五入")).Amount.ToString(),
                 QStringLiteral("123456.7"));
        // A negative amount gives negative schedules.
        const TRepayments negative = ComputeRepayments(D(u"-10"), 1, D(u"5.04"), 2, QStringLiteral("四舍五入"));
        // The exact mirror of the 8562.58 for a positive amount: rounding works on the magnitude.
        QCOMPARE(negative.Instalment.ToString(), QStringLiteral("-8562.58"));
        QVERIFY(negative.EqualInstalment.Rows.last().Owe.IsZero());
    }

    void terms()
    {
        QCOMPARE(TermItems().size(), 30);
        QCOMPARE(TermItems().first(), QStringLiteral("1年(12月)"));
        QCOMPARE(TermItems().last(), QStringLiteral("30年(360月)"));
        QCOMPARE(TermYears(QStringLiteral("6年(72月)")), 6);
        // Only the exact text of a list item counts. A missing month part, a term beyond 30 years
        // or a leading blank gives 0, which callers can tell from a real term because those start
        // at 1.
        for (const char* unmatched : {"", "6年", "31年(372月)", " 6年(72月)"})
            QCOMPARE(TermYears(QString::fromUtf8(unmatched)), 0);
    }

    void dueDates_data()
    {
        // The first day of the month in which the first instalment falls; index counts months from
        // there starting at 0, and day is the wanted day of the month.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("name");
        QTest::newRow("31st in January") << QDate(2024, 1, 1) << 0 << 31 << QDate(2024, 1, 31) << "1期付款2024年1月";
        QTest::newRow("leap February") << QDate(2024, 1, 1) << 1 << 31 << QDate(2024, 2, 29) << "2期付款2024年2月";
        // a short month lowers only its own day
        QTest::newRow("March after February") << QDate(2024, 1, 1) << 2 << 31 << QDate(2024, 3, 31) << "3期付款2024年3月";
        QTest::newRow("April") << QDate(2024, 1, 1) << 3 << 31 << QDate(2024, 4, 30) << "4期付款2024年4月";
        QTest::newRow("February of a common year") << QDate(2023, 2, 1) << 0 << 30 << QDate(2023, 2, 28) << "1期付款2023年2月";
        QTest::newRow("into the next year") << QDate(2024, 12, 1) << 1 << 5 << QDate(2025, 1, 5) << "2期付款2025年1月";
        // 359 months after January 2024 is 29 years and 11 months on, hence December 2053 and the
        // 360th name.
        QTest::newRow("thirty years on") << QDate(2024, 1, 1) << 359 << 1 << QDate(2053, 12, 1) << "360期付款2053年12月";
    }
    void dueDates()
    {
        QFETCH(QDate, first);
        QFETCH(int, index);
        QFETCH(int, day);
        QFETCH(QDate, due);
        QCOMPARE(InstalmentDueDate(first, index, day), due);
        // The name takes the number counted from 1, one more than the index, and the year and
        // month of the due date without a leading zero.
        QTEST(InstalmentItemName(index + 1, due), "name");
    }

    void interest_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("interest");
        // The start day is not counted, and a year has 360 days: 10000 × 3.6 % × 30 / 360 = 30.00.
        QTest::newRow("a month at 3.6") << "2024-01-01" << "2024-01-31" << "3.6" << "10000" << "30.00" << "30.00";
        QTest::newRow("31 days at 4.5") << "2024-01-01" << "2024-02-01" << "4.5" << "10000" << "31.00" << "38.75";
        QTest::newRow("the same day") << "2024-01-01" << "2024-01-01" << "3.6" << "10000" << "0.00" << "0.00";
        QTest::newRow("leap day counts") << "2024-02-28" << "2024-03-01" << "3.6" << "10000" << "2.00" << "2.00";
        // A span that runs backwards gives an empty text instead of a negative number, and the
        // interest of empty days is 0.00, not empty.
        QTest::newRow("end before start") << "2024-01-01" << "2023-12-31" << "3.6" << "10000" << "" << "0.00";
        QTest::newRow("no such month") << "2024-13-01" << "2024-12-31" << "3.6" << "10000" << "" << "0.00";
        QTest::newRow("no principal") << "2024-01-01" << "2024-01-31" << "3.6" << "" << "30.00" << "0.00";
        QTest::newRow("no rate") << "2024-01-01" << "2024-01-31" << "" << "10000" << "30.00" << "0.00";
        // exactly half a fen rounds away from zero, just below it does not
        QTest::newRow("half a fen") << "2024-01-01" << "2024-01-02" << "1" << "180" << "1.00" << "0.01";
        QTest::newRow("below half a fen") << "2024-01-01" << "2024-01-02" << "1" << "179" << "1.00" << "0.00";
    }
    void interest()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, rate);
        QFETCH(QString, principal);
        QFETCH(QString, days);
        // The days text is checked first and then serves as input for the interest, so this
        // follows the path from dates to amount.
        QCOMPARE(InstalmentDaysText(start, end), days);
        QTEST(InstalmentInterestText(days, rate, principal), "interest");
    }

    void loanBoxes_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("before"); // total, ratio, down payment, loan
        QTest::addColumn<QStringList>("after");
        QTest::newRow("A: total with a ratio") << "A" << QStringList{"100", "70", "", ""} << QStringList{"100", "70", "30", "70"};
        // The loan is 123.4567 × 33.3 % = 41.1110811, taken to 41.1111, and the down payment is
        // the rest, so the two still add up to the total.
        QTest::newRow("A: four places") << "A" << QStringList{"123.4567", "33.3", "", ""}
                                          << QStringList{"123.4567", "33.3", "82.3456", "41.1111"};
        // Without a ratio nothing can be split, so stale figures are cleared rather than left
        // standing.
        QTest::newRow("A: no ratio empties") << "A" << QStringList{"100", "", "30", "70"} << QStringList{"100", "", "", ""};
        QTest::newRow("B: ratio typed") << "B" << QStringList{"100", "70", "", ""} << QStringList{"100", "70", "30", "70"};
        QTest::newRow("B: no total empties") << "B" << QStringList{"", "70", "30", "70"} << QStringList{"", "70", "", ""};
        // The typed down payment wins over the old ratio: 100 − 20 = 80 is the loan, and the ratio
        // is overwritten with 80.
        QTest::newRow("C: down payment typed") << "C" << QStringList{"100", "70", "20", "70"}
                                                 << QStringList{"100", "80", "20", "80"};
        // With a down payment of 0 the loan is the whole total, but the ratio is emptied and not
        // set to 100.
        QTest::newRow("C: no down payment, no ratio") << "C" << QStringList{"100", "80", "0", "80"}
                                                        << QStringList{"100", "", "0", "100"};
        // An empty total counts as 0 in the subtraction, so the loan becomes −20, while the ratio,
        // which would need a division by the total, stays as it was.
        QTest::newRow("C: no total keeps the ratio") << "C" << QStringList{"", "70", "20", ""}
                                                       << QStringList{"", "70", "20", "-20"};
        // 100 of 300 gives a ratio kept to two places, 33.33, and a down payment of 200.
        QTest::newRow("D: loan typed") << "D" << QStringList{"300", "", "", "100"} << QStringList{"300", "33.33", "200", "100"};
    }
    void loanBoxes()
    {
        QFETCH(QString, rule);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TLoanBoxes b{before[0], before[1], before[2], before[3]};
        // Any rule text other than A, B or C ends in LoanAmountRule, so a new rule needs its own
        // branch here.
        b = rule == QLatin1String("A")   ? TotalPriceRule(b)
            : rule == QLatin1String("B") ? LoanRatioRule(b)
            : rule == QLatin1String("C") ? DownPaymentRule(b)
                                         : LoanAmountRule(b);
        // All four boxes are compared, so a rule that altered the box just typed in would fail
        // too.
        QCOMPARE((QStringList{b.Total, b.Ratio, b.Down, b.Loan}), after);
    }

    void rowColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("owe");
        QTest::addColumn<QColor>("color"); // invalid: the grid's own
        const QColor pink(255, 210, 255), salmon(254, 211, 203);
        // The status decides before date and debt are looked at: nothing is owed and the date lies
        // ahead, yet the row is coloured.
        QTest::newRow("unverified, whatever the date") << "未审核" << "2030-01-01" << "0" << pink;
        QTest::newRow("verified, due yesterday, a fen owed") << "已审核" << "2024-03-04" << "0.01" << salmon;
        // The due day itself already counts as due, and a time after the date does not hinder
        // reading it.
        QTest::newRow("verified, due today") << "已审核" << "2024-03-05 00:00:00" << "5" << salmon;
        QTest::newRow("verified, paid") << "已审核" << "2024-03-04" << "0" << QColor();
        QTest::newRow("verified, due tomorrow") << "已审核" << "2024-03-06" << "5" << QColor();
        // Without a date the row cannot be due, even with money owed.
        QTest::newRow("verified, no due date") << "已审核" << "" << "5" << QColor();
    }
    void rowColours()
    {
        QFETCH(QString, status);
        QFETCH(QString, due);
        QFETCH(QString, owe);
        QFETCH(QColor, color);
        // The reference day is passed in and fixed, so the rows for yesterday, today and tomorrow
        // hold whenever the test runs. No colour is mapped to an invalid QColor, matching the
        // table's marker for it.
        const std::optional<QColor> got = PlanRowColor(status, due, owe, QDate(2024, 3, 5));
        QCOMPARE(got.value_or(QColor()), color);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestPaymentFormulas)
#include "tst_paymentformulas.moc"
