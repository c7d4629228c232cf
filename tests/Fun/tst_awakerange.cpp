// The date ranges of the reminders over fixed days: weeks from Monday to
// Sunday, months whole whatever day they are asked on, the year end; and the
// condition they give the list, with the dates bound.
#include "QZAwakeRangeUnit.h"
#include "QZDialect.h"

#include <QtTest>

// Checks two steps over fixed dates: AwakeRange turns a node number and a given day into a first
// and last date, and AwakeRangeCondition turns such a range into SQL text with its bound dates.
// The rows of ranges_data feed ranges, one run for each row, while conditions chains both calls
// for the SQLite dialect. The day is passed in as an argument, so no result depends on when the
// tests run. No state is shared between the tests.
class TestAwakeRange : public QObject {
    Q_OBJECT
private slots:
    // Both ends of a range belong to it. A null QDate marks an open end: node 0 has only a last
    // date, node 10 has neither.
    void ranges_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("node");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // 5 March 2024 is a Tuesday, so its week runs from Monday the 4th to Sunday the 10th.
        const QDate tue(2024, 3, 5);
        QTest::newRow("due: anything up to today") << tue << 0 << QDate() << tue;
        QTest::newRow("today") << tue << 1 << tue << tue;
        QTest::newRow("tomorrow") << tue << 2 << QDate(2024, 3, 6) << QDate(2024, 3, 6);
        QTest::newRow("yesterday over a month start") << QDate(2024, 3, 1) << 3 << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        QTest::newRow("this week on a Tuesday") << tue << 4 << QDate(2024, 3, 4) << QDate(2024, 3, 10);
        QTest::newRow("this week on a Sunday: the Monday six days before") << QDate(2024, 3, 10) << 4
                                                                           << QDate(2024, 3, 4) << QDate(2024, 3, 10);
        QTest::newRow("this week on a Monday") << QDate(2024, 3, 4) << 4 << QDate(2024, 3, 4) << QDate(2024, 3, 10);
        // 28 December 2024 is a Saturday in the week of Monday the 23rd. Seven days on is Monday
        // the 30th, and six more give Sunday 5 January.
        QTest::newRow("next week over the year end") << QDate(2024, 12, 28) << 5 << QDate(2024, 12, 30)
                                                     << QDate(2025, 1, 5);
        QTest::newRow("last week on a Monday") << QDate(2024, 3, 4) << 6 << QDate(2024, 2, 26) << QDate(2024, 3, 3);
        QTest::newRow("this month of a leap February") << QDate(2024, 2, 10) << 7 << QDate(2024, 2, 1)
                                                       << QDate(2024, 2, 29);
        // February 2023 has no day 31, so the month has to be stepped from its first day or be
        // clamped, or the range would slip into March.
        QTest::newRow("next month on 31 January: all February") << QDate(2023, 1, 31) << 8 << QDate(2023, 2, 1)
                                                                << QDate(2023, 2, 28);
        QTest::newRow("next month on 31 December: next January") << QDate(2024, 12, 31) << 8 << QDate(2025, 1, 1)
                                                                 << QDate(2025, 1, 31);
        QTest::newRow("last month on 1 March: February") << QDate(2024, 3, 1) << 9 << QDate(2024, 2, 1)
                                                         << QDate(2024, 2, 29);
        QTest::newRow("last month on 31 March") << QDate(2023, 3, 31) << 9 << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("last month in January: last December") << QDate(2024, 1, 15) << 9 << QDate(2023, 12, 1)
                                                              << QDate(2023, 12, 31);
        QTest::newRow("all: no dates") << tue << 10 << QDate() << QDate();
    }
    void ranges()
    {
        QFETCH(QDate, today);
        QFETCH(int, node);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const TAwakeRange r = AwakeRange(node, today);
        QCOMPARE(r.First, first);
        QCOMPARE(r.Last, last);
    }

    void conditions()
    {
        const TSqlDialect& d = TSqlDialect::For(TBackend::SQLite);
        const QDate tue(2024, 3, 5);
        const TBoundSQL due = AwakeRangeCondition(AwakeRange(0, tue), QStringLiteral("AWAKE_DATE"), d);
        // With no first date there is a single comparison and one bound value.
        QCOMPARE(due.Sql, d.DateText(QStringLiteral("AWAKE_DATE")) + QStringLiteral(" <= ?"));
        QCOMPARE(due.Params, QVariantList{QStringLiteral("2024-03-05")});
        const TBoundSQL day = AwakeRangeCondition(AwakeRange(1, tue), QStringLiteral("AWAKE_DATE"), d);
        // Equal ends become one equality, not a pair of bounds.
        QCOMPARE(day.Sql, d.DateText(QStringLiteral("AWAKE_DATE")) + QStringLiteral(" = ?"));
        const TBoundSQL week = AwakeRangeCondition(AwakeRange(4, tue), QStringLiteral("AWAKE_DATE"), d);
        // The first date is bound before the last, in the order of the placeholders.
        QCOMPARE(week.Params, (QVariantList{QStringLiteral("2024-03-04"), QStringLiteral("2024-03-10")}));
        QVERIFY(AwakeRangeCondition(AwakeRange(10, tue), QStringLiteral("AWAKE_DATE"), d).Sql.isEmpty());
        // the chooser's four ranges are the window's nodes
        QCOMPARE(AwakeRangeCaptions().at(kAwakeStartupRanges[2]), QStringLiteral("本周事务"));
        // The startup choices are used as indexes into the captions, so reordering either list
        // alone breaks this pairing.
        QCOMPARE(AwakeRangeCaptions().at(kAwakeStartupRanges[3]), QStringLiteral("本月事务"));
    }
};

QTEST_MAIN(TestAwakeRange)
#include "tst_awakerange.moc"
