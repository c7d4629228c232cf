// Password hashes of the logon.
#include "QZPasswordUnit.h"

#include <QSet>
#include <QtTest>

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void hashesVerify_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("digits") << "123456";
        QTest::newRow("chinese") << "口令一二";
        QTest::newRow("empty") << "";
    }
    void hashesVerify()
    {
        QFETCH(QString, password);
        const QString stored = HashPassword(password);
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(!stored.contains(password) || password.isEmpty());
        QVERIFY(stored.size() <= 200); // fits USE_PASSWORD
        QVERIFY(VerifyPassword(password, stored));
        QVERIFY(!VerifyPassword(password + QLatin1Char('x'), stored));
        // a fresh salt every time
        QVERIFY(HashPassword(password) != stored);
    }
    void rejectsWhatIsNoHash()
    {
        QVERIFY(!VerifyPassword(QStringLiteral("123"), QStringLiteral("123")));
        QVERIFY(!VerifyPassword(QString(), QString()));
        QVERIFY(!VerifyPassword(QStringLiteral("a"), QStringLiteral("pbkdf2-sha256$0$AA==$AA==")));
    }
    void costIsAnInstallationSetting() { QCOMPARE(PasswordHashIterations(), 1000); }
    void initialPasswords()
    {
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString p = RandomInitialPassword();
            QCOMPARE(p.size(), 6);
            seen.insert(p);
        }
        QVERIFY(seen.size() > 45);
    }
};

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
