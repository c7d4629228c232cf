// QZ_DB_TEST
// The rows a data set reads are the rows QtSql reads, value for value, the
// first row and the ones after it (on SQLite those are packed straight from
// the statement), and a row that cannot be read fails the open.
#include "QZDataSet.h"
#include "QZTestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <limits>

namespace {

QString BytesType() { return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }
QString RealType()
{
    return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
}

// Whole numbers of any width are one kind (the rows keep them as 64 bits).
QString Kind(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QStringLiteral("whole");
    default: return QString::fromLatin1(v.typeName());
    }
}

} // namespace

class TestSqliteRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    void rowsReadAsQtSqlReadsThem()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE kinds (n INTEGER, i BIGINT, r %1, d NUMERIC(14,2), t VARCHAR(40), m TEXT, b %2)")
                    .arg(RealType(), BytesType()));
        QSqlQuery insert(db.Link().Handle());
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?, ?)")));
        struct TRowValues {
            QVariant I, R, D, T, M, B;
        };
        const QVariant nullText = QVariant(QMetaType::fromType<QString>());
        const QVariant nullBytes = QVariant(QMetaType::fromType<QByteArray>());
        const QList<TRowValues> rows{
            {qint64(1), 1.5, QStringLiteral("120.50"), QStringLiteral("abc"), QStringLiteral("plain"), QByteArray("\x00\x01", 2)},
            {QVariant(QMetaType::fromType<qint64>()), QVariant(QMetaType::fromType<double>()), nullText, nullText, nullText, nullBytes},
            {std::numeric_limits<qint64>::min(), 1e300, QStringLiteral("-0.05"), QString(""), QString(""), QByteArray("")},
            {std::numeric_limits<qint64>::max(), -0.25, QStringLiteral("0"), QStringLiteral("café"), QStringLiteral("é"), QByteArray("bytes")},
            {qint64(-7), 0.1, QStringLiteral("99999999.99"), QStringLiteral("一号房"), QStringLiteral("ASCII 然后 中文"), QByteArray(300, 'x')},
            {qint64(0), 3.0, QStringLiteral("8"), QStringLiteral("tab\tand\nnew line"), QString(4000, QChar(u'长')), QByteArray("\xff\xfe", 2)},
        };
        for (int k = 0; k < rows.size(); ++k) {
            const TRowValues& r = rows[k];
            for (const QVariant& v : {QVariant(k), r.I, r.R, r.D, r.T, r.M, r.B})
                insert.addBindValue(v);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }

        const QString select = QStringLiteral("SELECT * FROM kinds ORDER BY n");
        TQZDataSet ds;
        ds.SetSQL(select);
        ds.Open();
        QSqlQuery plain(db.Link().Handle());
        plain.setForwardOnly(true);
        plain.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(plain.exec(select));
        int row = 0;
        for (; plain.next(); ++row) {
            QVERIFY(row < ds.RecordCount());
            for (int c = 0; c < ds.FieldCount(); ++c) {
                const QVariant want = plain.value(c);
                const QVariant got = ds.RowValue(row, c);
                const QString where = QStringLiteral("row %1, %2").arg(row).arg(ds.Fields(c)->FieldName());
                QVERIFY2(got.isNull() == want.isNull(), qPrintable(where));
                if (want.isNull())
                    continue;
                // Of the kind QtSql reads (a whole number is not read as a double).
                QVERIFY2(Kind(got) == Kind(want), qPrintable(where + QStringLiteral(": ") + got.typeName()));
                if (want.typeId() == QMetaType::QByteArray)
                    QCOMPARE(got.toByteArray(), want.toByteArray());
                else if (want.typeId() == QMetaType::Double)
                    QCOMPARE(got.toDouble(), want.toDouble());
                else
                    QCOMPARE(got.toString(), want.toString());
            }
        }
        QCOMPARE(ds.RecordCount(), row);
        QCOMPARE(row, int(rows.size()));
        // An empty read and a read of one row.
        for (const QString& where : {QStringLiteral("n < 0"), QStringLiteral("n = 3")}) {
            TQZDataSet one;
            one.SetSQL(QStringLiteral("SELECT t FROM kinds WHERE ") + where);
            one.Open();
            QCOMPARE(one.RecordCount(), where == QLatin1String("n < 0") ? 0 : 1);
        }
    }

    // A value that cannot be computed in a later row: the open fails with
    // the database's error and leaves the data set closed.
    void rowThatCannotBeReadFailsTheOpen()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE numbers (n INTEGER)"));
        db.Exec(QStringLiteral("INSERT INTO numbers VALUES (1), (2), (3)"));
        TQZDataSet ds;
        ds.SetSQL(QStringLiteral("SELECT CASE WHEN n > 1 THEN abs(-9223372036854775807 - 1 + (n - n)) ELSE n END AS v "
                                 "FROM numbers ORDER BY n"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Open());
        QVERIFY(!ds.Active());
        QCOMPARE(ds.RecordCount(), 0);
    }
};

QTEST_MAIN(TestSqliteRows)
#include "tst_sqliterows.moc"
