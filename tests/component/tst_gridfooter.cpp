// Footer arithmetic of the list grids: exact decimal sums re-rounded to the
// decimals met so far, averages, counts, count formats.
#include "QZFooterUnit.h"

#include <QtTest>

namespace {
using Column = QVariantList;

// Runs one recalculation over the given columns (all of the same length).
std::vector<TSumItem> Recalc(const QList<Column>& columns, std::vector<TSumItem> items)
{
    // The row count comes from the first column, so a shorter second column would be read past its
    // end. With no columns at all there are 0 rows.
    const int rows = columns.isEmpty() ? 0 : int(columns.first().size());
    // The items are a copy of the caller's list; the recalculation fills in their results, and the
    // copy is returned. The callback turns a row and an item's column into the value there.
    RecalcSumItems(items, rows, [&](int row, int col) { return columns[col][row]; });
    return items;
}

TSumItem Item(TFooterValueType kind, int column)
{
    TSumItem it;
    it.Kind = kind;
    it.Column = column;
    return it;
}

// A null that still has a type, as an empty number field gives it, in contrast to a QVariant
// without any type.
const QVariant kNull = QVariant(QMetaType(QMetaType::Double));
} // namespace

class TestGridFooter : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs sums() once for each row here. The column names and types must match the QFETCH
    // lines, and every row gives the values, the exact sum as text and the same sum as a double.
    void sums_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Added as doubles these give 0.6000000000000001, so the text shows whether the sum was
        // made in decimals.
        QTest::newRow("0.1+0.2+0.3") << QVariantList{0.1, 0.2, 0.3} << "0.6" << 0.6;
        // Currency sign and thousands commas are skipped: 5876.50 + 1000 = 6876.50, written
        // without the trailing zero.
        QTest::newRow("money texts") << QVariantList{QStringLiteral("￥5,876.50"), QStringLiteral("1,000")}
                                     << "6876.5" << 6876.5;
        QTest::newRow("numeric texts") << QVariantList{QStringLiteral("4096.50"), QStringLiteral("-0.50")} << "4096"
                                       << 4096.0;
        // Such a text adds 0 and does not stop the sum; the 2 after it still counts.
        QTest::newRow("not a number counts 0") << QVariantList{QStringLiteral("abc"), 2} << "2" << 2.0;
        QTest::newRow("nulls skipped") << QVariantList{kNull, 1.25, kNull} << "1.25" << 1.25;
        QTest::newRow("only nulls") << QVariantList{kNull, kNull} << "0" << 0.0;
        QTest::newRow("no rows") << QVariantList{} << "0" << 0.0;
        // Two decimals so far, then a value with three: from there on three.
        QTest::newRow("decimals grow") << QVariantList{1.25, 4567.891, 0.004} << "4569.145" << 4569.145;
        // Ten decimals make D 8: each addition is rounded to eight places.
        QTest::newRow("ten decimals") << QVariantList{1, QStringLiteral("0.0000000004"), QStringLiteral("0.0000000004")}
                                      << "1" << 1.0;
        // The ninth decimal is a tie at eight places, and it goes up: 1.000000005 becomes
        // 1.00000001.
        QTest::newRow("half away at 8") << QVariantList{1, QStringLiteral("0.000000005")} << "1.00000001"
                                        << 1.00000001;
        // The mirror case: a tie moves away from zero, so the result is -1.00000001 and not -1.
        QTest::newRow("negative half away")
            << QVariantList{-1, QStringLiteral("-0.000000005")} << "-1.00000001" << -1.00000001;
        // 1.5E-3 is 0.0015, so the exponent has to count towards the decimals: four places, and
        // the sum 1.0015 stays whole.
        QTest::newRow("exponent text") << QVariantList{QStringLiteral("1.5E-3"), 1} << "1.0015" << 1.0015;
        // Eight decimals of a fifteen-digit amount pass 64 bits of units.
        QTest::newRow("past 64-bit units")
            << QVariantList{12345678901234.5, 0.12345678, 12345678901234.5, qlonglong(-9000000000000000000LL),
                            qlonglong(-9000000000000000000LL), qlonglong(9000000000000000000LL),
                            qlonglong(9000000000000000000LL)}
            << "24691357802469.12345678" << 24691357802469.12345678;
        // Traced: 0.1 + 0.000000005 rounds to 0.10000001, then 0.30000001, 1000.80000001,
        // 1001.10000001, the null is passed over, and 7 makes 1008.10000001. The rounding happens
        // at the second value, not at the end.
        QTest::newRow("doubles between texts")
            << QVariantList{0.1, QStringLiteral("0.000000005"), 0.2, QStringLiteral("1,000.5"), 0.3, kNull, 7}
            << "1008.10000001" << 1008.10000001;
    }
    void sums()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto items = Recalc({values}, {Item(TFooterValueType::fvtSum, 0)});
        // The strict check is the text. QCOMPARE accepts doubles that differ by a tiny relative
        // amount, so the value alone would not prove an exact sum.
        QCOMPARE(items[0].Exact.ToString(), text);
        QCOMPARE(items[0].Value, value);
    }

    // One decimals counter for the whole recalculation: the amounts are
    // rounded to the areas' four decimals, which changes nothing in them.
    void sharedDecimals()
    {
        // The first column adds up as 12.5 + 3.1234 = 15.6234, and 0.00005 makes it 15.62345,
        // which needs all five places.
        const Column area{12.5, 3.1234, QStringLiteral("0.00005")};
        // 100.10 + 0.01 + 0.005 = 100.115 needs only three places, so sharing the five of the
        // other column leaves it as it is.
        const Column money{QStringLiteral("100.10"), QStringLiteral("0.01"), QStringLiteral("0.005")};
        const auto items =
            Recalc({area, money}, {Item(TFooterValueType::fvtSum, 0), Item(TFooterValueType::fvtSum, 1)});
        // 0.00005 has five decimals: D 5 from the third row, for both columns.
        QCOMPARE(items[0].Exact.ToString(), QStringLiteral("15.62345"));
        QCOMPARE(items[1].Exact.ToString(), QStringLiteral("100.115"));
    }

    // A long column of two-decimal amounts is exact to the cent.
    void manyRowsExact()
    {
        // Writes cents as an amount using integers only, so the expected text has no rounding of
        // its own. The sign is taken off first, because -5 / 100 is 0 and would lose it: -5 gives
        // "-0.05". The cents are padded to two digits, so 105 gives "1.05".
        const auto centsText = [](qint64 c) {
            const qint64 m = c < 0 ? -c : c;
            return QStringLiteral("%1%2.%3").arg(c < 0 ? "-" : "").arg(m / 100).arg(m % 100, 2, 10, QLatin1Char('0'));
        };
        Column amounts;
        qint64 cents = 0;
        for (int i = 0; i < 100000; ++i) {
            // 7919 shares no factor with 100000, so the remainders are all different and each
            // amount from 0.01 to 1000.00 occurs once. Every third one is negative: i = 0 gives
            // -0.01, i = 1 gives 79.20, i = 2 gives 158.39.
            const qint64 c = ((i * 7919LL) % 100000 + 1) * (i % 3 == 0 ? -1 : 1); // up to 1000.00
            cents += c;
            // Odd rows hold texts and even rows doubles, so both ways of reading a value feed the
            // same sum.
            amounts.append(i % 2 ? QVariant(centsText(c)) : QVariant(c / 100.0));
        }
        const auto items = Recalc({amounts}, {Item(TFooterValueType::fvtSum, 0)});
        // ToFixed(2) keeps trailing zeros as centsText() does; ToString() would drop them and the
        // texts could differ.
        QCOMPARE(items[0].Exact.ToFixed(2), centsText(cents));
        QCOMPARE(items[0].Value, cents / 100.0);
    }

    void averageAndCount()
    {
        const Column a{1, kNull, 2};
        const Column b{QStringLiteral("x"), QStringLiteral("y"), kNull};
        const auto items = Recalc({a, b}, {Item(TFooterValueType::fvtAvg, 0), Item(TFooterValueType::fvtCount, -1),
                                           Item(TFooterValueType::fvtCount, 1), Item(TFooterValueType::fvtAvg, 1)});
        // Nulls are left out of the divisor too: (1 + 2) / 2 = 1.5, whereas dividing by the three
        // records would give 1.
        QCOMPARE(items[0].Value, 1.5);
        QCOMPARE(items[1].Value, 3.0); // every record
        QCOMPARE(items[2].Value, 2.0); // records whose field is not null
        QCOMPARE(items[3].Value, 0.0); // texts that are no number
        // With nothing but nulls there is no count to divide by, and the average is 0.
        const auto none = Recalc({Column{kNull}}, {Item(TFooterValueType::fvtAvg, 0)});
        QCOMPARE(none[0].Value, 0.0);
    }

    void decimalParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shortest");
        // The third column is the number written back as briefly as possible. It stays empty for
        // texts that must be refused, since decimalParse() does not look at it then.
        QTest::newRow("plain") << "4096.50" << true << "4096.5";
        QTest::newRow("blanks and sign") << " -12 " << true << "-12";
        QTest::newRow("leading point") << ".5" << true << "0.5";
        QTest::newRow("exponent") << "1.25e2" << true << "125";
        // The number is written out in full; the exponent form does not come back.
        QTest::newRow("small exponent") << "5E-7" << true << "0.0000005";
        QTest::newRow("no number") << "abc" << false << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
        // The whole text must be a number. MoneyTextToDecimal() is looser and takes the amount out
        // of a text such as "合计:￥3.5".
        QTest::newRow("trailing text") << "12元" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void decimalParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, shortest);
        const auto d = TQZDecimal::Parse(text);
        // Checked before the result is used, because a refused text leaves no value to read.
        QCOMPARE(d.has_value(), ok);
        if (ok)
            QCOMPARE(d->ToString(), shortest);
    }

    void decimalRounding()
    {
        // The double nearest to 2.675 lies slightly below it and would round to 2.67; the decimal
        // is a true tie and goes to 2.68.
        QCOMPARE(TQZDecimal::Parse(u"2.675")->ToFixed(2), QStringLiteral("2.68"));
        QCOMPARE(TQZDecimal::Parse(u"-2.675")->ToFixed(2), QStringLiteral("-2.68"));
        QCOMPARE(TQZDecimal::Parse(u"2.5")->ToFixed(0), QStringLiteral("3"));
        // ToFixed() keeps the places asked for even when only zeros are left.
        QCOMPARE(TQZDecimal::Parse(u"0.004")->ToFixed(2), QStringLiteral("0.00"));
        // FromDouble() shows the double as it is, with the digits needed to tell it from 0.3.
        // FieldValueText() gives "0.3" for the same sum.
        QCOMPARE(TQZDecimal::FromDouble(0.1 + 0.2).ToString(), QStringLiteral("0.30000000000000004"));
        // The minus sign counts although the currency sign stands between it and the digits.
        QCOMPARE(MoneyTextToDecimal(QStringLiteral("-￥12")).ToString(), QStringLiteral("-12"));
        QCOMPARE(MoneyTextToDecimal(QStringLiteral("合计:￥3.5")).ToString(), QStringLiteral("3.5"));
        QCOMPARE(MoneyTextToDecimal(QStringLiteral("1,234,567.891")).ToString(), QStringLiteral("1234567.891"));
    }

    // The money rules' arithmetic: exact, whatever a double would make of it.
    void decimalArithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result"); // "none" for no quotient
        // In doubles this difference is 0.19999999999999998.
        QTest::newRow("difference of cents") << "0.3" << "-" << "0.1" << "0.2";
        QTest::newRow("difference below zero") << "1200" << "-" << "1500.25" << "-300.25";
        QTest::newRow("product of scales") << "88.88" << "*" << "6666" << "592474.08";
        QTest::newRow("product of a rate") << "10000" << "*" << "0.03" << "300";
        // The product has 22 digits, more than a double or a 64-bit integer can hold, and the last
        // cent must still be right.
        QTest::newRow("product of large amounts") << "123456789012.34" << "*" << "100000000.5" << "12345678962962394506.17";
        QTest::newRow("quotient") << "450" << "/" << "10000" << "0.045";
        QTest::newRow("quotient of a third") << "1" << "/" << "3" << "0.333333333333333333";
        // An endless quotient is kept to eighteen decimals and its last one is rounded, hence the
        // 7 here and the plain 3 for a third.
        QTest::newRow("quotient rounded up") << "2" << "/" << "3" << "0.666666666666666667";
        QTest::newRow("negative quotient") << "-50000" << "/" << "100" << "-500";
        QTest::newRow("quotient by zero") << "5" << "/" << "0" << "none";
        // Dividing by 0.1 makes the number ten times larger; cutting the dividend to fewer places
        // first would lose the 45.
        QTest::newRow("quotient of fine scales") << "0.000000000000000045" << "/" << "0.1" << "0.00000000000000045";
    }
    void decimalArithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        // Both operands in each row are valid numbers, so the results are read without a check.
        // The word "none" stands only in the result column and is never parsed.
        const TQZDecimal x = *TQZDecimal::Parse(a);
        const TQZDecimal y = *TQZDecimal::Parse(b);
        if (op == QLatin1String("-"))
            QCOMPARE((x - y).ToString(), result);
        else if (op == QLatin1String("*"))
            QCOMPARE((x * y).ToString(), result);
        else if (result == QLatin1String("none"))
            QVERIFY_THROWS_EXCEPTION(EDecimalError, x / y);
        else
            QCOMPARE((x / y).ToString(), result);
    }

    // Comparison goes by value, not by the number of decimals written. The division checks guard
    // against rounding in two steps: 0.0449 at two places is 0.04, but going by way of 0.045 would
    // make it 0.05.
    void decimalComparison()
    {
        QVERIFY(*TQZDecimal::Parse(u"1.50") == *TQZDecimal::Parse(u"1.5"));
        QVERIFY(*TQZDecimal::Parse(u"-0.01") < TQZDecimal());
        QVERIFY(*TQZDecimal::Parse(u"30000") > *TQZDecimal::Parse(u"29999.999"));
        QVERIFY(*TQZDecimal::Parse(u"0.00") == TQZDecimal());
        // fewer places than the operands carry: rounded once, on the exact quotient
        QCOMPARE(TQZDecimal::Parse(u"0.0449")->DividedBy(*TQZDecimal::Parse(u"1"), 2).ToString(), QStringLiteral("0.04"));
        // A tie goes away from zero here as well: 4.5 gives 5, where rounding half to even would
        // give 4.
        QCOMPARE(TQZDecimal::Parse(u"4.5")->DividedBy(*TQZDecimal::Parse(u"1"), 0).ToString(), QStringLiteral("5"));
    }

    void fieldText()
    {
        QCOMPARE(FieldValueText(4567.891), QStringLiteral("4567.891"));
        QCOMPARE(FieldValueText(0.1 + 0.2), QStringLiteral("0.3")); // 15 significant digits
        QCOMPARE(FieldValueText(12), QStringLiteral("12"));
        // A null field gives an empty text, which keeps it apart from a real 0.
        QCOMPARE(FieldValueText(kNull), QString());
    }

    // The footer text of a number column, re-rounded by the column's footer
    // decimals and rule.
    void reRounding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals") << "4096.567" << "2" << "四舍五入" << "4096.57";
        QTest::newRow("no decimals given") << "4096.567" << "" << "四舍五入" << "4096.567";
        // Under this rule a five is dropped: 2.25 gives 2.2, while the rule of the rows above
        // would give 2.3.
        QTest::newRow("named rule") << "2.25" << "1" << "五舍六入" << "2.2";
        QTest::newRow("trailing zeros dropped") << "4096.5" << "2" << "四舍五入" << "4096.5";
        // The decimals come as text, and "2.4" counts as 2. An empty rule still rounds the tie up,
        // from 1.255 to 1.26.
        QTest::newRow("decimals as number text") << "1.255" << "2.4" << "" << "1.26";
        // With a currency sign and commas the text is no plain number, so it is passed through and
        // not rounded.
        QTest::newRow("money text unchanged") << "￥4,096.567" << "2" << "四舍五入" << "￥4,096.567";
        QTest::newRow("literal unchanged") << "合计:" << "2" << "四舍五入" << "合计:";
        QTest::newRow("empty") << "" << "2" << "四舍五入" << "";
    }
    void reRounding()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimals);
        QFETCH(QString, rule);
        QFETCH(QString, shown);
        QCOMPARE(ReRoundFooterText(text, decimals, rule), shown);
    }

    // Reading a value without writing its text gives what the text gives.
    void amountsAsTheirText()
    {
        QVariantList values{4567.891, -4567.891, 0.1 + 0.2, 0.00005, 0.0001, 1e15, 1e14 + 0.5,
                            123456789012345.6, 2.5e-7, 100.0, -0.0, 42, qlonglong(-7),
                            QStringLiteral("￥5,876.50"), QStringLiteral(" 12.30 "), QStringLiteral("abc"),
                            // around the limits of a number read without its text
                            999999999999999.0, 99999999999999.9, 9999999.99999999, 0.12345678, 0.123456789,
                            1.005, 0.00010000001, -0.0001, 1e-4 * 0.999, 4503599627370495.5, 1e300};
        // amounts as the lists hold them: cents, areas of four decimals, products
        for (int i = -2000; i <= 2000; i += 7) {
            // Steps of 7 from -2000 to 2000 give 572 rounds of five values, on both sides of zero.
            // Products such as i * 1.1 can carry binary noise far behind the last real digit,
            // which the 15-digit text leaves out and the direct reading must leave out too.
            values << i / 100.0 << 60 + i / 10000.0 << i * 1.1 << i * 0.37 * 1.01 << 4000.5 + i * 1000.25;
        }
        for (const QVariant& v : values) {
            TQZDecimal amount;
            // No value has -1 decimals, so a call that left the counter untouched would fail the
            // comparison below.
            int decimals = -1;
            QVERIFY(FooterAmountOf(v, amount, decimals));
            const QString text = FieldValueText(v);
            QCOMPARE(decimals, DecimalsOfText(text));
            QCOMPARE(amount.ToString(), MoneyTextToDecimal(text).ToString());
            // Where the value reads as units, they are the same amount.
            qint64 units = 0;
            int unitDecimals = -1;
            // Reading as whole units may be refused, and then only the amount is checked. Where it
            // succeeds, units and decimals belong together: 125 units with one decimal are 12.5.
            if (FooterUnitsOf(v, units, unitDecimals)) {
                QCOMPARE(unitDecimals, decimals);
                QCOMPARE(TQZDecimal::FromUnits(units, unitDecimals).ToString(), amount.ToString());
            }
        }
        TQZDecimal amount;
        int decimals = 0;
        QVERIFY(!FooterAmountOf(kNull, amount, decimals));
        qint64 units = 0;
        QVERIFY(!FooterUnitsOf(kNull, units, decimals));
        // A null of an integer type has to be refused like the null double, and not read as 0.
        QVERIFY(!FooterUnitsOf(QVariant(QMetaType(QMetaType::LongLong)), units, decimals));
    }

    void countFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << "" << 12.0 << "12";
        QTest::newRow("thousands") << "#,##0" << 12345.0 << "12,345";
        // Only the 0 is a place for digits; the characters around it are copied.
        QTest::newRow("literal around") << "共0条" << 7.0 << "共7条";
        // The quotes mark text to be copied and do not appear in the result.
        QTest::newRow("quoted literal") << "'笔数:'0" << 5.0 << "笔数:5";
        QTest::newRow("decimals") << "0.00" << 3.0 << "3.00";
        // A # shows a digit only where there is one to show, so a count of zero leaves nothing.
        QTest::newRow("hash zero") << "#" << 0.0 << "";
        QTest::newRow("padding") << "000" << 7.0 << "007";
    }
    void countFormats()
    {
        QFETCH(QString, format);
        QFETCH(double, count);
        QFETCH(QString, text);
        QCOMPARE(FormatCountText(format, count), text);
    }
};

QTEST_MAIN(TestGridFooter)
#include "tst_gridfooter.moc"
