// The dates the program reads from typed and stored texts: every text of the
// table is read both by the program's reader and by the pattern that states
// what a date text is, and both must agree on whether it is one and on its
// date, time and whether it carried a time; the date's "yyyy-MM-dd" text is
// QDate's own.
#include "QZClock.h"
#include "QZConvertError.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// A default TRead is a refusal. Date, Time and Timed count only when Ok is true, since ByPattern
// can fill them and still refuse the text.
struct TRead {
    bool Ok = false;
    QDate Date;
    QTime Time;
    bool Timed = false;
};

TRead ByPattern(const QString& text)
{
    // Compiled once for all rows. Without the Unicode-properties option \d and \s match ASCII
    // only, which is why full-width digits and a trailing U+3000 are refused.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4}|\\d{2})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    TRead r;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return r;
    int year = m.captured(1).toInt();
    // A two-digit year depends on the current year, so the table states no dates for such rows,
    // only whether they are read.
    if (m.capturedLength(1) == 2)
        year = WindowedYear(year, LocalNow().date().year());
    r.Date = QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
    // Group 4 is the hour; its length is 0 when the optional time part is absent.
    r.Timed = m.capturedLength(4) > 0;
    // Missing seconds capture as an empty text, which toInt turns into 0. The fraction has no
    // group and is dropped: "8:3:5.250" gives 08:03:05.
    r.Time = r.Timed ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime(0, 0);
    // The pattern checks only the shape; the ranges are settled here. "2024-02-30" and "24:00"
    // match it but make an invalid QDate or QTime.
    r.Ok = r.Date.isValid() && r.Time.isValid();
    return r;
}

TRead ByReader(const QString& text)
{
    TRead r;
    r.Ok = TryStrToDateAndTime(text, &r.Date, &r.Time, &r.Timed);
    return r;
}

} // namespace

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void sameAsPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The expected flag is written by hand, so that pattern and reader can't pass by sharing
        // the same mistake.
        const std::pair<const char*, bool> rows[] = {
            {"2024-03-05", true}, {"2024/3/5", true}, {"2024.03.5", true}, {"  2024-03-05\t", true},
            {"24-03-05", true}, {"99-12-31", true}, {"2024-03-05 08:30", true}, {"2024-03-05T08:30:15", true},
            {"2024-03-05 8:3:5.250", true}, {"2024-03-05 08:30:15.", false}, {"2024-03-05 00:00:00 ", true},
            {"2024-03-05 ", true}, {"2024-03-05 08", false}, {"2024-03-05 08:", false}, {"2024-03-05 08:30:", false},
            {"2024-03-05  08:30", false}, {"2024-03-05 24:00", false}, {"2024-03-05 23:60", false},
            {"2024-02-30", false}, {"2024-13-01", false}, {"2024-00-10", false}, {"2023-02-29", false},
            {"2024-02-29", true}, {"202-03-05", false}, {"20240-03-05", false}, {"2024-003-05", false},
            {"2024-03-050", false}, {"2024-03", false}, {"2024-03-05x", false}, {"x2024-03-05", false},
            {"2024,03,05", false}, {"", false}, {"   ", false}, {"２０２４-03-05", false}, {"2024-03-05 08:30:15.123456789012", true},
            {"2024-3-5\n", true}, {"2024-03-05\u3000", false}, {"2024-03-05 08:30:15:10", false}};
        for (const auto& [text, ok] : rows)
            QTest::newRow(text) << QString::fromUtf8(text) << ok;
    }
    void sameAsPattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const TRead want = ByPattern(text);
        const TRead got = ByReader(text);
        // The pattern is held to the table first, so a failure here points to the pattern or the
        // row, not to the reader.
        QCOMPARE(want.Ok, ok);
        QCOMPARE(got.Ok, want.Ok);
        // A refused text has no date or time to agree on.
        if (!ok)
            return;
        QCOMPARE(got.Date, want.Date);
        QCOMPARE(got.Time, want.Time);
        QCOMPARE(got.Timed, want.Timed);
        QDateTime value;
        QVERIFY(TryStrToDateTime(text, &value));
        QCOMPARE(value.date(), want.Date);
    }

    void isoText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("ordinary") << QDate(2024, 3, 5);
        QTest::newRow("year end") << QDate(1999, 12, 31);
        QTest::newRow("first four-digit year") << QDate(1000, 1, 1);
        QTest::newRow("last four-digit year") << QDate(9999, 12, 31);
        // Years outside 1000 to 9999 don't have four digits of their own, so padding and width
        // matter here.
        QTest::newRow("three-digit year") << QDate(999, 7, 4);
        QTest::newRow("five-digit year") << QDate(10000, 1, 1);
        QTest::newRow("invalid") << QDate();
    }
    void isoText()
    {
        QFETCH(QDate, date);
        QCOMPARE(IsoDateText(date), date.toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
