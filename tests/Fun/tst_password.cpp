// Password hashes of the logon.
#include "QZPasswordUnit.h"

#include <QSet>
#include <QtTest>

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. New hashes are checked by round trip, stored ones against fixed
// strings.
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
        // Every string contains the empty string, so the plain-text check is waived for the empty
        // password.
        QVERIFY(!stored.contains(password) || password.isEmpty());
        QVERIFY(stored.size() <= 200); // fits USE_PASSWORD
        QVERIFY(VerifyPassword(password, stored));
        QVERIFY(!VerifyPassword(password + QLatin1Char('x'), stored));
        // a fresh salt every time
        QVERIFY(HashPassword(password) != stored);
    }
    // Hashes stored by the program before its hash routine changed: they must
    // keep their meaning, whatever computes them now.
    void storedHashesStayValid_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::newRow("digits") << "123456"
                                << "pbkdf2-sha256$1000$9PRRnr5i+9X5LyZpW3iPPA==$2m6UaTCZegDP3jpsRTinelIISzPOkCWGFVmqHItPWu8=";
        QTest::newRow("chinese") << "口令一二"
                                 << "pbkdf2-sha256$1000$PBmxvuh1Amv/VT7gBY3x/A==$quU6NtRwx5CrjmmIRDBphiNQ3cJRqp4Ka0H1jjzR5t4=";
        QTest::newRow("empty") << ""
                               << "pbkdf2-sha256$1000$sw6S05nacfZjb6apEBFOsA==$DY3ecucjg4sr93NuQbT+uBXLapfOGv4sjZwEqbffExU=";
        QTest::newRow("quote, blank and dollar") << "a b$c'\""
                                                 << "pbkdf2-sha256$1000$fL+/F2djFsrteyLtvYtKMA==$gJswNvHMu05pHP0QIjAmwHKK5/dt58KA+fJJK1BziiI=";
        QTest::newRow("ten characters") << "0123456789"
                                        << "pbkdf2-sha256$1000$bwqQiFGo0g3exkARq/3JYw==$osPRsUoUhDUBwvDgkWgRr1zRX3+wnonSgAK85uS4uCA=";
        // The count here is 600000 while this run hashes with 1000, so the row passes only if
        // verification takes the count from the stored string.
        QTest::newRow("installation cost") << "pw"
                                           << "pbkdf2-sha256$600000$XvJSgjv4mrIRyfZpbr69jQ==$/4VYc+uZjfiV99lxO8Er8BTrw8KMTbFxo6tj+wnrx+c=";
    }
    void storedHashesStayValid()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QVERIFY(VerifyPassword(password, stored));
        QVERIFY(!VerifyPassword(password + QLatin1Char('1'), stored));
        // one character of the hash changed
        QString tampered = stored;
        // The string ends in the Base64 text of a 32-byte digest: 44 characters, the last one
        // padding. Ten from the end lies well inside it, so the change alters digest bits.
        const qsizetype last = tampered.size() - 10;
        // A becomes B and anything else becomes A, so the character differs whatever stood there.
        tampered[last] = tampered.at(last) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!VerifyPassword(password, tampered));
    }
    void rejectsWhatIsNoHash()
    {
        QVERIFY(!VerifyPassword(QStringLiteral("123"), QStringLiteral("123")));
        QVERIFY(!VerifyPassword(QString(), QString()));
        // All four fields are present, but an iteration count of 0 must be refused.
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
        // Random draws may repeat, so up to four duplicates among the 50 are tolerated.
        QVERIFY(seen.size() > 45);
    }
};

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
