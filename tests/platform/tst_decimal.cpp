// The exact decimal of money formulas: products and quotients rounded half
// away from zero to 18 places, large results that give up decimals rather
// than digits, powers by repeated products, ordering by value, and the
// failures (a zero divisor, a result too large to hold).
#include "QZDecimal.h"

#include <QtTest>

namespace {
TQZDecimal D(QStringView text)
{
    const auto d = TQZDecimal::Parse(text);
    if (!d)
        qFatal("no decimal: %s", qPrintable(text.toString()));
    return *d;
}
} // namespace

class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        QTest::newRow("product") << "0.0042" << "*" << "100000" << "420";
        QTest::newRow("product rounded at 18 places, half up") << "0.000000001" << "*" << "0.0000000015"
                                                               << "0.000000000000000002";
        QTest::newRow("negative product rounded away from zero") << "-0.000000001" << "*" << "0.0000000015"
                                                                 << "-0.000000000000000002";
        // exact with 18 decimals it needs 39 digits: it keeps its digits and drops two decimals
        QTest::newRow("large product gives up decimals") << "100000000000000000000" << "*" << "1.000000000000000001"
                                                         << "100000000000000000100";
        QTest::newRow("rate per month") << "5.04" << "/" << "1200" << "0.0042";
        QTest::newRow("third") << "1" << "/" << "3" << "0.333333333333333333";
        QTest::newRow("two thirds round up") << "2" << "/" << "3" << "0.666666666666666667";
        QTest::newRow("negative quotient") << "-2" << "/" << "3" << "-0.666666666666666667";
        QTest::newRow("quotient of a large amount") << "100000000000000000000" << "/" << "0.5" << "200000000000000000000";
        QTest::newRow("sum") << "0.1" << "+" << "0.2" << "0.3";
        QTest::newRow("difference") << "91857.42" << "-" << "91857.42" << "0";
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        TQZDecimal r;
        if (op == QLatin1String("*"))
            r = D(a) * D(b);
        else if (op == QLatin1String("/"))
            r = D(a) / D(b);
        else if (op == QLatin1String("+"))
            r = D(a) + D(b);
        else
            r = D(a) - D(b);
        QCOMPARE(r.ToString(), result);
    }

    void quotientToFewerPlaces()
    {
        // interest = days x rate x principal / 36000
        QCOMPARE(D(u"1395000").DividedBy(D(u"36000"), 2).ToString(), QStringLiteral("38.75"));
        QCOMPARE(D(u"10").DividedBy(D(u"4"), 0).ToString(), QStringLiteral("3"));
        QCOMPARE(D(u"-10").DividedBy(D(u"4"), 0).ToString(), QStringLiteral("-3"));
    }

    void powers()
    {
        QCOMPARE(D(u"1.0042").Power(0).ToString(), QStringLiteral("1"));
        QCOMPARE(D(u"1.0042").Power(12).ToString(), QStringLiteral("1.051580694429116728"));
        // thirty years of months, each product at 18 places
        QCOMPARE(D(u"1.0042").Power(360).ToString(), QStringLiteral("4.521454176864860985"));
    }

    void ordering()
    {
        QVERIFY(D(u"1.50") == D(u"1.5"));
        QVERIFY(D(u"-1") < D(u"0.5"));
        QVERIFY(D(u"0.1") < D(u"0.100000000000000001"));
        QVERIFY(D(u"-0.2") < D(u"-0.1"));
        QVERIFY(D(u"100000000000000000000") > D(u"99999999999999999999.99"));
        QVERIFY(TQZDecimal() == D(u"0.00"));
    }

    void failures()
    {
        QVERIFY_THROWS_EXCEPTION(EDecimalError, D(u"1") / TQZDecimal());
        const TQZDecimal huge = D(u"1000000000000000000000000000000");
        QVERIFY_THROWS_EXCEPTION(EDecimalError, huge * huge);
        QVERIFY_THROWS_EXCEPTION(EDecimalError, huge / D(u"0.0000000001"));
    }
};

QTEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
