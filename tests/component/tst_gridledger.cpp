// Ledger money cells: the digits of an amount and the drawn cell, checked on
// a rendered image at known pixels.
#include "QZLedgerCellUnit.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
const QColor kBrush(255, 255, 255);
const QColor kInk(0, 0, 0);

struct TDrawn {
    QImage image;
    QRect rect;
    int w = 0; // one digit column
};

TDrawn Draw(const TLedgerAmount& amount, bool hasValue, int width, int ledgerDigits, int height = 24)
{
    TDrawn d;
    d.image = QImage(width + 20, height + 10, QImage::Format_RGB32);
    d.image.fill(QColor(0, 0, 255));
    d.rect = QRect(10, 5, width, height);
    QPainter p(&d.image);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    d.w = QFontMetrics(f).horizontalAdvance(u'0') + 4;
    DrawLedgerCell(p, d.rect, kBrush, kInk, amount, hasValue, width, ledgerDigits);
    return d;
}

// x of the line on the right of digit column k (1 = hundredths).
int LineX(const TDrawn& d, int k) { return d.rect.right() - (k - 1) * d.w; }

// Pixels of digit column k that are neither the brush nor a line.
QList<QColor> InkOf(const TDrawn& d, int k)
{
    QList<QColor> ink;
    const int x = LineX(d, k);
    for (int px = x - d.w + 1; px < x; ++px)
        for (int py = d.rect.top() + 1; py < d.rect.bottom(); ++py) {
            const QColor c = d.image.pixelColor(px, py);
            if (c != kBrush)
                ink.append(c);
        }
    return ink;
}

bool Reddish(const QColor& c) { return c.red() > 128 && c.green() < 100 && c.blue() < 100; }
} // namespace

class TestGridLedger : public QObject {
    Q_OBJECT
private slots:
    void digits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("negative");
        QTest::newRow("4096.5") << "4096.5" << "409650" << false;
        QTest::newRow("-0.5") << "-0.5" << "050" << true;
        QTest::newRow("zero") << "0" << "000" << false;
        QTest::newRow("half cent up") << "2.675" << "268" << false;
        QTest::newRow("rounds to zero") << "-0.001" << "000" << false;
        QTest::newRow("seven integer places") << "1234567.89" << "123456789" << false;
    }
    void digits()
    {
        QFETCH(QString, amount);
        QFETCH(QString, digits);
        QFETCH(bool, negative);
        const TLedgerAmount a = LedgerAmountOfValue(amount);
        QCOMPARE(a.Digits, digits);
        QCOMPARE(a.Negative, negative);
        QCOMPARE(LedgerAmountOfValue(amount.toDouble()).Digits, digits);
    }

    void valuesAndFooters()
    {
        QCOMPARE(LedgerAmountOfValue(QVariant(QMetaType(QMetaType::Double))).Digits, QStringLiteral("000"));
        bool has = false;
        QCOMPARE(LedgerAmountOfFooter(QStringLiteral("￥56,789.40"), &has).Digits, QStringLiteral("5678940"));
        QVERIFY(has);
        QCOMPARE(LedgerAmountOfFooter(QStringLiteral("合计:"), &has).Digits, QStringLiteral("000"));
        QVERIFY(has);
        QCOMPARE(LedgerAmountOfFooter(QString(), &has).Digits, QString());
        QVERIFY(!has);
        const TLedgerAmount neg = LedgerAmountOfFooter(QStringLiteral("-1,000.5"), &has);
        QCOMPARE(neg.Digits, QStringLiteral("100050"));
        QVERIFY(neg.Negative);
        // A footer reads as every money text reads: two signs are no amount.
        QCOMPARE(LedgerAmountOfFooter(QStringLiteral("￥￥1,000.5"), &has).Digits, QStringLiteral("000"));
        QCOMPARE(LedgerAmountOfFooter(QStringLiteral("￥"), &has).Digits, QString());
        QVERIFY(!has);
    }

    void columnCount_data()
    {
        QTest::addColumn<int>("digitCount");
        QTest::addColumn<int>("ledgerDigits");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("fits") << 6 << 11 << 231 << 11;
        QTest::newRow("narrow cell") << 9 << 0 << 88 << 8;
        QTest::newRow("more digits than least") << 13 << 11 << 400 << 13;
        QTest::newRow("too narrow for any") << 3 << 11 << 5 << 0;
        QTest::newRow("rounded to nearest") << 11 << 11 << 83 << 8; // 7.55
    }
    void columnCount()
    {
        QFETCH(int, digitCount);
        QFETCH(int, ledgerDigits);
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(LedgerColumnCount(digitCount, ledgerDigits, width), columns);
    }

    // 4096.5 in a wide cell: digits from the right 0, 5, 6, 9, 0, 4, then
    // empty columns; green on the right edge and after every third integer
    // place, red between units and tenths, grey elsewhere.
    void drawsDigitColumns()
    {
        const TDrawn d = Draw(LedgerAmountOfValue(4096.5), true, 231, 11);
        QCOMPARE(d.image.pixelColor(LineX(d, 1), d.rect.center().y()), kLedgerGreen);
        QCOMPARE(d.image.pixelColor(LineX(d, 3), d.rect.center().y()), kLedgerRed);
        QCOMPARE(d.image.pixelColor(LineX(d, 6), d.rect.center().y()), kLedgerGreen);
        QCOMPARE(d.image.pixelColor(LineX(d, 9), d.rect.center().y()), kLedgerGreen);
        QCOMPARE(d.image.pixelColor(LineX(d, 2), d.rect.top()), LedgerGrayText());
        QCOMPARE(d.image.pixelColor(LineX(d, 11), d.rect.bottom()), LedgerGrayText());
        for (int k = 1; k <= 6; ++k)
            QVERIFY2(!InkOf(d, k).isEmpty(), qPrintable(QStringLiteral("column %1 has no digit").arg(k)));
        for (int k = 7; k <= 11; ++k)
            QVERIFY2(InkOf(d, k).isEmpty(), qPrintable(QStringLiteral("column %1 is not empty").arg(k)));
        // Nothing is drawn left of the eleventh column.
        for (int px = d.rect.left(); px < LineX(d, 11) - d.w; ++px)
            QCOMPARE(d.image.pixelColor(px, d.rect.center().y()), kBrush);
        // The digit of column 3 is the 6, that of column 2 the 5: they differ.
        QVERIFY(InkOf(d, 3) != InkOf(d, 2));
    }

    void negativeInRedWithoutSign()
    {
        const TDrawn d = Draw(LedgerAmountOfValue(-0.5), true, 231, 11);
        for (int k = 1; k <= 3; ++k) {
            const auto ink = InkOf(d, k);
            QVERIFY(!ink.isEmpty());
            QVERIFY(std::any_of(ink.begin(), ink.end(), Reddish));
            QVERIFY(std::none_of(ink.begin(), ink.end(), [](const QColor& c) { return c.red() < 100; }));
        }
        QVERIFY(InkOf(d, 4).isEmpty()); // no minus sign
    }

    void noValueShowsOnlyLines()
    {
        const TDrawn d = Draw(LedgerAmountOfValue(QVariant()), false, 231, 11);
        for (int k = 1; k <= 11; ++k)
            QVERIFY(InkOf(d, k).isEmpty());
        QCOMPARE(d.image.pixelColor(LineX(d, 3), d.rect.top()), kLedgerRed);
    }

    // Nine digit columns needed, eight fit: the leading digit is not drawn,
    // so amounts that differ only there give the same picture.
    void narrowCellDropsLeadingDigits()
    {
        const TDrawn a = Draw(LedgerAmountOfValue(1234567.89), true, 88, 0);
        const TDrawn b = Draw(LedgerAmountOfValue(9234567.89), true, 88, 0);
        const TDrawn c = Draw(LedgerAmountOfValue(1234567.88), true, 88, 0);
        QCOMPARE(a.image, b.image);
        QVERIFY(a.image != c.image);
        for (int k = 1; k <= 8; ++k)
            QVERIFY(!InkOf(a, k).isEmpty() || LineX(a, k) - a.w < a.rect.left());
    }
};

QTEST_MAIN(TestGridLedger)
#include "tst_gridledger.moc"
