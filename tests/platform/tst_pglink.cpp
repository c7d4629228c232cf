// QZ_DB_TEST
// The rows read from the server's texts (PostgreSQL; the rows after the
// first of a forward-only read) pack as the values QtSql reads pack, byte
// for byte: dates, times and date-times of every form the server writes,
// numbers, texts, bytes, truth values and nulls, in the process's time zone
// and in zones with an offset and with summer time. A wall-clock time that
// summer time skips is kept as stored (QtSql reads no time at all).
#include "QZDataSet.h"
#include "QZPackedRows.h"
#include "QZPgLink.h"
#include "QZTestDb.h"
#include "QZTransaction.h"

#include <QSqlQuery>
#include <QtTest>

#include <ctime>
#include <optional>

namespace {

QString Text(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()),
                                        v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                        : v.typeId() == QMetaType::QTime   ? v.toTime().toString(Qt::ISODateWithMs)
                                                                           : v.toString());
}

// The process's time zone for the scope of a case.
class TZone {
public:
    explicit TZone(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        if (!zone.isEmpty())
            qputenv("TZ", zone);
        tzset();
    }
    ~TZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestPgLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        if (TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("the server's rows: PostgreSQL only");
    }

    void valuesReadAsQtSqlReadsThem_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("values"); // server literals; "NULL" is a null
        const QStringList dates{"'2024-03-05'", "'2000-02-29'", "'0001-01-01'", "'9999-12-31'", "'1988-04-17'",
                                "'0044-03-15 BC'", "'10000-01-01'", "'infinity'", "'-infinity'", "NULL"};
        const QStringList times{"'00:00:00'", "'23:59:59'", "'10:30:00.5'", "'10:30:00.05'", "'10:30:00.123456'",
                                "'10:30:00.0005'", "'10:30:00.9994'", "'10:30:00.99995'", "'23:59:59.999999'",
                                "'24:00:00'", "NULL"};
        const QStringList stamps{"'2024-03-05 10:30:00'", "'2024-03-05 00:00:00'", "'2024-02-29 23:59:59'",
                                 "'1900-01-01 12:00:00'", "'0001-01-01 00:00:00'", "'9999-12-31 23:59:59'",
                                 // either side of the summer-time changes (Shanghai 1988, New York 2024)
                                 "'1988-04-17 01:30:00'", "'1988-04-17 03:30:00'", "'1988-09-11 01:30:00'",
                                 "'2024-03-10 03:30:00'", "'2024-11-03 01:30:00'",
                                 "'0044-03-15 10:00:00 BC'", "'infinity'", "'-infinity'", "NULL"};
        QStringList fractions{"'2024-03-05 10:30:00.5'", "'2024-03-05 10:30:00.123456'", "'2024-03-05 10:30:00.0004'",
                              "'2024-03-05 10:30:00.9996'", "'2024-03-05 23:59:59.99995'", "'2024-03-05 10:30:00.1'"};
        fractions += stamps;
        QTest::newRow("DATE") << "DATE" << dates;
        QTest::newRow("TIME") << "TIME" << times;
        QTest::newRow("TIME(0)") << "TIME(0)" << times;
        QTest::newRow("TIMESTAMP(0)") << "TIMESTAMP(0)" << stamps;
        QTest::newRow("TIMESTAMP with fractions") << "TIMESTAMP" << fractions;
        QTest::newRow("TIMESTAMP WITH TIME ZONE")
            << "TIMESTAMPTZ"
            << QStringList{"'2024-03-05 10:30:00+08'", "'2024-03-05 10:30:00.25-05:30'", "'2024-07-01 00:00:00+00'", "NULL"};
        QTest::newRow("TIME WITH TIME ZONE") << "TIMETZ" << QStringList{"'10:30:00+08'", "'23:59:59.5-03'", "NULL"};
        QTest::newRow("NUMERIC(14,2)") << "NUMERIC(14,2)"
                                       << QStringList{"120.5", "-0.05", "0", "99999999.99", "-123456789012.34", "NULL"};
        QTest::newRow("NUMERIC") << "NUMERIC"
                                 << QStringList{"12345678901234567890.123456789", "1e-20", "'NaN'", "0.000", "NULL"};
        QTest::newRow("INTEGER") << "INTEGER" << QStringList{"0", "-7", "2147483647", "-2147483648", "NULL"};
        QTest::newRow("SMALLINT") << "SMALLINT" << QStringList{"1", "-32768", "NULL"};
        QTest::newRow("BIGINT") << "BIGINT"
                                << QStringList{"9223372036854775807", "-9223372036854775808", "0", "42", "NULL"};
        QTest::newRow("DOUBLE PRECISION")
            << "DOUBLE PRECISION"
            << QStringList{"1.5", "0.1", "1e300", "-2.5e-300", "'NaN'", "'Infinity'", "'-Infinity'", "-0", "NULL"};
        QTest::newRow("REAL") << "REAL" << QStringList{"0.1", "3.4e38", "NULL"};
        QTest::newRow("VARCHAR") << "VARCHAR(40)"
                                 << QStringList{"'abc'", "''", "'café'", "'一号房'", "'ASCII 然后 中文'",
                                                "E'tab\\tand\\nnew line'", "'😀'", "NULL"};
        QTest::newRow("TEXT") << "TEXT" << QStringList{"repeat('长', 4000)", "repeat('x', 5000)", "NULL"};
        QTest::newRow("CHAR(4)") << "CHAR(4)" << QStringList{"'a'", "'是'", "NULL"};
        QTest::newRow("BYTEA") << "BYTEA"
                               << QStringList{"'\\x0001'", "''", "'\\xfffe'", "decode(repeat('ab', 3000), 'hex')", "NULL"};
        QTest::newRow("BOOLEAN") << "BOOLEAN" << QStringList{"true", "false", "NULL"};
        QTest::newRow("INTERVAL, as text") << "INTERVAL" << QStringList{"'1 day 02:00:00'", "NULL"};
    }
    void valuesReadAsQtSqlReadsThem()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, values);
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE kinds (n INTEGER, v %1)").arg(type));
        // The first row is QtSql's own: the values come after it.
        QStringList rows{QStringLiteral("(0, NULL)")};
        for (int i = 0; i < values.size(); ++i)
            rows << QStringLiteral("(%1, CAST(%2 AS %3))").arg(i + 1).arg(values[i], type);
        db.Exec(QStringLiteral("INSERT INTO kinds VALUES ") + rows.join(QStringLiteral(", ")));
        const QString select = QStringLiteral("SELECT v, n FROM kinds ORDER BY n");

        for (const QByteArray zone : {QByteArray(), QByteArray("Asia/Shanghai"), QByteArray("America/New_York")}) {
            const TZone inZone(zone);
            // QtSql's values
            QSqlQuery plain(db.Link().Handle());
            plain.setForwardOnly(true);
            plain.setNumericalPrecisionPolicy(QSql::HighPrecision);
            QVERIFY(plain.exec(select));
            QList<QVariant> want;
            while (plain.next())
                want << plain.value(0);
            QCOMPARE(want.size(), rows.size());

            // the rows after the first, from the server's texts
            QSqlQuery q(db.Link().Handle());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            QVERIFY(q.exec(select));
            QVERIFY(q.next());
            std::string scratch;
            QList<std::string> got;
            QList<qint64> order;
            QSqlError error;
            const TPgRead read = PgReadRest(
                q, 2, scratch,
                [&] {
                    const char* p = scratch.data();
                    QZRows::SkipValue(p);
                    got << std::string(static_cast<const char*>(scratch.data()), p);
                    order << QZRows::GetValue(p).toLongLong();
                },
                &error);
            QCOMPARE(int(read), int(TPgRead::Done));
            q.finish();
            QCOMPARE(got.size(), values.size());
            for (int i = 0; i < got.size(); ++i) {
                QCOMPARE(order[i], qint64(i + 1));
                std::string packed;
                QZRows::PutValue(packed, want[i + 1]);
                const char* ours = got[i].data();
                const char* theirs = packed.data();
                QVERIFY2(got[i] == packed,
                         qPrintable(QStringLiteral("%1 in %2: %3 / %4")
                                        .arg(values[i], zone.isEmpty() ? "the process's zone" : zone,
                                             Text(QZRows::GetValue(ours)), Text(QZRows::GetValue(theirs)))));
            }
        }
    }

    // An hour the local zone skips: the data set keeps the stored time,
    // read as it stands, with values (the statement's first run, prepared
    // with it, and a later one) and behind a savepoint that travels with it.
    void skippedHourKeptAsStored_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("as it stands") << "n > 0" << QVariantList{} << 1 << false;
        QTest::newRow("with values") << "n > ?" << QVariantList{0} << 2 << false;
        QTest::newRow("behind a savepoint") << "n > ?" << QVariantList{0} << 2 << true;
    }
    void skippedHourKeptAsStored()
    {
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        QFETCH(int, runs);
        QFETCH(bool, inTransaction);
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE moments (n INTEGER, v TIMESTAMP(0))"));
        db.Exec(QStringLiteral("INSERT INTO moments VALUES (1, '2024-03-09 02:30:00'), (2, '2024-03-10 02:30:00')"));
        const TZone inZone("America/New_York");
        std::optional<TQZTransaction> outer, inner;
        if (inTransaction) {
            outer.emplace(db.Link());
            inner.emplace(db.Link());
        }
        for (int run = 0; run < runs; ++run) {
            TQZDataSet ds;
            ds.SetSQL(QStringLiteral("SELECT v FROM moments WHERE %1 ORDER BY n").arg(where));
            ds.SetParams(params);
            ds.Open();
            QCOMPARE(ds.RecordCount(), 2);
            const QDateTime kept = ds.RowValue(1, 0).toDateTime();
            QCOMPARE(kept.date(), QDate(2024, 3, 10));
            QCOMPARE(kept.time(), QTime(2, 30));
        }
    }

    // A byte value read in binary pieces: a null value (as older databases
    // hold) and a missing row are nothing stored, an empty value is found
    // and empty, and bytes come back as stored.
    void bytesReadAsStored_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("null") << "N" << false << QByteArray();
        QTest::newRow("no row") << "X" << false << QByteArray();
        QTest::newRow("empty") << "E" << true << QByteArray();
        QTest::newRow("bytes") << "B" << true << QByteArray("\x00\xff\\'a", 5);
    }
    void bytesReadAsStored()
    {
        QFETCH(QString, id);
        QFETCH(bool, found);
        QFETCH(QByteArray, bytes);
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE bodies (id VARCHAR(4), body BYTEA)"));
        db.Exec(QStringLiteral("INSERT INTO bodies VALUES ('N', NULL), ('E', ''::bytea), ('B', '\\x00ff5c2761'::bytea)"));
        QByteArray read("left over");
        bool wasFound = !found;
        QSqlError error;
        QVERIFY2(PgReadBytes(db.Link().Handle(), QStringLiteral("SELECT body FROM bodies WHERE id = ?"), {id}, &read,
                             &wasFound, &error),
                 qPrintable(error.text()));
        QCOMPARE(wasFound, found);
        QCOMPARE(read, bytes);
    }

    // Reads the link does not take over are left whole to QtSql; a row the
    // server fails is reported with its error, and the link is usable after it.
    void readsLeftToQtSqlAndFailures()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE numbers (n INTEGER)"));
        db.Exec(QStringLiteral("INSERT INTO numbers VALUES (1), (2), (3)"));
        const QString select = QStringLiteral("SELECT n FROM numbers ORDER BY n");
        std::string scratch;
        int taken = 0;
        const auto take = [&] { ++taken; };
        QSqlError error;
        {
            // a scrollable read holds its rows in QtSql
            QSqlQuery q(db.Link().Handle());
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            QVERIFY(q.exec(select) && q.next());
            QCOMPARE(int(PgReadRest(q, 1, scratch, take, &error)), int(TPgRead::NotHere));
            // numbers read as whole numbers, a read of another width, a read not begun
            QSqlQuery low(db.Link().Handle());
            low.setForwardOnly(true);
            low.setNumericalPrecisionPolicy(QSql::LowPrecisionInt64);
            QVERIFY(low.exec(select) && low.next());
            QCOMPARE(int(PgReadRest(low, 1, scratch, take, &error)), int(TPgRead::NotHere));
            QVERIFY(low.next());
            QCOMPARE(low.value(0).toInt(), 2);
            low.finish();
            QSqlQuery wide(db.Link().Handle());
            wide.setForwardOnly(true);
            QVERIFY(wide.exec(select) && wide.next());
            QCOMPARE(int(PgReadRest(wide, 2, scratch, take, &error)), int(TPgRead::NotHere));
            wide.finish();
            QSqlQuery fresh(db.Link().Handle());
            fresh.setForwardOnly(true);
            QVERIFY(fresh.exec(select));
            QCOMPARE(int(PgReadRest(fresh, 1, scratch, take, &error)), int(TPgRead::NotHere));
            QVERIFY(fresh.next());
            QCOMPARE(fresh.value(0).toInt(), 1);
            fresh.finish();
            QCOMPARE(taken, 0);
        }
        QSqlQuery q(db.Link().Handle());
        q.setForwardOnly(true);
        // (rows made as they are sent, so the server fails the third after sending two)
        QVERIFY(q.exec(QStringLiteral("SELECT CASE WHEN n > 2 THEN 1 / (n - n) ELSE n END FROM generate_series(1, 3) AS s(n)")));
        QVERIFY(q.next());
        QCOMPARE(int(PgReadRest(q, 1, scratch, take, &error)), int(TPgRead::Failed));
        QCOMPARE(taken, 1);
        QCOMPARE(error.nativeErrorCode(), QStringLiteral("22012")); // division by zero
        q.finish();
        QSqlQuery after(db.Link().Handle());
        QVERIFY(after.exec(QStringLiteral("SELECT count(*) FROM numbers")) && after.next());
        QCOMPARE(after.value(0).toInt(), 3);
    }
};

QTEST_MAIN(TestPgLink)
#include "tst_pglink.moc"
