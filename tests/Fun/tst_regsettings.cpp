// Workstation settings, the encoded pairs, session start values and the small
// workstation routines.
#include "QZMessageService.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTag.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

// Settings written by one test must not reach the next, so init gives each run an empty store in
// m_dir. Several tests put a TScopedMessageRecorder in place first and then check which messages
// it caught.
class TestRegSettings : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString SettingsFile() const { return m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")); }

private slots:
    // Qt Test calls this before each test function and each data row. It also points the store
    // back to m_dir after unreadableStoreIsReported has moved it.
    void init()
    {
        QFile::remove(SettingsFile());
        TSettingsStore::SetFileOverride(SettingsFile());
    }
    void cleanupTestCase() { TSettingsStore::SetFileOverride(QString()); }

    void byteShiftRoundTripsEveryByte()
    {
        // the stored bytes are GBK, as on the office's other workstations
        QVERIFY(QStringEncoder("GBK").isValid());
        // This character must come out as the two bytes B7 BF, which ties the codec to GBK and not
        // merely to one that loads.
        QCOMPARE(QStringEncoder("GBK").encode(QStringLiteral("房")).operator QByteArray(), QByteArray("\xb7\xbf"));
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        for (int k = 1; k <= 8; ++k) {
            const QByteArray enc = EncodeText(k, all);
            // The shift wraps within one byte: value 255 becomes 0 for k = 1 and 7 for k = 8.
            QCOMPARE(quint8(enc.at(255)), quint8((255 + k) % 256));
            QCOMPARE(DecodeText(k, enc), all);
        }
    }

    void encodedPairRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "sa";
        QTest::newRow("chinese") << "数据库口令";
        QTest::newRow("mixed") << "口令 with spaces & 'quotes'";
        QTest::newRow("empty") << "";
    }
    void encodedPairRoundTrips()
    {
        QFETCH(QString, text);
        TScopedMessageRecorder rec;
        WriteEncodedRegValue(text, kRegPasswordKey, kRegPasswordText);
        const QString holder = ReadRegString(kRegPasswordKey);
        // The key holder is 11 characters from 1 to 8, the same range as the shifts tested above.
        QCOMPARE(holder.size(), 11);
        for (QChar c : holder)
            QVERIFY(c >= QLatin1Char('1') && c <= QLatin1Char('8'));
        QCOMPARE(ReadEncodedRegValue(kRegPasswordKey, kRegPasswordText), text);
        if (!text.isEmpty())
            QVERIFY(ReadRegString(kRegPasswordText) != text); // never kept in the clear
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void missingPairGivesInstallationDefault()
    {
        QCOMPARE(ReadEncodedRegValue(kRegUserKey, kRegUserText), QStringLiteral("6914"));
        QCOMPARE(DefaultDbCredential(), QStringLiteral("6914"));
        // a damaged key holder is no key
        WriteRegString(kRegUserKey, QStringLiteral("x1"));
        // The holder x1 has the wrong length and a character outside 1 to 8, so the default comes
        // back as if nothing were stored.
        QCOMPARE(ReadEncodedRegValue(kRegUserKey, kRegUserText), QStringLiteral("6914"));
    }

    void plainValues()
    {
        TScopedMessageRecorder rec;
        QCOMPARE(ReadRegString(QStringLiteral("NoSuchValue")), QString());
        WriteRegString(kRegColor, QStringLiteral("16777215"));
        // The number comes back as text, which lets an empty result mark a value that is no
        // number, such as red below.
        QCOMPARE(ReadRegInteger(kRegColor), QStringLiteral("16777215"));
        WriteRegString2(kRegColor, QStringLiteral("red"));
        QCOMPARE(ReadRegInteger(kRegColor), QString());
        QVERIFY(rec.Recorder.Shown.isEmpty());
        // the store is readable by its owner only
        const QFileInfo info(SettingsFile());
        QVERIFY(info.exists());
        // The mask keeps just the read and write bits of group and others; none may be set, while
        // the owner's bits are ignored.
        QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                       | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void unreadableStoreIsReported()
    {
        TScopedMessageRecorder rec;
        // No folder can be created under /proc, so this store cannot be opened even by root.
        TSettingsStore::SetFileOverride(QStringLiteral("/proc/no-such-dir/QZSOFTWARE.conf"));
        QCOMPARE(ReadRegString(kRegServerName), QString());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("注册表打开错误"));
        QCOMPARE(int(rec.Recorder.Shown.last().kind), int(TMsgKind::Plain));
    }

    void backupFolders()
    {
        TScopedMessageRecorder rec;
        const QString file = m_dir.filePath(QStringLiteral("backup.bak"));
        // Only the folder of the given file has to exist; the test never creates backup.bak. The
        // result is that folder with a closing slash.
        QCOMPARE(ChooseBackupPath(kRegBackupPath, file, false), m_dir.path() + QLatin1Char('/'));
        // a missing folder without asking: refused with the folder named
        QCOMPARE(ChooseBackupPath(kRegBackupPath, QStringLiteral("/no/such/dir/x.bak"), false), QString());
        QVERIFY(rec.Recorder.LastText().startsWith(QStringLiteral("指定保存数据备份文件的路径是:/no/such/dir\n\r")));
        // asked, the user picks another folder, which is stored
        SetDirectoryChooser([&](const QString&) { return m_dir.path(); });
        rec.Recorder.Answers = {true};
        // The prepared answer is yes, and the chooser then supplies m_dir. The result carries a
        // closing slash, the stored value does not.
        QCOMPARE(ChooseBackupPath(kRegBackupPath, QStringLiteral("/no/such/dir/x.bak"), true),
                 m_dir.path() + QLatin1Char('/'));
        QCOMPARE(ReadRegString(kRegBackupPath), m_dir.path());
        // the stored folder is offered; No lets the user choose again, cancel keeps empty
        SetDirectoryChooser([](const QString&) { return QString(); });
        rec.Recorder.Clear();
        rec.Recorder.Answers = {false};
        // Answering No leads to the chooser, whose empty result stands for cancel. The stored
        // folder survives this, as the unasked call below still returns it.
        QCOMPARE(GetBackupPath(kRegBackupPath, true), QString());
        QVERIFY(rec.Recorder.Shown.first().text.startsWith(QStringLiteral("是否备份文件保存到:")));
        rec.Recorder.Clear();
        QCOMPARE(GetBackupPath(kRegBackupPath, false), m_dir.path());
        SetDirectoryChooser(nullptr);
    }

    void sessionStartValues()
    {
        // Values unlike the defaults are put in first, so that the checks prove InitSessionValues
        // overwrites them.
        SessionUserID = QStringLiteral("X");
        SessionIsAdmin = true;
        InitSessionValues();
        QCOMPARE(SessionUserID, QStringLiteral("G001"));
        QVERIFY(!SessionIsAdmin);
        QCOMPARE(SessionLanguage, QStringLiteral("GB"));
        QCOMPARE(SessionChildShowMode, 90);
        QCOMPARE(SessionHelpContext, 2);
        QCOMPARE(SessionHelpFile, QStringLiteral("QZMintwold"));
        QCOMPARE(SessionSqlType, urSql_Server);
        QCOMPARE(SessionFormColor, 0xF1FAFEu);
        QCOMPARE(SessionFocusColor, 0xF8F7C7u);
        QCOMPARE(SessionEditColor, 0xFFFFE6u);
        QCOMPARE(SessionLabelColor, 0xB7FDBEu);
        // The colour number holds blue in its high byte and red in its low one: 0xF1FAFE is red
        // FE, green FA, blue F1.
        QCOMPARE(TColorToQColor(SessionFormColor), QColor(0xFE, 0xFA, 0xF1));
        QCOMPARE(SessionRoomCaptions.SELL_AREA, QStringLiteral("销售面积"));
        QCOMPARE(SessionRoomCaptions.CLIENT_PHONE, QStringLiteral("联系电话"));
        QCOMPARE(SessionRoomCaptions.SELL_EMPLOYEE_NAME, QStringLiteral("销售代表"));
        QVERIFY(SessionWorkDate.isEmpty());
    }

    void hostLookup()
    {
        QCOMPARE(HostNameToAddress(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
        // The .invalid domain is reserved and never resolves, so this exercises the failure path,
        // which gives an empty string.
        QCOMPARE(HostNameToAddress(QStringLiteral("no-such-host.invalid")), QString());
        QCOMPARE(HostNameToAddress(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
        QVERIFY(GetTempDirectory().endsWith(QLatin1Char('/')));
        QVERIFY(IsDirectory(GetTempDirectory()));
    }

    void menuGatesCountWindows()
    {
        QMenuBar bar;
        QMenu* menu = bar.addMenu(QStringLiteral("系统"));
        QAction* a100 = menu->addAction(QStringLiteral("甲"));
        QAction* a200 = menu->addAction(QStringLiteral("乙"));
        QAction* a300 = menu->addAction(QStringLiteral("丙"));
        // The tag decides which entries are gated: 100 and 300 are off while a window is open, 200
        // stays on. The panel button with tag 100 follows the same rule.
        SetQZTag(a100, 100);
        SetQZTag(a200, 200);
        SetQZTag(a300, 300);
        QWidget panel;
        auto* b100 = new QPushButton(&panel);
        SetQZTag(b100, 100);
        int a = 0, b = 0;
        ToggleMainMenuItems(&panel, &bar, false, a, b, false); // first window opens
        QVERIFY(!a100->isEnabled() && !a300->isEnabled() && !b100->isEnabled());
        QVERIFY(a200->isEnabled());
        ToggleMainMenuItems(&panel, &bar, false, a, b, false); // second window
        // Two windows opened and one closed leave one open, so the entries stay off. The next
        // close brings the count to 0 and switches them on again.
        ToggleMainMenuItems(&panel, &bar, true, a, b, false);  // first closes
        QVERIFY(!a100->isEnabled());
        ToggleMainMenuItems(&panel, &bar, true, a, b, false); // last closes
        QVERIFY(a100->isEnabled() && a300->isEnabled() && b100->isEnabled());
        QCOMPARE(a, 0);
    }
};

QTEST_MAIN(TestRegSettings)
#include "tst_regsettings.moc"
