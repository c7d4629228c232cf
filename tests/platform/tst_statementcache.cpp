// QZ_DB_TEST: the statements of a link. Bound values arrive exactly as they
// were bound, on SQLite and on the server; on the server a repeated text is
// one round trip (counted in the server's statement log), a statement whose
// table changed shape runs prepared afresh, a failure inside a transaction
// leaves the statement usable after the rollback, and the session keeps at
// most its capacity. The markers of a text, the table a statement writes,
// and the reads kept for the session until their table is written.
#include "QZConnection.h"
#include "QZDbError.h"
#include "QZSessionRows.h"
#include "QZStatementCache.h"
#include "QZTableChanges.h"
#include "QZTestDb.h"
#include "QZTestStatementLog.h"
#include "QZTransaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QtTest>

class TestStatementCache : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    bool m_counting = false;

    TQZDatabase& Link() { return m_db->Link(); }
    bool Exec(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q(Link().Handle());
        const bool ok = Link().Exec(q, sql, params);
        if (!ok)
            qInfo("%s", qPrintable(q.lastError().text()));
        return ok;
    }
    QVariant Read(const QString& sql, const QVariantList& params)
    {
        QSqlQuery q(Link().Handle());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!Link().Exec(q, sql, params) || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0);
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        if (TQZTestDb::Backend() == TBackend::PostgreSQL)
            m_counting = TQZStatementLog::Install();
    }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        m_db->Exec(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, S VARCHAR(40), B %1, N NUMERIC(12,2))")
                       .arg(Link().Dialect().TypeName(TColumnType::Image)));
    }
    void cleanup() { m_db.reset(); }

    void valuesArriveAsBound_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // as read back, as text
        QTest::newRow("quote") << QVariant(QStringLiteral("O'Neil")) << "S" << "O'Neil";
        QTest::newRow("backslash and quote") << QVariant(QStringLiteral("a\\'b")) << "S" << "a\\'b";
        QTest::newRow("statement in a value") << QVariant(QStringLiteral("x'); DROP TABLE T; --")) << "S"
                                              << "x'); DROP TABLE T; --";
        QTest::newRow("question mark and dollars") << QVariant(QStringLiteral("$1 ? $$")) << "S" << "$1 ? $$";
        QTest::newRow("Chinese") << QVariant(QStringLiteral("晴川花园")) << "S" << "晴川花园";
        QTest::newRow("null text") << QVariant(QString()) << "S" << "<null>";
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01'\\\xff", 5)) << "B" << "0001275cff";
        QTest::newRow("decimal text") << QVariant(QStringLiteral("1234.50")) << "N" << "1234.5";
    }
    void valuesArriveAsBound()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        // twice: the second time through the session's statement
        for (int k = 1; k <= 2; ++k) {
            QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, %1) VALUES (?, ?)").arg(column), {k, value}));
            const QVariant back = Read(QStringLiteral("SELECT %1 FROM T WHERE K = ?").arg(column), {k});
            QString text = back.isNull() ? QStringLiteral("<null>")
                           : column == QLatin1String("B") ? QString::fromLatin1(back.toByteArray().toHex())
                                                          : VariantToText(back, column == QLatin1String("N"));
            QCOMPARE(text, stored);
        }
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM T WHERE K IN (?, ?)"), {1, 2}).toInt(), 2);
    }

    // The server's driver writes a bound text into the statement it sends:
    // a lone surrogate there would take the closing quote with it.
    void loneSurrogateStaysInsideItsValue()
    {
        if (Link().Backend() != TBackend::PostgreSQL)
            QSKIP("SQLite binds the text itself");
        const QString value = QString(QChar(0xD800)) + QStringLiteral("'), (2, 'x");
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (1, ?)"), {value}));
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM T WHERE K > ?"), {0}).toInt(), 1);
        QCOMPARE(Read(QStringLiteral("SELECT S FROM T WHERE K = ?"), {1}).toString(),
                 QString(QChar(0xFFFD)) + QStringLiteral("'), (2, 'x"));
    }

    void repeatedTextIsOneRoundTrip()
    {
        if (!m_counting)
            QSKIP("counted on the server");
        TQZStatementLog first;
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {1, QStringLiteral("a")}));
        // its PREPARE travels with it
        QCOMPARE(first.Statements().size(), 1);
        QVERIFY(first.Statements().first().startsWith(QLatin1String("PREPARE ")));
        QVERIFY(first.Statements().first().contains(QLatin1String("; EXECUTE ")));
        TQZStatementLog again;
        for (int k = 2; k <= 4; ++k)
            QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {k, QStringLiteral("b")}));
        QCOMPARE(again.Statements().size(), 3);
        QVERIFY(again.Statements().first().startsWith(QLatin1String("EXECUTE ")));
        // another session prepares afresh
        Link().Close();
        QVERIFY(Link().Open(m_db->Params()));
        QCOMPARE(Link().PreparedStatements(), 0);
        TQZStatementLog reopened;
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {5, QStringLiteral("c")}));
        QCOMPARE(reopened.Statements().size(), 1);
    }

    // A "SELECT *" prepared before its table gains a column reads the new
    // column; inside a transaction the server's refusal is the caller's.
    void tableChangedShape()
    {
        if (Link().Backend() != TBackend::PostgreSQL)
            QSKIP("SQLite prepares each statement anew");
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {1, QStringLiteral("a")}));
        const QString all = QStringLiteral("SELECT * FROM T WHERE K = ?");
        QSqlQuery q(Link().Handle());
        QVERIFY(Link().Exec(q, all, {1}));
        QCOMPARE(q.record().count(), 4);
        m_db->Exec(QStringLiteral("ALTER TABLE T ADD COLUMN E VARCHAR(4)"));
        QVERIFY(Link().Exec(q, all, {1}));
        QCOMPARE(q.record().count(), 5);
        m_db->Exec(QStringLiteral("ALTER TABLE T ADD COLUMN F VARCHAR(4)"));
        {
            TQZTransaction t(Link());
            QVERIFY(!Link().Exec(q, all, {1}));
            t.Rollback();
        }
        QVERIFY(Link().Exec(q, all, {1}));
        QCOMPARE(q.record().count(), 6);
    }

    void failureInsideATransaction()
    {
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {1, QStringLiteral("a")}));
        {
            TQZTransaction t(Link());
            QVERIFY(!Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {1, QStringLiteral("dup")}));
            t.Rollback();
        }
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)"), {2, QStringLiteral("b")}));
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM T WHERE K > ?"), {0}).toInt(), 2);
    }

    // Parts of a transaction: what each keeps, and on the server the
    // statements sent: a savepoint in the round trip of the statement after
    // it, no release
    // before the COMMIT, nothing for a part that ran nothing.
    void savepointsTravelWithStatements()
    {
        const QString insert = QStringLiteral("INSERT INTO T (K, S) VALUES (?, ?)");
        QVERIFY(Exec(insert, {0, QStringLiteral("prepared before")}));
        TQZStatementLog log;
        {
            TQZTransaction outer(Link());
            QVERIFY(Exec(insert, {1, QStringLiteral("outer")}));
            {
                TQZTransaction nothing(Link());
                nothing.Commit();
            }
            {
                TQZTransaction empty(Link());
                empty.Rollback();
            }
            {
                TQZTransaction kept(Link());
                QVERIFY(Exec(insert, {2, QStringLiteral("kept")}));
                {
                    TQZTransaction undone(Link());
                    QVERIFY(Exec(insert, {3, QStringLiteral("undone")}));
                    undone.Rollback();
                }
                QVERIFY(Exec(insert, {4, QStringLiteral("kept after an inner rollback")}));
                kept.Commit();
            }
            {
                // the same level again, its release of the last part still waiting
                TQZTransaction failed(Link());
                QVERIFY(Exec(insert, {5, QStringLiteral("undone")}));
                QVERIFY(!Exec(insert, {1, QStringLiteral("a key taken")}));
                failed.Rollback();
            }
            QVERIFY(Exec(insert, {6, QStringLiteral("outer after a failed part")}));
            outer.Commit();
        }
        QStringList sent;
        if (m_counting)
            for (const QString& s : log.Statements())
                sent << QString(s).replace(QRegularExpression(QStringLiteral("EXECUTE qz_s\\d+ \\(.*\\)$")),
                                           QStringLiteral("EXECUTE"));
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM T WHERE K IN (?, ?, ?, ?, ?)"), {1, 2, 4, 6, 0}).toInt(), 5);
        QCOMPARE(Read(QStringLiteral("SELECT COUNT(*) FROM T WHERE K IN (?, ?)"), {3, 5}).toInt(), 0);
        if (!m_counting)
            return;
        QCOMPARE(sent, QStringList({"BEGIN", "EXECUTE",               // outer
                                    "SAVEPOINT QZ_SP2; EXECUTE",       // kept
                                    "SAVEPOINT QZ_SP3; EXECUTE",       // undone
                                    "ROLLBACK TO SAVEPOINT QZ_SP3; RELEASE SAVEPOINT QZ_SP3", "EXECUTE",
                                    "RELEASE SAVEPOINT QZ_SP2; SAVEPOINT QZ_SP2; EXECUTE", "EXECUTE", // failed
                                    "ROLLBACK TO SAVEPOINT QZ_SP2; RELEASE SAVEPOINT QZ_SP2", "EXECUTE", "COMMIT"}));
    }

    void sessionKeepsItsCapacity()
    {
        if (Link().Backend() != TBackend::PostgreSQL)
            QSKIP("SQLite keeps no statements");
        const int n = TQZStatementCache::kCapacity + 20;
        for (int i = 0; i < n; ++i)
            QCOMPARE(Read(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
        QVERIFY(Link().PreparedStatements() <= TQZStatementCache::kCapacity);
        // the server holds no more than the session keeps (and the last one given up)
        const int held = Read(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE ?"),
                              {QStringLiteral("qz!_s%")})
                             .toInt();
        QVERIFY2(held <= TQZStatementCache::kCapacity + 1, qPrintable(QString::number(held)));
        // the oldest is prepared again when it comes back
        QCOMPARE(Read(QStringLiteral("SELECT 0 + ?"), {1}).toInt(), 1);
    }

    void serverMarkers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << "A = ? AND B = ?" << "A = $1 AND B = $2" << 2;
        QTest::newRow("in a literal") << "A = '?' AND B = ?" << "A = '?' AND B = $1" << 1;
        QTest::newRow("doubled quote") << "A = 'it''s ?' OR B = ?" << "A = 'it''s ?' OR B = $1" << 1;
        QTest::newRow("quoted name") << "\"A?\" = ?" << "\"A?\" = $1" << 1;
        QTest::newRow("dollar quoted") << "$$ ? $$ || ?" << "$$ ? $$ || $1" << 1;
        QTest::newRow("unterminated literal") << "A = 'x ?" << "A = 'x ?" << 0;
    }
    void serverMarkers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, marked);
        QFETCH(int, count);
        int n = -1;
        QCOMPARE(TQZStatementCache::ServerMarkers(sql, &n), marked);
        QCOMPARE(n, count);
    }

    void writtenTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("insert") << "INSERT INTO SYS_RIGHT_TABLE (A) VALUES (?)" << "SYS_RIGHT_TABLE";
        QTest::newRow("lower case") << "insert into qz_decimal_table (a) values (1)" << "QZ_DECIMAL_TABLE";
        QTest::newRow("insert or replace") << "INSERT OR REPLACE INTO T(A) VALUES (1)" << "T";
        QTest::newRow("update") << "  UPDATE ONLY \"T1\" SET A = 1" << "T1";
        QTest::newRow("delete") << "DELETE FROM S.T2 WHERE A = 1" << "T2";
        QTest::newRow("select") << "SELECT * FROM T" << "";
        QTest::newRow("schema") << "ALTER TABLE T ADD COLUMN C INTEGER" << "*";
        QTest::newRow("write in a CTE") << "WITH X AS (DELETE FROM T RETURNING *) SELECT * FROM X" << "*";
        QTest::newRow("read in a CTE") << "WITH RECURSIVE X(N) AS (SELECT 1) SELECT N FROM X" << "";
    }
    void writtenTables()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(QZTableChanges::WrittenTable(sql), table);
    }

    // A kept read is read again once its table is written, by this link or
    // another workstation's of the program, and after the link opens again.
    void sessionRowsFollowWrites()
    {
        QVERIFY(Exec(QStringLiteral("INSERT INTO T (K, S) VALUES (1, 'a')")));
        const QString sql = QStringLiteral("SELECT S FROM T WHERE K = ?");
        auto read = [&] { return SessionRows(Link(), sql, {1}, {QStringLiteral("T")})->Text(0, 0); };
        QCOMPARE(read(), QStringLiteral("a"));
        // a write the program did not make is not seen
        QSqlQuery raw(Link().Handle());
        QVERIFY(raw.exec(QStringLiteral("UPDATE T SET S = 'raw' WHERE K = 1")));
        QCOMPARE(read(), QStringLiteral("a"));
        QVERIFY(Exec(QStringLiteral("UPDATE T SET S = ? WHERE K = 1"), {QStringLiteral("b")}));
        QCOMPARE(read(), QStringLiteral("b"));
        auto other = m_db->OpenSecondLink(QStringLiteral("other"));
        QSqlQuery q(other->Handle());
        QVERIFY(other->Exec(q, QStringLiteral("UPDATE T SET S = ? WHERE K = 1"), {QStringLiteral("c")}));
        QCOMPARE(read(), QStringLiteral("c"));
        QVERIFY(raw.exec(QStringLiteral("UPDATE T SET S = 'd' WHERE K = 1")));
        Link().Close();
        QVERIFY(Link().Open(m_db->Params()));
        QCOMPARE(read(), QStringLiteral("d"));
        // a failed read keeps nothing
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SessionRows(Link(), QStringLiteral("SELECT NOPE FROM T"), {}, {}));
    }
};

QTEST_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
