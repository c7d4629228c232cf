// QZ_DB_TEST: lists sorted by a Chinese text column come out in pinyin order
// (陈 李 刘 王 张), on both back-ends and on every connection, with the
// stored values as they were written; which ORDER BY terms take the
// collation, and which statements are left alone.
#include "QZDialect.h"
#include "QZQueryUnit.h"
#include "QZSchemaUnit.h"
#include "QZTestDb.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Moves the data set's own cursor from the first record to the end, so the caller's position is
// lost. An empty result gives an empty list.
QStringList Column(TQZDataSet& q, const QString& name)
{
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName(name).AsString();
    return out;
}

} // namespace

class TestChineseOrder : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // CLIENT_ID and N both hold the position in the list, so ordering by N gives back the order of
    // insertion, which the tests use to compare the stored values. The names are bound as
    // parameters and not written into the statement. The table is created here, so this can be
    // called once per database.
    void Fill(const QStringList& names)
    {
        m_db->Exec(QStringLiteral("CREATE TABLE QZ_T_NAMES (CLIENT_ID VARCHAR(20), CLIENT_NAME VARCHAR(50), N INT)"));
        for (int i = 0; i < names.size(); ++i) {
            QSqlQuery q(m_db->Link().Handle());
            QVERIFY(m_db->Link().Exec(q, QStringLiteral("INSERT INTO QZ_T_NAMES VALUES (?, ?, ?)"),
                                      {QString::number(i), names[i], i}));
        }
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // A new database for each data row lets Fill create the same table again without a clash.
    void init() { m_db = std::make_unique<TQZTestDb>(); }
    void cleanup() { m_db.reset(); }

    void sortedNames_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("listed");
        const QStringList surnames{"王", "刘", "张", "李", "陈"};
        QTest::newRow("surnames") << surnames << " ORDER BY CLIENT_NAME" << QStringList{"陈", "李", "刘", "王", "张"};
        QTest::newRow("descending") << surnames << " ORDER BY CLIENT_NAME DESC"
                                    << QStringList{"张", "王", "刘", "李", "陈"};
        // A.N * 0 is 0 in every row, so the first key ties throughout and the second alone
        // decides. The row thus covers an expression and a qualified name in one list, of which
        // just the name may take the collation.
        QTest::newRow("qualified, second key")
            << surnames << " ORDER BY A.N * 0, A.CLIENT_NAME" << QStringList{"陈", "李", "刘", "王", "张"};
        // Names with the same surname are ordered by the next character: 丽 (li), 三 (san), 伟 (wei).
        // 阿强 comes first because a precedes l and z.
        QTest::newRow("given names") << QStringList{"张三", "张伟", "李四", "张丽", "阿强"} << " ORDER BY CLIENT_NAME"
                                     << QStringList{"阿强", "李四", "张丽", "张三", "张伟"};
        // Digits first, the Chinese by pinyin, then Latin letters (either case
        // before the next letter), alike on both back-ends.
        QTest::newRow("mixed Latin and Chinese")
            << QStringList{"Zed", "李A", "abc", "1号", "阿", "ABC", "李四", "b2"} << " ORDER BY CLIENT_NAME"
            << QStringList{"1号", "阿", "李四", "李A", "abc", "ABC", "b2", "Zed"};
        // Numbers of digits and letters as the collator orders them, whether
        // compared by their code units (one case) or by the collator.
        QTest::newRow("room and client numbers")
            << QStringList{"R00000010", "R00000009", "100", "99", "A1", "AB", "A", "0", "Z9", "b2", "B2", "ab"}
            << " ORDER BY CLIENT_NAME"
            << QStringList{"0", "100", "99", "A", "A1", "ab", "AB", "b2", "B2", "R00000009", "R00000010", "Z9"};
        // A number column keeps its own order.
        QTest::newRow("number column") << surnames << " ORDER BY N DESC" << QStringList{"陈", "李", "张", "刘", "王"};
    }
    void sortedNames()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, order);
        QFETCH(QStringList, listed);
        Fill(stored);
        TQZQuery q;
        // The alias A must stay in the statement, since one of the data rows orders by
        // A.CLIENT_NAME. The ORDER BY is passed in bare; the pinyin order has to be added by the
        // query itself.
        q.SetSQL(QStringLiteral("SELECT A.* FROM QZ_T_NAMES A") + order);
        q.Open();
        QCOMPARE(Column(q, QStringLiteral("CLIENT_NAME")), listed);
        // The stored values are untouched, and read back as written.
        TQZQuery plain;
        plain.SetSQL(QStringLiteral("SELECT * FROM QZ_T_NAMES ORDER BY N"));
        plain.Open();
        QCOMPARE(Column(plain, QStringLiteral("CLIENT_NAME")), stored);
    }

    // Another workstation's connection sorts alike (the collation is the
    // connection's, registered as it opens).
    void secondConnection()
    {
        Fill({"王", "刘", "张", "李", "陈"});
        const std::unique_ptr<TQZDatabase> other = m_db->OpenSecondLink(QStringLiteral("QZ_OTHER"));
        // Checked before the handle is used, as the second connection may fail to open.
        QVERIFY(other);
        QSqlQuery q(other->Handle());
        // Here the collation is written into the statement through the dialect of the second
        // connection, so the query works only if that connection knows the collation too.
        QVERIFY(other->Exec(q, QStringLiteral("SELECT CLIENT_NAME FROM QZ_T_NAMES ORDER BY ")
                                   + other->Dialect().ChineseCollated(QStringLiteral("CLIENT_NAME")),
                            {}));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        QCOMPARE(names, (QStringList{"陈", "李", "刘", "王", "张"}));
    }

    // Which terms take the collation: plain names of text columns only.
    void collatedTerms_data()
    {
        // Braces in the second column mark a term that must be collated. collatedTerms replaces
        // them with the dialect's own wording, so one set of rows serves both back-ends.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("collated");
        QTest::newRow("one name") << "SELECT * FROM T ORDER BY CLIENT_NAME" << "SELECT * FROM T ORDER BY {CLIENT_NAME}";
        // N is not a text column of the catalogue and stays bare. The names are recognised in
        // lower case, and the direction stays outside the collated term.
        QTest::newRow("lower case, direction")
            << "select * from t order by a.client_name desc, N" << "select * from t order by {a.client_name} desc, N";
        // The odd blanks are deliberate: the space before the comma and the one at the end must
        // come through unchanged.
        QTest::newRow("two text keys") << "SELECT * FROM T ORDER BY CLIENT_ID ,CLIENT_NAME "
                                       << "SELECT * FROM T ORDER BY {CLIENT_ID} ,{CLIENT_NAME} ";
        QTest::newRow("expression left alone")
            << "SELECT * FROM T ORDER BY UPPER(CLIENT_NAME), CLIENT_NAME || 'x'"
            << "SELECT * FROM T ORDER BY UPPER(CLIENT_NAME), CLIENT_NAME || 'x'";
        // The last key ends where LIMIT begins; taking the rest of the text as part of the key
        // would make it look like an expression and leave it uncollated.
        QTest::newRow("limit after the keys")
            << "SELECT * FROM T ORDER BY CLIENT_NAME LIMIT 5" << "SELECT * FROM T ORDER BY {CLIENT_NAME} LIMIT 5";
        QTest::newRow("lock after the keys")
            << "SELECT * FROM T ORDER BY CLIENT_NAME FOR UPDATE" << "SELECT * FROM T ORDER BY {CLIENT_NAME} FOR UPDATE";
        // The ORDER BY stands inside brackets and the outer statement has none, so nothing is
        // changed.
        QTest::newRow("inner order left alone")
            << "SELECT * FROM (SELECT * FROM T ORDER BY CLIENT_NAME) X WHERE N = 1"
            << "SELECT * FROM (SELECT * FROM T ORDER BY CLIENT_NAME) X WHERE N = 1";
        QTest::newRow("order by in a literal")
            << "SELECT 'ORDER BY CLIENT_NAME' AS Q FROM T" << "SELECT 'ORDER BY CLIENT_NAME' AS Q FROM T";
        // The name is known as a text column, but here it stands for the result column made from
        // N, so the select list has to be looked at as well as the catalogue.
        QTest::newRow("result alias left alone")
            << "SELECT N AS CLIENT_NAME FROM T ORDER BY CLIENT_NAME" << "SELECT N AS CLIENT_NAME FROM T ORDER BY CLIENT_NAME";
        // The statement is left whole even though the key is a plain text column; the union below
        // is treated the same way.
        QTest::newRow("distinct left alone")
            << "SELECT DISTINCT CLIENT_NAME FROM T ORDER BY CLIENT_NAME"
            << "SELECT DISTINCT CLIENT_NAME FROM T ORDER BY CLIENT_NAME";
        QTest::newRow("union left alone")
            << "SELECT CLIENT_NAME FROM T UNION SELECT CLIENT_NAME FROM U ORDER BY CLIENT_NAME"
            << "SELECT CLIENT_NAME FROM T UNION SELECT CLIENT_NAME FROM U ORDER BY CLIENT_NAME";
        QTest::newRow("no order") << "SELECT * FROM T WHERE CLIENT_NAME = ?" << "SELECT * FROM T WHERE CLIENT_NAME = ?";
    }
    void collatedTerms()
    {
        QFETCH(QString, sql);
        QFETCH(QString, collated);
        // The expected texts depend on these two answers, so a change in the catalogue fails here
        // first and not as a puzzling difference between statements.
        QVERIFY(IsCatalogueTextColumn(QStringLiteral("CLIENT_NAME")));
        QVERIFY(!IsCatalogueTextColumn(QStringLiteral("N")));
        const TSqlDialect& dialect = m_db->Link().Dialect();
        static const QRegularExpression marked(QStringLiteral("\\{([^}]*)\\}"));
        QString expected = collated;
        // Searches again from the start after each replacement, because the new text has another
        // length and the old positions no longer hold. With {CLIENT_ID} ,{CLIENT_NAME} it runs
        // twice. It ends once no braces are left, so the dialect's wording must not contain any.
        for (QRegularExpressionMatch m = marked.match(expected); m.hasMatch(); m = marked.match(expected))
            expected.replace(m.capturedStart(), m.capturedLength(), dialect.ChineseCollated(m.captured(1)));
        // Compares text with text and runs nothing, so the tables T and U need not exist. The
        // column test is handed over as a function, which keeps the dialect apart from the
        // catalogue.
        QCOMPARE(dialect.ChineseOrder(sql, IsCatalogueTextColumn), expected);
    }
};

QTEST_MAIN(TestChineseOrder)
#include "tst_chineseorder.moc"
