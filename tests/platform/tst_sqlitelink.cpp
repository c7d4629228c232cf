// QZ_DB_TEST
// The rows a data set reads are the rows QtSql reads, value for value, the
// first row and the ones after it (on SQLite those are packed straight from
// the statement), and a row that cannot be read fails the open. A write the
// link runs (on SQLite straight on its statement) stores what QtSql's own
// binding stores, counts the rows it changed, and a refused one fails with
// QtSql's error and leaves nothing behind.
#include "QZBind.h"
#include "QZDataSet.h"
#include "QZTestDb.h"
#include "QZTransaction.h"

#include <QSqlQuery>
#include <QtTest>

#include <limits>

namespace {

// Checks the program's own database path against plain QtSql on the same connection, with tables
// made anew in each test's TQZTestDb. Reads go through TQZDataSet and are compared cell by cell
// with a QSqlQuery over the same SELECT. Writes go through Link().Exec, which leaves its error and
// row count on the query passed in, and are compared with a twin table filled by BindValues or
// with the error code QtSql gives. The helpers here cover the column types that differ between
// PostgreSQL and the other backend, and the comparing and counting.
QString BytesType() { return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"); }
QString RealType()
{
    return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
}

// Whole numbers of any width are one kind (the rows keep them as 64 bits).
QString Kind(const QVariant& v)
{
    // Only the width and sign of whole numbers are levelled. Other types keep their own names, so
    // a number that comes back as text or as a double still counts as a difference.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QStringLiteral("whole");
    default: return QString::fromLatin1(v.typeName());
    }
}

// Gives -1 when the statement fails or has no row. No COUNT(*) can be -1, so a broken query fails
// the caller's comparison instead of passing as zero rows.
int ScalarCount(TQZTestDb& db, const QString& sql)
{
    QSqlQuery q(db.Link().Handle());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestSqliteLink : public QObject {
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
        // The values of one row without its n, which is the row's index in the list; the insert
        // loop binds them in the order of the table's columns.
        struct TRowValues {
            QVariant I, R, D, T, M, B;
        };
        // Nulls that carry a type, so the driver is told that the missing value is text or bytes.
        const QVariant nullText = QVariant(QMetaType::fromType<QString>());
        const QVariant nullBytes = QVariant(QMetaType::fromType<QByteArray>());
        // An ordinary row comes first and one that is null in all columns but n comes second, so a
        // type taken from the first row meets nulls at once. The others hold the 64-bit limits,
        // empty text and bytes (which must not turn into null), text beyond ASCII, long values,
        // and bytes that are not valid UTF-8.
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
        // The data set is handed no link; it reads the database that db has set up, so db must
        // exist before Open.
        TQZDataSet ds;
        ds.SetSQL(select);
        ds.Open();
        QSqlQuery plain(db.Link().Handle());
        // Both settings must come before exec. HighPrecision keeps NUMERIC values from being
        // rounded to a double where the driver can hand them over as text.
        plain.setForwardOnly(true);
        plain.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(plain.exec(select));
        int row = 0;
        for (; plain.next(); ++row) {
            // Stops before RowValue is asked for a row the data set does not have. Rows it has too
            // many are caught by the RecordCount comparison after the loop.
            QVERIFY(row < ds.RecordCount());
            for (int c = 0; c < ds.FieldCount(); ++c) {
                const QVariant want = plain.value(c);
                const QVariant got = ds.RowValue(row, c);
                const QString where = QStringLiteral("row %1, %2").arg(row).arg(ds.Fields(c)->FieldName());
                // Nullness is compared by itself, since a null and an empty text both convert to
                // an empty string and would look equal further down.
                QVERIFY2(got.isNull() == want.isNull(), qPrintable(where));
                if (want.isNull())
                    continue;
                // Of the kind QtSql reads (a whole number is not read as a double).
                QVERIFY2(Kind(got) == Kind(want), qPrintable(where + QStringLiteral(": ") + got.typeName()));
                // Bytes are compared raw, because turning FF FE into text would lose them. Doubles
                // go through QCOMPARE's tolerant comparison. The rest is compared as text, which
                // also makes an int 1 and a 64-bit 1 equal.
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
        // For n = 1 the ELSE branch gives a plain value. For 2 and 3, abs gets the smallest 64-bit
        // number, whose positive counterpart does not fit, and the database reports an error. The
        // number is written as a subtraction because its digits alone exceed the range, and n - n,
        // which is 0, ties the expression to the row so that it is no constant.
        ds.SetSQL(QStringLiteral("SELECT CASE WHEN n > 1 THEN abs(-9223372036854775807 - 1 + (n - n)) ELSE n END AS v "
                                 "FROM numbers ORDER BY n"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Open());
        QVERIFY(!ds.Active());
        QCOMPARE(ds.RecordCount(), 0);
    }

    void writesStoreWhatQtSqlStores()
    {
        // Two tables of the same shape, one for each way of writing, so any difference between
        // them comes from the binding.
        TQZTestDb db;
        for (const char* table : {"through_link", "through_qt"})
            db.Exec(QStringLiteral("CREATE TABLE %1 (n INTEGER, v VARCHAR(40), w TEXT, i BIGINT, r %2, b %3, d %4)")
                        .arg(QString::fromLatin1(table), RealType(), BytesType(),
                             TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("TIMESTAMP(0)")
                                                                          : QStringLiteral("DATETIME")));
        // Aimed at the conversions: null against empty text and bytes, a lone surrogate that has
        // no valid UTF-8 form, a zero byte, and a date column given a QDateTime, a text, a QDate
        // and a null. The boolean goes in on SQLite only, as PostgreSQL takes none for a BIGINT
        // column.
        const QList<QVariantList> rows{
            {1, QStringLiteral("abc"), QStringLiteral("一号房"), qint64(5), 1.5, QByteArray("\x00\x01", 2),
             QDateTime(QDate(2024, 3, 5), QTime(10, 30))},
            {2, QString(), QString(""), QVariant(), QVariant(), QByteArray(), QVariant()},
            {3, QStringLiteral("café"), QStringLiteral("tab\tline\n\xd800"), std::numeric_limits<qint64>::min(), -0.1,
             QByteArray(""), QStringLiteral("2024-03-06 00:00:00")},
            {4, QStringLiteral("x\xd800y"), QString(300, QChar(u'长')),
             TQZTestDb::Backend() == TBackend::SQLite ? QVariant(true) : QVariant(7), 1e300, QByteArray(500, '\xff'),
             QDate(2024, 1, 2)},
        };
        for (const QVariantList& r : rows) {
            // A new query for each row here, while the QtSql side prepares once and binds again.
            QSqlQuery link(db.Link().Handle());
            QVERIFY2(db.Link().Exec(link, QStringLiteral("INSERT INTO through_link VALUES (?, ?, ?, ?, ?, ?, ?)"), r),
                     qPrintable(link.lastError().text()));
            QCOMPARE(RowsAffected(link), 1);
        }
        // The same values through the one binding QtSql is given elsewhere.
        QSqlQuery plain(db.Link().Handle());
        QVERIFY(plain.prepare(QStringLiteral("INSERT INTO through_qt VALUES (?, ?, ?, ?, ?, ?, ?)")));
        for (const QVariantList& r : rows) {
            BindValues(plain, r);
            QVERIFY2(plain.exec(), qPrintable(plain.lastError().text()));
        }
        // SQLite keeps a type with each value rather than with the column, so typeof shows a 5
        // stored as text where a whole number was meant. This shifts the column numbers in failure
        // messages: column 2 is v on SQLite and w elsewhere.
        const QString select = TQZTestDb::Backend() == TBackend::SQLite
                                   ? QStringLiteral("SELECT n, typeof(v), v, typeof(w), w, typeof(i), i, typeof(r), r, "
                                                    "typeof(b), b, typeof(d), d FROM %1 ORDER BY n")
                                   : QStringLiteral("SELECT n, v, w, i, r, b, d FROM %1 ORDER BY n");
        QSqlQuery a(db.Link().Handle()), b(db.Link().Handle());
        QVERIFY(a.exec(select.arg(QStringLiteral("through_link"))));
        QVERIFY(b.exec(select.arg(QStringLiteral("through_qt"))));
        int read = 0;
        while (a.next()) {
            QVERIFY(b.next());
            for (int c = 0; c < a.record().count(); ++c) {
                const QString where = QStringLiteral("row %1, column %2").arg(read + 1).arg(c);
                // A null QString equals an empty one, so comparing the values alone would not
                // notice one stored in place of the other.
                QVERIFY2(a.value(c).isNull() == b.value(c).isNull(), qPrintable(where));
                QVERIFY2(a.value(c) == b.value(c), qPrintable(where + QStringLiteral(": ") + a.value(c).toString()
                                                               + QStringLiteral(" / ") + b.value(c).toString()));
            }
            ++read;
        }
        QCOMPARE(read, int(rows.size()));
        // The loop ends with the first table's rows; this makes sure the second has none left
        // over.
        QVERIFY(!b.next());
    }

    void writesCountTheRowsTheyChange_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("rows");
        // The table holds n from 1 to 3, so the conditions match no row, row 1, and rows 2 and 3.
        // Matching none is still a successful write, with a count of 0.
        QTest::newRow("none") << "n > 9" << 0;
        QTest::newRow("one") << "n = 1" << 1;
        QTest::newRow("two") << "n >= 2" << 2;
    }
    void writesCountTheRowsTheyChange()
    {
        QFETCH(QString, where);
        QFETCH(int, rows);
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE t (n INTEGER, v VARCHAR(10))"));
        db.Exec(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
        QSqlQuery q(db.Link().Handle());
        QVERIFY(db.Link().Exec(q, QStringLiteral("UPDATE t SET v = ? WHERE ") + where, {QStringLiteral("z")}));
        QCOMPARE(RowsAffected(q), rows);
        // Run again on the same query, with another value.
        QVERIFY(db.Link().Exec(q, QStringLiteral("UPDATE t SET v = ? WHERE ") + where, {QStringLiteral("y")}));
        // The count is that of the last run alone: for "two" it is 2 again, not 4.
        QCOMPARE(RowsAffected(q), rows);
        QCOMPARE(ScalarCount(db, QStringLiteral("SELECT COUNT(*) FROM t WHERE v = 'y'")), rows);
    }

    // A duplicate key refused inside a transaction: QtSql's error, nothing
    // of it stored, and the transaction goes on.
    void refusedWriteFailsWithQtSqlsError()
    {
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE k (id VARCHAR(10) NOT NULL PRIMARY KEY, v VARCHAR(10))"));
        db.Exec(QStringLiteral("INSERT INTO k VALUES ('A', 'stored')"));
        QString qtCode;
        {
            // The reference error comes from QtSql itself, with the same key. Only its code leaves
            // the block; the query is gone before the transaction begins.
            QSqlQuery plain(db.Link().Handle());
            QVERIFY(plain.prepare(QStringLiteral("INSERT INTO k VALUES (?, ?)")));
            BindValues(plain, {QStringLiteral("A"), QStringLiteral("x")});
            QVERIFY(!plain.exec());
            qtCode = plain.lastError().nativeErrorCode();
        }
        QVERIFY(!qtCode.isEmpty());
        if (TQZTestDb::Backend() == TBackend::PostgreSQL)
            return; // a refused statement ends a server transaction's use: covered by the writers' own tests
        TQZTransaction tx(db.Link());
        QSqlQuery q(db.Link().Handle());
        QVERIFY(db.Link().Exec(q, QStringLiteral("INSERT INTO k VALUES (?, ?)"), {QStringLiteral("B"), QStringLiteral("b")}));
        // The same query object runs a good, a refused and again a good statement, so the refusal
        // must leave both it and the transaction usable. Its error is read before the next Exec,
        // which would replace it.
        QVERIFY(!db.Link().Exec(q, QStringLiteral("INSERT INTO k VALUES (?, ?)"), {QStringLiteral("A"), QStringLiteral("dup")}));
        QCOMPARE(q.lastError().nativeErrorCode(), qtCode);
        QVERIFY(db.Link().Exec(q, QStringLiteral("INSERT INTO k VALUES (?, ?)"), {QStringLiteral("C"), QStringLiteral("c")}));
        tx.Commit();
        // The row stored at the start, B and C.
        QCOMPARE(ScalarCount(db, QStringLiteral("SELECT COUNT(*) FROM k")), 3);
        QCOMPARE(ScalarCount(db, QStringLiteral("SELECT COUNT(*) FROM k WHERE v = 'dup'")), 0);
    }

    // A write refused for want of room (the file may grow no further): it
    // fails, and neither it nor a second run of it is stored.
    void writeRefusedForWantOfRoomStoresNothing()
    {
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("the file's size limit is SQLite's");
        TQZTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE big (n INTEGER, b BLOB)"));
        QSqlQuery pages(db.Link().Handle());
        QVERIFY(pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next());
        const int now = pages.value(0).toInt();
        // Leaves room for two more pages. The 10-byte row fits, but the second value is 1,048,576
        // bytes, which would need 16 pages even at SQLite's largest page size of 65,536.
        QVERIFY(pages.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(now + 2)));
        bool stored = true;
        {
            TQZTransaction tx(db.Link());
            QSqlQuery q(db.Link().Handle());
            QVERIFY(db.Link().Exec(q, QStringLiteral("INSERT INTO big VALUES (?, ?)"), {1, QByteArray(10, 'a')}));
            // The result is kept and checked after the block, so a write that wrongly succeeds is
            // still rolled back before the test fails.
            stored = db.Link().Exec(q, QStringLiteral("INSERT INTO big VALUES (?, ?)"), {2, QByteArray(1 << 20, 'b')});
            tx.Rollback();
        }
        QVERIFY(!stored);
        // Zero also covers the small first row, which was accepted but belongs to the same
        // transaction.
        QCOMPARE(ScalarCount(db, QStringLiteral("SELECT COUNT(*) FROM big")), 0);
    }
};

QTEST_MAIN(TestSqliteLink)
#include "tst_sqlitelink.moc"
