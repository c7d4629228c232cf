// QZ_DB_TEST
// Subtree conditions, order and name paths of the project and department
// trees, on a small tree with a broken chain and two loops.
#include "QZDataBaseUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTreeConditionUnit.h"

#include <QtTest>

// Seeds one small region tree, a department chain and a room, then checks the condition builders
// and path lookups against them. Some slots compare the generated SQL text, others run it through
// the shared alias and compare the rows it selects. Qt Test calls initTestCase first and
// cleanupTestCase last, and runs each test slot once per row of its "_data" partner. The seeded
// rows are shared by every slot, so a slot that adds rows has to take them out again.
class TestTreeCondition : public QObject {
    Q_OBJECT
private:
    // Set in initTestCase and held until cleanupTestCase; Region, Dept and conditionTexts_data
    // dereference it without a check.
    std::unique_ptr<TQZTestDb> m_db;

    // The order is spliced in without quotes, so the text "NULL" stores an SQL null. Ids and names
    // go between quotes unescaped and must not contain an apostrophe.
    void Region(const QString& id, const QString& prior, const QString& name, const QString& order)
    {
        m_db->Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID) "
                                  "VALUES ('%1','%2','%3',%4)")
                       .arg(id, prior, name, order));
    }
    void Dept(const QString& id, const QString& prior, const QString& name)
    {
        m_db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                  "VALUES ('%1','%2','%3')")
                       .arg(id, prior, name));
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        // Each level adds three characters to its parent's id, so a node's id is a prefix of every
        // id below it; PRIOR_ID holds the same link explicitly. The rows further down break one or
        // the other on purpose.
        Region("001", "G001", "甲", "1");
        Region("001002", "001", "1号楼", "2");
        Region("001002003", "001002", "一单元", "3");
        Region("001002003012", "001002003", "十二层", "12");
        Region("001003", "001", "2号楼", "3");
        Region("002", "G001", "乙", "1000");
        Region("003", "G001", "丙", "NULL");
        Region("009001", "009", "孤楼", "5");      // its project row is missing
        Region("777001", "778001", "环甲", "1");   // two nodes that point at each other
        Region("778001", "777001", "环乙", "2");
        Region("880", "880", "自指", "4");         // a node that is its own parent
        Region("881", "G002", "错挂", "1");
        // The company is itself a row in the department table, and its parent G002 has no row
        // there.
        Dept("G001", "G002", "晴川公司");
        Dept("001", "G001", "销售部");
        Dept("001001", "001", "一组");
        Dept("001001001", "001001", "甲班");
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD) "
                                  "VALUES ('001002003012','R1','1201','甲1号楼一单元十二层')"));
        // QZ_REGION_TABLE has no G001 row, so the root's name expected in paths must come from
        // elsewhere; the session and the company row hold the same text.
        SessionCompanyName = QStringLiteral("晴川公司");
    }
    void cleanupTestCase() { m_db.reset(); }

    // The tested calls run here, while the rows are built. Expected texts come from the connected
    // database's dialect, so the rows don't depend on one SQL syntax. A non-empty condition starts
    // with a space, so it can directly follow WHERE.
    void conditionTexts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        const TSqlDialect& d = m_db->Link().Dialect();
        // Compares the first n characters with the whole id. For G001 that is three characters
        // against four, which no row can satisfy, hence the count of 0 in
        // subTreeSelectsNodeAndBelowOnly.
        auto sub = [&](const QString& e, int n, const QString& id) {
            return QLatin1Char(' ') + d.Substring(e, QStringLiteral("1"), QString::number(n)) + QStringLiteral(" = '")
                   + id + QLatin1Char('\'');
        };
        // a node's ids as a range its index serves
        auto range = [&](const QString& e, const QString& from, const QString& to) {
            // The bounds are SQL literals, quotes included; the lower one belongs to the range and
            // the upper one does not.
            return QLatin1Char(' ') + d.PrefixRange(e, from, to);
        };
        QTest::newRow("level 0") << SubTreeWhere("001", 0) << QString();
        // Level 2 means six characters; raising the last one turns 001002 into 001003, the first
        // id past the subtree.
        QTest::newRow("level 2") << SubTreeWhere("001002", 2) << range("REGION_RECORD_ID", "'001002'", "'001003'");
        QTest::newRow("prefix") << SubTreeWhere("001", 1, "A") << range("A.REGION_RECORD_ID", "'001'", "'002'");
        QTest::newRow("region by length") << RegionSubTreeWhere("001002") << range("REGION_RECORD_ID", "'001002'", "'001003'");
        // an id of no level's length keeps comparing its level's characters
        QTest::newRow("root G001") << RegionSubTreeWhere("G001") << sub("REGION_RECORD_ID", 3, "G001");
        QTest::newRow("company") << CompanySubTreeWhere("001001", 2, "B") << range("B.COMPANY_ID", "'001001'", "'001002'");
        QTest::newRow("company level 0") << CompanySubTreeWhere("001", 0) << QString();
        // The bound is raised on the plain id, 0'1 to 0'2, and the apostrophe is doubled in both
        // literals.
        QTest::newRow("quote doubled") << SubTreeWhere("0'1", 1) << range("REGION_RECORD_ID", "'0''1'", "'0''2'");
    }
    void conditionTexts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void subTreeSelectsNodeAndBelowOnly()
    {
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_REGION_TABLE WHERE")
                                               + RegionSubTreeWhere("001002")
                                               + QStringLiteral(" ORDER BY REGION_RECORD_ID"));
        QStringList ids;
        // OpenQuery hands back a query already on its first row, so the loop tests isValid before
        // calling next; starting with next would lose that row.
        for (bool row = q->isValid(); row; row = q->next())
            ids << FieldText(*q, 0);
        QCOMPARE(ids, (QStringList{"001002", "001002003", "001002003012"}));
        // the bound prefix selects the same; its "_" is no wildcard
        auto byPrefix = [](const QString& id) {
            const TBoundSQL s = WithCondition(QStringLiteral("SELECT REGION_RECORD_ID FROM QZ_REGION_TABLE"),
                                              QStringLiteral(" WHERE "), RegionPrefixCondition(id));
            auto q = OpenQuery(kDataBaseAlias, s.Sql + QStringLiteral(" ORDER BY REGION_RECORD_ID"), s.Params);
            QStringList found;
            for (bool row = q->isValid(); row; row = q->next())
                found << FieldText(*q, 0);
            return found;
        };
        QCOMPARE(byPrefix(QStringLiteral("001002")), ids);
        // As a LIKE pattern this prefix would match 001, 002 and 003.
        QCOMPARE(byPrefix(QStringLiteral("00_")), QStringList());
        // the root's condition selects nothing
        QCOMPARE(GetSQLString(kDataBaseAlias,
                              QStringLiteral("SELECT COUNT(*) FROM QZ_REGION_TABLE WHERE") + RegionSubTreeWhere("G001")),
                 QStringLiteral("0"));
        // an unsafe prefix never reaches a statement
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SubTreeWhere("001", 1, "A;DROP"));
    }

    // The upper bound of a prefix, its last character raised; one that
    // cannot be raised is dropped.
    void prefixUpperBound_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("bound");
        // Raising goes by code point, not by decimal value: "9" is followed by ":".
        QTest::newRow("digits") << "001009" << "00100:";
        QTest::newRow("a letter") << "R7" << "R8";
        QTest::newRow("tilde") << "A~" << QString::fromUtf8("A\x7f");
        QTest::newRow("CJK") << QString(QChar(0x697C)) << QString(QChar(0x697D));
        // U+D800 to U+DFFF are surrogates, not characters, so the step skips to U+E000.
        QTest::newRow("before the surrogates") << QString(QChar(0xD7FF)) << QString(QChar(0xE000));
        QTest::newRow("beyond the basic plane") << QString::fromUcs4(U"a\U0001F600", 2) << QString::fromUcs4(U"a\U0001F601", 2);
        // U+10FFFF has no successor, so it is dropped and the "a" before it becomes "b".
        QTest::newRow("the last code point") << QString::fromUcs4(U"a\U0010FFFF", 2) << "b";
        // With no character left to raise, the result is empty: there is no upper bound.
        QTest::newRow("nothing above") << QString::fromUcs4(U"\U0010FFFF", 1) << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void prefixUpperBound()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, bound);
        QCOMPARE(PrefixUpperBound(prefix), bound);
    }

    // A key prefix selects exactly the stored texts that begin with it, by
    // code point and case, whatever the database's collation: letters of
    // both cases, characters just past the prefix's last one, CJK and a
    // character beyond the basic plane.
    void keyPrefixSelectsItsKeysOnly()
    {
        // R8 is the excluded upper bound of R7 and r7 differs only in case, while R7~ and the keys
        // with characters far above ASCII must still fall inside the range.
        const QStringList keys{"R7", "R70", "R7Z", "R7~", "R8", "r7", "R6~", "R7\u697C", "R\u697C",
                               QString::fromUcs4(U"R7\U0001F600", 3), "S"};
        for (const QString& k : keys)
            QVERIFY(ExecSQL(kDataBaseAlias,
                            QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE) "
                                           "VALUES ('K', ?, 'X')"),
                            {k}));
        auto select = [](const QString& prefix) {
            // The select has no WHERE of its own, so the connector brings it along with the room
            // filter.
            const TBoundSQL s = WithCondition(QStringLiteral("SELECT PAY_RECORD_ID FROM QZ_ROOM_PAY_MONEY_TABLE"),
                                              QStringLiteral(" WHERE ROOM_RECORD_ID = 'K' AND "),
                                              KeyPrefixCondition(QStringLiteral("PAY_RECORD_ID"), prefix));
            auto q = OpenQuery(kDataBaseAlias, s.Sql, s.Params);
            QStringList found;
            for (bool row = q->isValid(); row; row = q->next())
                found << FieldText(*q, 0);
            // Sorted here, as the database's own order would depend on its collation; the expected
            // list is sorted the same way.
            found.sort();
            return found;
        };
        QStringList r7{"R7", "R70", "R7Z", "R7~", "R7\u697C", QString::fromUcs4(U"R7\U0001F600", 3)};
        r7.sort();
        QCOMPARE(select(QStringLiteral("R7")), r7);
        QCOMPARE(select(QStringLiteral("R7~")), QStringList{"R7~"});
        QCOMPARE(select(QStringLiteral("R\u697C")), QStringList{"R\u697C"});
        QCOMPARE(select(QStringLiteral("S")), QStringList{"S"});
        QCOMPARE(select(QStringLiteral("r")), QStringList{"r7"});
        // Room K marks this slot's rows, so they can be removed without touching others.
        m_db->Exec(QStringLiteral("DELETE FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = 'K'"));
    }

    // An order path joins the order numbers from the top node down, each as three digits, and
    // leaves out the root.
    void paths_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("top");
        // Orders 1, 2, 3 and 12 give 001, 002, 003 and 012; they equal the id only because the
        // seeded orders match its parts.
        QTest::newRow("floor") << "001002003012" << "001002003012" << "甲1号楼一单元十二层" << "甲1号楼一单元十二层"
                               << "001";
        QTest::newRow("project") << "001" << "001" << "甲" << "甲" << "001";
        // 1000 does not fit three digits and comes out as 000, just like the null order below.
        QTest::newRow("order 1000") << "002" << "000" << "乙" << "乙" << "002";
        QTest::newRow("empty order") << "003" << "000" << "丙" << "丙" << "003";
        // The only row where the two names differ: the root has a name but an empty full name.
        QTest::newRow("root") << "G001" << "" << "晴川公司" << "" << "";
        QTest::newRow("unknown") << "404" << "" << "" << "" << "";
        // The climb ends at the missing parent and keeps what it has gathered; without reaching
        // G001 there is no top region.
        QTest::newRow("parent row missing") << "009001" << "005" << "孤楼" << "孤楼" << "";
        // From 777001 (order 1) the climb adds its parent 778001 (order 2) in front, then stops
        // instead of visiting 777001 again.
        QTest::newRow("loop of two") << "777001" << "002001" << "环乙环甲" << "环乙环甲" << "";
        QTest::newRow("own parent") << "880" << "004" << "自指" << "自指" << "";
        QTest::newRow("hung under G002") << "881" << "001" << "错挂" << "错挂" << "";
    }
    void paths()
    {
        QFETCH(QString, id);
        QFETCH(QString, order);
        QFETCH(QString, name);
        QFETCH(QString, fullName);
        QFETCH(QString, top);
        QCOMPARE(GetRegionPriorAndOrder(id), order);
        QCOMPARE(GetRegionPriorAndName(id), name);
        QCOMPARE(GetRegionFullName(id), fullName);
        QCOMPARE(GetTopRegionID(id), top);
        // The combined lookup must agree with the separate ones, broken chains and loops included.
        const TRegionPath path = GetRegionPath(id);
        QCOMPARE(path.Names, name);
        QCOMPARE(path.Orders, order);
    }

    // A department's full name leaves out the company, yet asking for G001 itself returns the
    // company's name, unlike GetRegionFullName.
    void departmentsAndRooms()
    {
        QCOMPARE(GetCompanyFullName("001001001"), QStringLiteral("销售部一组甲班"));
        QCOMPARE(GetCompanyFullName("001"), QStringLiteral("销售部"));
        QCOMPARE(GetCompanyFullName("G001"), QStringLiteral("晴川公司"));
        QCOMPARE(GetCompanyFullName("404"), QString());
        QCOMPARE(GetRoomAddressAndID("R1"), QStringLiteral("甲1号楼一单元十二层1201"));
        QCOMPARE(GetRoomAddressAndID("R404"), QString());
    }

    // An empty type name yields C, the same code as the text types.
    void fieldTypeCodes()
    {
        const QList<QPair<QString, QString>> cases{{"String", "C"}, {"Integer", "N"}, {"Float", "N"},
                                                   {"Date", "D"},   {"Memo", "C"},    {"", "C"}};
        for (const auto& [name, code] : cases)
            QCOMPARE(FieldTypeCode(name), code);
    }
};

// The Q_OBJECT class is declared in a source file, so its moc output has to be included below it.
QTEST_MAIN(TestTreeCondition)
#include "tst_treecondition.moc"
