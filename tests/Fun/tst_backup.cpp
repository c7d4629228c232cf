// QZ_DB_TEST: backup of the program's database to the workstation's backup
// folder and its restore, with real files (and pg_dump/pg_restore on PostgreSQL).
#include "QZClock.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kBackupQuestion =
    QStringLiteral("必须在没有其他人员运行本软件的情况下，才能进行数据库备份，是否继续 ?");
const QString kRestoreQuestion =
    QStringLiteral("必须在没有其他人员运行本软件的情况下，才能进行数据库恢复，是否继续 ?");
const QString kBackupError = QStringLiteral(
    "数据库备份过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.磁盘空间不够。");
const QString kRestoreFileError = QStringLiteral(
    "数据库恢复过程发生错误,发生错误的原因可能是：\r\n1.有其他人员运行本软件。\r\n2.用于恢复数据库的文件是错误的。");

const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 30, 12));

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TQZTestDb> m_db;
    QString m_folder;
    QString m_chosenFile;
    int m_endings = 0;

    int Rows()
    {
        QSqlQuery q(m_db->Link().Handle());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE")) && q.next() ? q.value(0).toInt() : -1;
    }
    void Exec(const QString& sql) { m_db->Exec(sql); }
    QString ExpectedFile() const
    {
        return m_folder + QLatin1Char('/') + BackupFileName(SessionCompanyName, kNow);
    }
    QStringList FolderFiles() const { return QDir(m_folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    // Backs up with the stored folder confirmed; the texts shown.
    QStringList Backup(bool expectOk)
    {
        TScopedMessageRecorder rec;
        [&] { QCOMPARE(BackupDatabase(m_db->Link()), expectOk); }();
        return rec.Recorder.Texts();
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        TSettingsStore::SetFileOverride(m_dir->filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_folder = m_dir->filePath(QStringLiteral("备份"));
        QVERIFY(QDir().mkpath(m_folder));
        WriteRegString(kRegBackupPath, m_folder);
        SetLocalClock([] { return kNow; });
        SetDirectoryChooser([](const QString&) { return QString(); });
        SetBackupFileChooser([this](const QString&) { return m_chosenFile; });
        SetEndProgram([this] { ++m_endings; });
        m_endings = 0;
        SessionCompanyName = QStringLiteral("甲'乙/丙");
        m_db = std::make_unique<TQZTestDb>();
        {
            TScopedMessageRecorder rec;
            QVERIFY(CreateTables(m_db->Link()));
        }
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('一室')"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('两室')"));
    }
    void cleanup()
    {
        m_db.reset();
        SetLocalClock(nullptr);
        SetDirectoryChooser(nullptr);
        SetBackupFileChooser(nullptr);
        SetEndProgram(nullptr);
        TSettingsStore::SetFileOverride(QString());
        m_dir.reset();
    }

    void fileNameOfABackup_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "甲" << "甲房产销售网络版2024-05-06 14.30备份文件";
        QTest::newRow("quote stays") << "O'Neil" << "O'Neil房产销售网络版2024-05-06 14.30备份文件";
        QTest::newRow("separators and wildcards") << "a/b\\c:d*e?f\"g<h>i|j"
                                                  << "a_b_c_d_e_f_g_h_i_j房产销售网络版2024-05-06 14.30备份文件";
        QTest::newRow("control character") << "甲\t乙" << "甲_乙房产销售网络版2024-05-06 14.30备份文件";
    }
    void fileNameOfABackup()
    {
        QFETCH(QString, company);
        QFETCH(QString, name);
        QCOMPARE(BackupFileName(company, kNow), name);
    }

    void backupAndRestoreRoundTrip()
    {
        // an older file of the same name is replaced
        const QString file = ExpectedFile();
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older content");
        }
        const QStringList texts = Backup(true);
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0), kBackupQuestion);
        QVERIFY(texts.at(1).contains(m_folder)); // the stored folder offered for confirmation
        QCOMPARE(QDir::cleanPath(texts.at(2).mid(QStringLiteral("数据库成功备份到：").size())), QDir::cleanPath(file));
        QVERIFY(texts.at(2).startsWith(QStringLiteral("数据库成功备份到：")));
        QCOMPARE(FolderFiles(), QStringList{QFileInfo(file).fileName()}); // no temporary left behind
        QVERIFY(QFileInfo(file).size() > 100);

        // changes after the backup are undone by the restore
        Exec(QStringLiteral("DELETE FROM QZ_ROOM_FORMAT_TABLE"));
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('新的')"));
        m_chosenFile = file;
        {
            TScopedMessageRecorder rec;
            QVERIFY(RestoreDatabase(m_db->Link()));
            QCOMPARE(rec.Recorder.Texts(),
                     QStringList({kRestoreQuestion,
                                  QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，是否用文件：\"")
                                      + file + QStringLiteral("\" 恢复数据库 ?"),
                                  QStringLiteral("数据库成功恢复")}));
        }
        QCOMPARE(m_endings, 0);
        QVERIFY(m_db->Link().Connected());
        QVERIFY(!m_db->Link().OnMaintenance());
        QCOMPARE(Rows(), 2);
        QSqlQuery q(m_db->Link().Handle());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_FORMAT_TABLE WHERE ROOM_FORMAT = '新的'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        q.finish();
        // the restored database works as before: keys and seed rows are there
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT) VALUES ('一室')")));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE")) && q.next());
        QCOMPARE(q.value(0).toInt(), 29);
        if (m_db->Link().Backend() == TBackend::SQLite) {
            const QFileInfo db(m_db->Params().Server);
            QCOMPARE(QDir(db.absolutePath()).entryList({db.fileName() + QStringLiteral(".*")}, QDir::Files),
                     QStringList());
        }
    }

    void failedBackupKeepsTheOlderFile()
    {
        // a folder of the backup's name cannot be replaced: the backup fails
        const QString file = ExpectedFile();
        QVERIFY(QDir().mkpath(file + QStringLiteral("/inner")));
        const QStringList texts = Backup(false);
        QCOMPARE(texts.last(), kBackupError);
        QCOMPARE(FolderFiles(), QStringList{QFileInfo(file).fileName()});
        QVERIFY(QFileInfo(file + QStringLiteral("/inner")).isDir());
    }

    void backupNeedsAFolder()
    {
        WriteRegString(kRegBackupPath, QString());
        TScopedMessageRecorder rec;
        QVERIFY(!BackupDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts(),
                 QStringList({kBackupQuestion, QStringLiteral("没有指定保存备份文件的位置,不能备份数据")}));
        QVERIFY(FolderFiles().isEmpty());
    }

    void answeringNoDoesNothing()
    {
        TScopedMessageRecorder rec;
        rec.Recorder.Answers = {false};
        QVERIFY(!BackupDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts(), QStringList{kBackupQuestion});
        QVERIFY(FolderFiles().isEmpty());

        rec.Recorder.Clear();
        rec.Recorder.Answers = {true, false};
        m_chosenFile = m_dir->filePath(QStringLiteral("whatever"));
        QVERIFY(!RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Shown.size(), 2);

        rec.Recorder.Clear();
        m_chosenFile.clear(); // the open-file dialog cancelled
        QVERIFY(!RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts(), QStringList{kRestoreQuestion});
        QCOMPARE(Rows(), 2);
        QVERIFY(m_db->Link().Connected());
    }

    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("otherDatabase");
        QTest::newRow("text file") << QByteArray("not a backup at all\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("truncated header") << QByteArray("SQLite format 3", 15) << false;
        QTest::newRow("database of another program") << QByteArray() << true;
    }
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, otherDatabase);
        m_chosenFile = m_dir->filePath(QStringLiteral("candidate"));
        if (otherDatabase) {
            // a real backup of a database that holds only one of our tables
            TConnectionParams p = TQZTestDb::FreshParams();
            if (p.Backend == TBackend::SQLite)
                p.Server = m_chosenFile;
            else
                QVERIFY(TQZDatabase::CreateDatabase(p));
            auto drop = qScopeGuard([&] {
                if (p.Backend == TBackend::PostgreSQL)
                    TQZDatabase::DropDatabase(p);
            });
            {
                TQZDatabase other(QStringLiteral("QZOtherProgram"));
                QVERIFY(other.Open(p, true));
                QSqlQuery q(other.Handle());
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE SYS_ID_TABLE (NAME_ID VARCHAR(40))")));
            }
            if (p.Backend == TBackend::PostgreSQL) {
                QProcess dump;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("PGPASSWORD"), p.Password);
                dump.setProcessEnvironment(env);
                dump.start(QStringLiteral("pg_dump"),
                           {QStringLiteral("-Fc"), QStringLiteral("-h"), p.Host(), QStringLiteral("-p"),
                            QString::number(p.Port()), QStringLiteral("-U"), p.UserName, QStringLiteral("-f"),
                            m_chosenFile, p.DatabaseName});
                QVERIFY(dump.waitForFinished(60000));
                QCOMPARE(dump.exitCode(), 0);
            }
        } else {
            QFile f(m_chosenFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = [&] {
            QFile f(m_chosenFile);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TScopedMessageRecorder rec;
        QVERIFY(!RestoreDatabase(m_db->Link()));
        QCOMPARE(rec.Recorder.Texts().size(), 3);
        QCOMPARE(rec.Recorder.LastText(), kRestoreFileError);
        QCOMPARE(int(rec.Recorder.Shown.last().kind), int(TMsgKind::Error));
        // the database is as it was and still in use
        QCOMPARE(m_endings, 0);
        QVERIFY(m_db->Link().Connected());
        QVERIFY(!m_db->Link().OnMaintenance());
        QCOMPARE(Rows(), 2);
        // the chosen file is not changed, and nothing is left beside the database
        QFile f(m_chosenFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        if (m_db->Link().Backend() == TBackend::SQLite) {
            const QFileInfo db(m_db->Params().Server);
            QCOMPARE(QDir(db.absolutePath()).entryList({db.fileName() + QStringLiteral(".*")}, QDir::Files),
                     QStringList());
        }
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
