// QZ_DB_TEST: the program-wide switches of SYS_ID_TABLE, the per-user
// switches and the decimal settings.
#include "QZDataBaseUnit.h"
#include "QZIdTableUnit.h"
#include "QZMessageService.h"
#include "QZTestDb.h"

#include <QSqlQuery>
#include <QtTest>

// Saves switches, per-user flags, prompts and decimal settings and reads them back, on a new
// database whose tables CreateTables makes before each data row. The routines under test get no
// link, so they find the open database themselves, while Count and the direct statements use the
// link of m_db. Counting rows by SQL shows that a second save replaced the first. Failed saves are
// reported by message, so a recorder has to be open before them.
class TestIdTable : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // Gives -1 when the statement fails or returns no row, so a broken query cannot pass for a
    // count of zero.
    int Count(const QString& sql)
    {
        QSqlQuery q(m_db->Link().Handle());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        // Ends with init, so messages from creating the tables do not mix with those a test
        // records.
        TScopedMessageRecorder rec;
        QVERIFY(CreateTables(m_db->Link()));
    }
    void cleanup() { m_db.reset(); }

    void switchIsOnOnlyForYes_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("value");
        // The insert column holds a piece of SQL, pasted in as it is, so NULL and '' stay
        // different cases. Nothing at all means that no row is inserted.
        QTest::newRow("no row") << "" << false << "";
        QTest::newRow("yes") << "'是'" << true << "是";
        QTest::newRow("no") << "'否'" << false << "否";
        QTest::newRow("null") << "NULL" << false << "";
        QTest::newRow("empty") << "''" << false << "";
        // The comparison is exact: the space turns the switch off, yet the value comes back with
        // it.
        QTest::newRow("yes with a space") << "'是 '" << false << "是 ";
    }
    void switchIsOnOnlyForYes()
    {
        QFETCH(QString, insert);
        QFETCH(bool, on);
        QFETCH(QString, value);
        if (!insert.isEmpty())
            m_db->Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('收款编号', %1)").arg(insert));
        QCOMPARE(IsAutoID(kIdReceiptNumbers), on);
        QCOMPARE(GetAutoIDValue(kIdReceiptNumbers), value);
        // keys no window writes read as off
        QVERIFY(!IsAutoID(kIdClientNumbers));
        QVERIFY(!IsAutoID(kIdReturnClients));
    }

    void savingKeepsOneRowPerKey()
    {
        TScopedMessageRecorder rec;
        // The quote would end a literal if the value were pasted into the SQL text; it must come
        // back unchanged.
        SaveAutoID(kIdDemandShowName, QStringLiteral("客户'往来"));
        QCOMPARE(GetAutoIDValue2(kIdDemandShowName), QStringLiteral("客户'往来"));
        SaveAutoID(kIdDemandShowName, QStringLiteral("来访\"记录'"));
        SaveAutoID(kIdAccountFormat, QStringLiteral("是"));
        QCOMPARE(GetAutoIDValue(kIdDemandShowName), QStringLiteral("来访\"记录'"));
        // The literal must equal the text behind kIdDemandShowName, or the count is 0. Two saves
        // under that key leave one row.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = 'DEMAND_SHOW_NAME'")), 1);
        QVERIFY(IsAutoID(kIdAccountFormat));
        QVERIFY(rec.Recorder.Shown.isEmpty());
        // a key with a quote is a key like any other
        SaveAutoID(QStringLiteral("键'"), QStringLiteral("是"));
        QVERIFY(IsAutoID(QStringLiteral("键'")));
    }

    void awakeFlagIsPerUser()
    {
        TScopedMessageRecorder rec;
        SaveAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup, QStringLiteral("是"));
        QVERIFY(GetAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup));
        QVERIFY(!GetAwakeFlag(QStringLiteral("U2"), kAwakeAtStartup));
        SaveAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup, QStringLiteral("否"));
        QVERIFY(!GetAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup));
        // The second save for U1 replaced the first, and asking for U2 added nothing.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_AWAKE_TABLE")), 1);
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void payDatePrompt()
    {
        // Starting values that differ from the defaults, so a routine that leaves its arguments
        // alone fails. A user without a row is a success with off and 0 days.
        bool on = true;
        int days = 9;
        QVERIFY(GetPayDatePrompt(QStringLiteral("U1"), on, days));
        QVERIFY(!on);
        QCOMPARE(days, 0);

        TScopedMessageRecorder rec;
        QVERIFY(SavePayDatePrompt(QStringLiteral("U1"), true, 7));
        QVERIFY(GetPayDatePrompt(QStringLiteral("U1"), on, days));
        QVERIFY(on);
        QCOMPARE(days, 7);
        // The days are kept even when the prompt is switched off.
        QVERIFY(SavePayDatePrompt(QStringLiteral("U1"), false, 30));
        QVERIFY(GetPayDatePrompt(QStringLiteral("U1"), on, days));
        QVERIFY(!on);
        QCOMPARE(days, 30);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SYS_PAY_DATE_PROMPT_TABLE")), 1);
        QVERIFY(GetPayDatePrompt(QStringLiteral("U2"), on, days));
        QCOMPARE(days, 0);
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void decimalSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rule");
        QTest::newRow("sale money") << "房产销售管理" << 0 << "四舍五入";
        QTest::newRow("unit price") << "房产销售单价" << 2 << "四舍五入";
        // A missing row and a row without values differ: the first gives 1 decimal and a rule, the
        // second 0 and an empty rule.
        QTest::newRow("no row") << "别的设置" << 1 << "四舍五入";
        QTest::newRow("null decimals") << "空的设置" << 0 << "";
    }
    void decimalSettings()
    {
        QFETCH(QString, name);
        QFETCH(int, decimals);
        QFETCH(QString, rule);
        m_db->Exec(QStringLiteral("INSERT INTO QZ_DECIMAL_TABLE (FORM_NAME) VALUES ('空的设置')"));
        int d = -1;
        QString r = QStringLiteral("x");
        GetDecimalSetting(name, d, r);
        QCOMPARE(d, decimals);
        QCOMPARE(r, rule);
    }

    // With the tables gone, three saves give exactly three messages in the order of the calls.
    // SavePayDatePrompt also returns false.
    void failedSaveIsReportedOnce()
    {
        m_db->Exec(QStringLiteral("DROP TABLE SYS_ID_TABLE"));
        m_db->Exec(QStringLiteral("DROP TABLE SYS_PAY_DATE_PROMPT_TABLE"));
        m_db->Exec(QStringLiteral("DROP TABLE SYS_AWAKE_TABLE"));
        TScopedMessageRecorder rec;
        SaveAutoID(kIdReceiptNumbers, QStringLiteral("是"));
        SaveAwakeFlag(QStringLiteral("U1"), kAwakeAtStartup, QStringLiteral("是"));
        QVERIFY(!SavePayDatePrompt(QStringLiteral("U1"), true, 3));
        QCOMPARE(rec.Recorder.Texts(), QStringList({QStringLiteral("参数保存过程发生错误"),
                                                    QStringLiteral("参数保存过程发生错误"),
                                                    QStringLiteral("设置保存过程发生错误")}));
    }
};

QTEST_MAIN(TestIdTable)
#include "tst_idtable.moc"
