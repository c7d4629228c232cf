// The analysis chart's arithmetic and drawing: the shares its marks show
// (from exact values, negatives by their size, a zero total), the mark texts,
// and that only the active series is drawn, the same on any device.
#include "QZChartUnit.h"

#include <QtTest>

namespace {

// Counts exact colour matches, so a pixel blended at an edge or in smoothed text is left out. That
// is why the drawing test uses lower bounds such as 500 where a series must appear, and 0 where it
// must not.
int Pixels(const QImage& image, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) == c;
    return n;
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void shares_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("shares");
        QTest::newRow("halves and quarters") << QStringList{"2", "1", "1"} << QStringList{"50%", "25%", "25%"};
        QTest::newRow("thirds round to two decimals") << QStringList{"1", "1", "1"}
                                                      << QStringList{"33.33%", "33.33%", "33.33%"};
        QTest::newRow("two thirds round up") << QStringList{"1", "2"} << QStringList{"33.33%", "66.67%"};
        // as floats these amounts would not make the total they are shares of
        QTest::newRow("decimal amounts") << QStringList{"0.10", "0.20", "0.30"}
                                         << QStringList{"16.67%", "33.33%", "50%"};
        // 0.01 of 1000000.01 is about 0.000001 percent, which rounds to zero, while the large
        // share rounds up to a full 100. Trailing zeros are dropped, so the text is "0%" and not
        // "0.00%".
        QTest::newRow("a tiny share") << QStringList{"1000000", "0.01"} << QStringList{"100%", "0%"};
        // The total is taken from the sizes, 1 + 3 = 4, which gives 25% and 75%. A signed total of
        // 2 would give shares of 50% and 150%.
        QTest::newRow("a negative value counts by its size") << QStringList{"-1", "3"} << QStringList{"25%", "75%"};
        QTest::newRow("a zero total") << QStringList{"0", "0"} << QStringList{"0%", "0%"};
        QTest::newRow("one point") << QStringList{"12.5"} << QStringList{"100%"};
    }
    void shares()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, shares);
        TChartSeries s(TChartSeriesKind::Pie);
        for (const QString& v : values)
            s.Add(QString(), *TQZDecimal::Parse(v));
        QStringList shown;
        for (int i = 0; i < s.Count(); ++i)
            shown << s.PercentText(i);
        QCOMPARE(shown, shares);
        // An index one past the last point is allowed and reads as a zero share.
        QCOMPARE(s.PercentText(s.Count()), QStringLiteral("0%"));
    }

    void marks()
    {
        TChartSeries s(TChartSeriesKind::Bar);
        s.Add(QStringLiteral("待售"), TQZDecimal::FromInteger(3));
        s.Add(QString(), TQZDecimal::FromInteger(1));
        // A name of one blank counts as no name, so the mark is the bare percentage without a
        // leading space. The zero value leaves the total at 3 + 1 = 4.
        s.Add(QStringLiteral(" "), TQZDecimal());
        QCOMPARE(s.MarkText(0), QStringLiteral("待售 75%"));
        QCOMPARE(s.MarkText(1), QStringLiteral("25%"));
        QCOMPARE(s.MarkText(2), QStringLiteral("0%"));
        QCOMPARE(s.Total().ToString(), QStringLiteral("4"));
        s.Clear();
        QCOMPARE(s.Count(), 0);
        QVERIFY(s.Total().IsZero());
    }

    void onlyTheActiveSeriesIsDrawn()
    {
        TQZChart chart;
        chart.SetTitle(QStringLiteral("标题"));
        TChartSeries* pie = chart.AddSeries(TChartSeriesKind::Pie);
        pie->ColorEachPoint = true;
        TChartSeries* bars = chart.AddSeries(TChartSeriesKind::Bar);
        // The pixel counts tell the series apart by colour alone, so this colour must differ from
        // the pie's point colours and from what the title and marks are drawn in.
        bars->SeriesColor = QColor(0x12, 0x34, 0xF6);
        for (TChartSeries* s : {pie, bars}) {
            s->Add(QStringLiteral("甲"), TQZDecimal::FromInteger(1));
            s->Add(QStringLiteral("乙"), TQZDecimal::FromInteger(3));
        }
        bars->Active = false;
        const QImage shown = chart.Picture(QSize(400, 300));
        QVERIFY(Pixels(shown, pie->PointColor(0)) > 500);
        // Values 1 and 3 give slices of 90 and 270 degrees, an area ratio of 3. Asking for more
        // than 2 leaves room for edges and mark texts that cover part of a slice.
        QVERIFY(Pixels(shown, pie->PointColor(1)) > 2 * Pixels(shown, pie->PointColor(0)));
        QCOMPARE(Pixels(shown, bars->SeriesColor), 0);
        // Swapping the two flags on the same chart shows that Picture reads them at each call and
        // keeps nothing from the earlier image.
        pie->Active = false;
        bars->Active = true;
        const QImage barImage = chart.Picture(QSize(400, 300));
        QVERIFY(Pixels(barImage, bars->SeriesColor) > 500);
        QCOMPARE(Pixels(barImage, pie->PointColor(0)), 0);
        // a series without points or with a zero total draws nothing
        bars->Clear();
        const QImage empty = chart.Picture(QSize(400, 300));
        QCOMPARE(Pixels(empty, bars->SeriesColor), 0);
        bars->Add(QStringLiteral("甲"), TQZDecimal());
        // Both series are active from here on, each with one point of value zero, so a share would
        // mean dividing by a zero total.
        pie->Active = true;
        pie->Clear();
        pie->Add(QStringLiteral("甲"), TQZDecimal());
        QCOMPARE(Pixels(chart.Picture(QSize(400, 300)), pie->PointColor(0)), 0);
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
