// QZ_DB_TEST: the real start-up sequence with injected settings, a scripted
// connection dialog and a short splash.
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QZClock.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZStartupUnit.h"
#include "QZDataBaseUnit.h"
#include "QZTestDb.h"
#include "QZTestOlderSchema.h"
#include "QZTestServer.h"
#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "QZEditUnit.h"
#include "QZMainUnit.h"
#include "QZPasswordUnit.h"
#include <QAction>
#include <QSqlQuery>
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "SetAutoIDFormUnit.h"
#include "SetServerLinkFormUnit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Drives whole program starts through TQZProgram::Run with nobody at the screen: a modal runner
// answers the dialogs and a recorder catches the messages. Before a test, init points the settings
// and the data folder at a new temporary directory; afterwards cleanup takes back the hooks and
// drops the server database. Several tests start the program once to build a database and again to
// examine the case, keeping the earlier program in an inner block so that it is gone by then. The
// hooks and session values are shared by the whole process, so what one start leaves there is
// visible to the next.
class TestStartup : public QObject {
    Q_OBJECT
private:
    // Replaced by init for each test and data row; the directory it held before is deleted with
    // its contents when the pointer is reassigned.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept in the order in which the dialogs were run. A test that sets its own runner must append
    // the names itself if it wants to check them.
    QStringList m_dialogs; // object names of the dialogs run
    // The result for a dialog that Answer has no branch for, such as the server settings; Rejected
    // stands for Cancel.
    int m_answer = QDialog::Rejected;

    // An empty driver is left out, but for the server null and empty differ: Settings("PSQL",
    // QString()) stores no server name at all, while an empty non-null string would be stored as a
    // value.
    void Settings(const QString& driver, const QString& server)
    {
        TSettingsStore store;
        if (!driver.isEmpty())
            store.Write(kRegDriver, driver);
        if (!server.isNull())
            store.Write(kRegServerName, server);
    }

    // The user at the dialogs of the start-up: enrols, logs on, confirms.
    int Answer(QDialog& d)
    {
        // Noted before the answer is worked out, so a dialog that ends rejected is still in the
        // list.
        m_dialogs << d.objectName();
        if (auto* enrol = qobject_cast<TEnrolForm*>(&d)) {
            enrol->Edit_CompanyName->setText(QStringLiteral("晴川置业"));
            enrol->Edit_Phone->setText(QStringLiteral("027-88888888"));
            enrol->Edit_Address->setText(QStringLiteral("武汉"));
            enrol->Edit_UserID->setText(QStringLiteral("ADM"));
            enrol->Edit_UserName->setText(QStringLiteral("管理员"));
            enrol->Edit_Password->setText(QStringLiteral("pw"));
            enrol->Edit_Password2->setText(QStringLiteral("pw"));
            // The OK handler is called directly, with no click and no event loop. What the caller
            // gets is the result the handler set, so input that the form refuses comes back as not
            // accepted instead of being forced through.
            enrol->Button_OkClick();
            return enrol->result();
        }
        if (auto* logon = qobject_cast<TLogonForm*>(&d)) {
            // The same user and password that the enrolment branch enters, so a start after an
            // enrolled one can log on without further set-up.
            logon->UserIDBox->setEditText(QStringLiteral("ADM"));
            logon->PasswordEdit->setText(QStringLiteral("pw"));
            logon->ButtonOKClick();
            return logon->result();
        }
        if (auto* scheme = qobject_cast<TSetAutoIDForm*>(&d)) {
            // Confirms the numbering scheme as the dialog offers it, with nothing changed.
            scheme->Button_okClick();
            return scheme->result();
        }
        return m_answer;
    }

    // The program's own database on this back-end, made anew by `make`
    // (nothing made when it answers false), with the settings that name it.
    TConnectionParams ProgramDatabase()
    {
        // Nothing is created here: on return neither the SQLite file nor the server database
        // exists, and a test that needs one has to make it or let the program do so.
        TConnectionParams p;
        if (TQZTestDb::Backend() == TBackend::SQLite) {
            p.Server = DefaultSQLiteFile();
            // The data folder lies in a fresh temporary directory, so its path may not exist yet,
            // and SQLite does not create missing folders.
            QDir().mkpath(QFileInfo(p.Server).absolutePath());
            QFile::remove(p.Server);
            // Returns before any settings are written, so the program comes to this file by its
            // own defaults.
            return p;
        }
        p = TQZTestDb::FreshParams();
        p.DatabaseName = kPgProgramDataBase;
        // The database has a fixed name, unlike the temporary file, so one left by an interrupted
        // run would otherwise be met by this test.
        TQZDatabase::DropDatabase(p);
        Settings(QStringLiteral("PSQL"), p.Server);
        // Stored in the encoded form that the program reads. connectionFailureSaysWhy overwrites
        // both values after this call, so the order of the two matters there.
        WriteEncodedRegValue(p.UserName, kRegUserKey, kRegUserText);
        WriteEncodedRegValue(p.Password, kRegPasswordKey, kRegPasswordText);
        return p;
    }
    // Fills the program's database with the statements given.
    static bool MakeDatabase(const TConnectionParams& p, const QList<TSchemaStatement>& statements)
    {
        // Only a server needs the database created beforehand; for SQLite, opening the link
        // further down is enough.
        if (p.Backend == TBackend::PostgreSQL && !TQZDatabase::CreateDatabase(p))
            return false;
        TQZDatabase link(QStringLiteral("QZMade"));
        // The source is process-wide and CreateTables takes its statements from it. The lambda
        // holds its own copy of the list, so it does not depend on the caller's argument staying
        // alive.
        SetSchemaStatementSource([statements](const TSqlDialect&) { return statements; });
        TScopedMessageRecorder quiet;
        // The outcome is kept in a variable instead of being returned at once, because the
        // statement source must be reset on failure too. Otherwise the program's next start would
        // build its tables from these statements.
        const bool made = link.Open(p, true) && CreateTables(link);
        SetSchemaStatementSource(nullptr);
        return made;
    }

    TStartupOptions Quick() const
    {
        TStartupOptions o;
        // No waiting on the splash; splashStaysItsTime is the test that sets a time again.
        o.SplashMilliseconds = 0;
        // Run comes back once the start is done instead of staying in the event loop, so a test
        // can look at the main form and trigger its commands.
        o.RunMessageLoop = false;
        return o;
    }

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        // Registered once for the whole run; cleanup leaves it in place, unlike the hooks that are
        // set for each test.
        SetServerLinkDialog(&TSetServerLinkForm::Execute);
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // On Linux Qt derives the data location from this variable, which moves the default SQLite
        // file into the temporary directory and away from the data of whoever runs the tests.
        qputenv("XDG_DATA_HOME", m_dir->path().toLocal8Bit());
        TSettingsStore::SetFileOverride(m_dir->filePath(QStringLiteral("QZSOFTWARE.conf")));
        // Qt Test uses one object for all test functions and data rows, so members keep their
        // values from the test before unless they are reset here.
        m_dialogs.clear();
        m_answer = QDialog::Rejected;
        // The usual answers. A test with other needs sets its own runner over this one, and
        // cleanup removes whichever is in force.
        SetModalRunner([this](QDialog& d) { return Answer(d); });
    }
    void cleanup()
    {
        // Qt Test calls cleanup after a failed or skipped test as well, so the tests need not undo
        // their hooks on every way out.
        SetModalRunner(nullptr);
        SetLocalClock(nullptr);
        SetBackupFileChooser(nullptr);
        SetEndProgram(nullptr);
        TSettingsStore::SetFileOverride(QString());
        // A server database outlives the temporary directory and has to be dropped by name. The
        // test's local program objects are already destroyed here, which matters because
        // PostgreSQL refuses to drop a database that still has connections.
        if (TQZTestDb::Backend() == TBackend::PostgreSQL) {
            TConnectionParams p = TQZTestDb::FreshParams();
            p.DatabaseName = kPgProgramDataBase;
            TQZDatabase::DropDatabase(p);
        }
    }

    void embeddedDefaultEnrolsThenLogsOn()
    {
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("embedded start-up runs on SQLite");
        {
            // First start: the database is made, the first administrator enrols.
            TScopedMessageRecorder rec;
            // Declared after the recorder and therefore destroyed before it, so messages shown
            // while the program closes are still caught.
            TQZProgram program;
            QCOMPARE(program.Run(Quick()), 0);
            // No logon dialog follows the enrolment: the administrator just enrolled becomes the
            // user of the session.
            QCOMPARE(m_dialogs, QStringList({QStringLiteral("EnrolForm"), QStringLiteral("SetAutoIDForm")}));
            QCOMPARE(rec.Recorder.Texts(),
                     QStringList{QStringLiteral("您的用户名称是：管理员\n\r用户编号是：ADM")});
            QVERIFY(program.MainForm() && program.MainForm()->isVisible());
            // The title is the company name from the enrolment, 晴川置业, followed by the fixed
            // 房地产销售管理系统.
            QCOMPARE(program.MainForm()->windowTitle(), QStringLiteral("晴川置业房地产销售管理系统"));
            QVERIFY(QFileInfo::exists(DefaultSQLiteFile()));
            // Shows that the redirection in init took effect and that the file is not in the
            // user's real data folder.
            QVERIFY(DefaultSQLiteFile().startsWith(m_dir->path()));
            QCOMPARE(SessionConnectedServer, DefaultSQLiteFile());
            QCOMPARE(SessionWorkDate, LocalNow().date().toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(SessionUserID, QStringLiteral("ADM"));
            QVERIFY(SessionIsAdmin);
            QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'ADM' "
                                                                "AND ADD_RIGHT = '是' AND CURRENCY_RIGHT = '是'")),
                     29.0);
        }
        // The next start asks for the logon.
        m_dialogs.clear();
        // The first start left ADM in the session globals. Without this reset the check on
        // SessionUserID below would pass even if the logon had set nothing.
        InitSessionValues();
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("LogonForm")});
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QCOMPARE(SessionUserID, QStringLiteral("ADM"));
    }

    void endToEnd()
    {
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("embedded start-up runs on SQLite");
        {
            TScopedMessageRecorder rec;
            TQZProgram first;
            // Makes the database and enrols ADM, so the next start asks for a logon; the clerk is
            // added while this program's connection is still open.
            QCOMPARE(first.Run(Quick()), 0);
            // a clerk without rights
            QVERIFY(ExecSQL(kDataBaseAlias,
                            QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                           "VALUES ('C01', '职员', ?, '否', '有效')"),
                            {HashPassword(QStringLiteral("c"))}));
        }
        // two wrong passwords, then the clerk's own
        int tries = 0;
        SetModalRunner([&](QDialog& d) {
            auto* logon = qobject_cast<TLogonForm*>(&d);
            if (!logon)
                return int(QDialog::Rejected);
            // A refused logon leaves the dialog open, so all the attempts happen in one run of it.
            // The limit on tries ends the loop even if the right password were refused.
            while (logon->result() != QDialog::Accepted && tries < 3) {
                logon->UserIDBox->setEditText(QStringLiteral("职员"));
                // tries is raised before it is compared: it becomes 1 and 2 for the two wrong
                // passwords, and 3 for the clerk's own.
                logon->PasswordEdit->setText(++tries < 3 ? QStringLiteral("wrong") : QStringLiteral("c"));
                logon->ButtonOKClick();
            }
            return logon->result();
        });
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        QCOMPARE(rec.Recorder.Texts(), QStringList(2, QStringLiteral("错误的用户编号或错误的口令")));
        // The clerk typed the name 职员, not the number, yet the session holds the user number that
        // belongs to it.
        QCOMPARE(SessionUserID, QStringLiteral("C01"));
        QVERIFY(!SessionIsAdmin);
        QCOMPARE(program.MainForm()->windowTitle(), QStringLiteral("晴川置业房地产销售管理系统"));
        // a command without the right opens nothing
        program.MainForm()->MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->trigger();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有在程序\"房产和客户资料录入编辑\"中的权限"));
        QVERIFY(program.MainForm()->QZMain()->OpenForms().isEmpty());
        // with the right it opens, once
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                       "SELECT 'C01', COMPOSE_ID, PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE "
                                       "WHERE PROGRAM_NAME = '房产和客户资料录入编辑'")));
        // The right was inserted after the logon and works at once, so it is looked up when the
        // command runs, not remembered from the logon. The second trigger must find the form
        // already open, hence the size of 1.
        program.MainForm()->MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->trigger();
        program.MainForm()->MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->trigger();
        QCOMPARE(program.MainForm()->QZMain()->OpenForms().size(), 1);
        QCOMPARE(program.MainForm()->QZMain()->OpenForms().first().FormName, QStringLiteral("EdificeForm"));

        // a second copy of the program says so and ends without a logon
        tries = 0;
        TScopedMessageRecorder rec2;
        // The object named program is still alive in this scope, and that is the running copy this
        // one has to notice.
        TQZProgram second;
        QVERIFY(second.Run(Quick()) != 0);
        QCOMPARE(rec2.Recorder.Texts(), QStringList{QStringLiteral("程序已经运行")});
        // The runner raises tries only inside a logon dialog, so zero shows that none was run.
        QCOMPARE(tries, 0);
    }

    void existingFileWithoutAllTables_data()
    {
        QTest::addColumn<bool>("someOfOurs"); // false: only another program's table
        QTest::newRow("none of the program's tables: they are made") << false;
        QTest::newRow("some of them: refused, left as it is") << true;
    }
    void existingFileWithoutAllTables()
    {
        QFETCH(bool, someOfOurs);
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("embedded start-up runs on SQLite");
        // The program has not run yet in this test, so nobody has made its data folder.
        QDir().mkpath(QFileInfo(DefaultSQLiteFile()).absolutePath());
        // Counts over a link of its own that closes on return, leaving no connection open while
        // the program starts. Any failure gives -1, which cannot be taken for a count; indexes and
        // views are not counted.
        auto tables = [] {
            TQZDatabase other(QStringLiteral("OTHER"));
            TConnectionParams p;
            p.Server = DefaultSQLiteFile();
            if (!other.Open(p, true))
                return -1;
            QSqlQuery q(other.Handle());
            return q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")) && q.next()
                       ? q.value(0).toInt()
                       : -1;
        };
        {
            // The block closes this link before tables() opens another one under the same name.
            TQZDatabase other(QStringLiteral("OTHER"));
            TConnectionParams p;
            p.Server = DefaultSQLiteFile();
            QVERIFY(other.Open(p, true));
            QSqlQuery q(other.Handle());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (A INTEGER)")));
            // A single table made with the program's own statement is enough to turn a foreign
            // file into a partly filled one.
            if (someOfOurs)
                QVERIFY(q.exec(CreateTableSqlFor(QStringLiteral("SYS_ID_TABLE"), other.Dialect())));
        }
        const int before = tables();
        TScopedMessageRecorder rec;
        TQZProgram program;
        if (!someOfOurs) {
            // the tables are made into the file, its own table kept
            QCOMPARE(program.Run(Quick()), 0);
            QCOMPARE(m_dialogs.first(), QStringLiteral("EnrolForm"));
            QVERIFY(program.MainForm());
            // Table T is the one counted before the start, so the total must be 1 plus the tables
            // of both schema lists. A smaller number would mean that T was lost or a table not
            // made.
            QCOMPARE(tables(), before + int(OriginalSchema().Tables.size() + ExtraSchema().Tables.size()));
            return;
        }
        QVERIFY(program.Run(Quick()) != 0);
        QVERIFY(!program.MainForm());
        QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Error));
        QVERIFY2(rec.Recorder.Texts().first().contains(QDir::toNativeSeparators(DefaultSQLiteFile())),
                 qPrintable(rec.Recorder.Texts().first()));
        // Still T and SYS_ID_TABLE, 2 in all: the refused start added nothing and removed nothing.
        QCOMPARE(tables(), before);
    }

    void cancelledLogonEnds()
    {
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("embedded start-up runs on SQLite");
        {
            TScopedMessageRecorder rec;
            TQZProgram first;
            // With an administrator enrolled, the next start comes to the logon, which is the
            // dialog to be cancelled.
            QCOMPARE(first.Run(Quick()), 0);
        }
        SetModalRunner([this](QDialog& d) {
            m_dialogs << d.objectName();
            return int(QDialog::Rejected);
        });
        TScopedMessageRecorder rec;
        TQZProgram program;
        QVERIFY(program.Run(Quick()) != 0);
        QVERIFY(!program.MainForm());
    }

    void serverWithoutNameAsksAndEndsOnCancel()
    {
        // The null server name leaves that setting out, so the program knows the driver but not
        // where to connect.
        Settings(QStringLiteral("PSQL"), QString());
        TScopedMessageRecorder rec;
        TQZProgram program;
        QVERIFY(program.Run(Quick()) != 0);
        // Two messages in this order: the settings are needed, then, after the dialog is
        // cancelled, the program cannot run.
        QCOMPARE(rec.Recorder.Texts(),
                 QStringList({QStringLiteral("必须设置数据库联结参数"), QStringLiteral("不能打开数据库，程序不能运行")}));
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("SetServerLinkForm")});
        QVERIFY(!program.MainForm());
    }

    // Every failure to reach the program's database says why, in the
    // server's words, under the program's message; the settings dialog
    // follows for the next start.
    void connectionFailureSaysWhy_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        // The reasons are pieces of the English texts of PostgreSQL and its client library, so
        // these rows expect messages in that language.
        QTest::newRow("nothing listening") << "closed port" << "connection refused";
        // The top-level name .invalid is reserved and never resolves, so the row does not depend
        // on the network it runs in.
        QTest::newRow("unknown host") << "unknown host" << "no-such-host.invalid";
        QTest::newRow("wrong password") << "wrong password" << "password authentication failed";
        QTest::newRow("database missing, not made") << "missing" << "does not exist";
        QTest::newRow("a role that may not create databases") << "no createdb" << "permission denied to create database";
    }
    void connectionFailureSaysWhy()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        const QString kFailed = QStringLiteral("不能连接数据库，程序不能运行，请检查数据库连接参数设置是否正确");
        // The closed port and the unknown host need no server and run with either back-end; the
        // other rows are skipped without one.
        const bool server = TQZTestDb::Backend() == TBackend::PostgreSQL;
        if (failure == QLatin1String("closed port")) {
            Settings(QStringLiteral("PSQL"), QStringLiteral("127.0.0.1:1"));
        } else if (failure == QLatin1String("unknown host")) {
            Settings(QStringLiteral("PSQL"), QStringLiteral("no-such-host.invalid:5432"));
        } else if (failure == QLatin1String("missing")) {
            if (!server)
                QSKIP("needs the test server");
            // Leaves the stored address and credentials valid and the database dropped, so its
            // absence is the only thing in the way.
            ProgramDatabase();
        } else {
            if (!server)
                QSKIP("needs the test server");
            TQZTestDb admin;
            const QString role = failure == QLatin1String("wrong password") ? QStringLiteral("qz_password_check")
                                                                               : QStringLiteral("qz_no_createdb");
            QSqlQuery q(admin.Link().Handle());
            // Roles belong to the whole server and cleanup does not drop them, so one from an
            // earlier run may still be there. The role name is put into the text because SQL
            // cannot bind an identifier.
            q.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            QVERIFY(q.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB PASSWORD 'right'").arg(role)));
            // Has to come before the role is stored, since it writes the test server's own
            // credentials into the same settings.
            const TConnectionParams p = ProgramDatabase();
            WriteEncodedRegValue(role, kRegUserKey, kRegUserText);
            WriteEncodedRegValue(QStringLiteral("wrong"), kRegPasswordKey, kRegPasswordText);
            if (failure == QLatin1String("wrong password")) {
                // a server that asks no password of the role cannot show this
                TConnectionParams check = p;
                check.UserName = role;
                check.Password = QStringLiteral("wrong");
                check.DatabaseName = kPgMaintenanceDataBase;
                // Getting an answer with a wrong password means the server lets this role in
                // without checking it. The maintenance database is asked because the program's own
                // does not exist at this point.
                if (TQZDatabase::DatabaseExists(check))
                    QSKIP("the test server does not ask qz_password_check for its password");
            }
        }
        TScopedMessageRecorder rec;
        // Answers the question whether to create the missing database with no; the other rows
        // script no answer.
        if (failure == QLatin1String("missing"))
            rec.Recorder.Answers = {false}; // not to be made
        TQZProgram program;
        QVERIFY(program.Run(Quick()) != 0);
        QVERIFY(StartupFailed);
        QVERIFY(!program.MainForm());
        const QString last = rec.Recorder.LastText();
        // The program's own sentence comes first, then a blank line, then the reason, which is
        // looked for below without regard to case.
        QVERIFY2(last.startsWith(kFailed + QStringLiteral("\r\n\r\n")), qPrintable(last));
        QVERIFY2(last.contains(reason, Qt::CaseInsensitive), qPrintable(last));
        QCOMPARE(int(rec.Recorder.Shown.last().kind), int(TMsgKind::Plain));
        QCOMPARE(m_dialogs.last(), QStringLiteral("SetServerLinkForm")); // the settings, for the next start
        // The number of messages depends on how far the start got. A missing database brings a
        // question before the final failure; if the creation is tried and refused, that error
        // stands between them. With no connection at all there is just the failure.
        if (failure == QLatin1String("no createdb")) {
            // asked whether to make it (it is missing), then why it could not be made
            QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Question));
            QVERIFY(rec.Recorder.Texts().at(1).startsWith(QStringLiteral("数据库连接过程发生错误\r\n\r\n")));
            QVERIFY(rec.Recorder.Texts().at(1).contains(reason));
        } else if (failure == QLatin1String("missing")) {
            QCOMPARE(rec.Recorder.Texts().size(), 2);
            QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Question));
        } else {
            QCOMPARE(rec.Recorder.Texts().size(), 1);
        }
    }

    // The README's own server set-up: the database made for the program by
    // the server's administrator, empty. It is filled with no question.
    void emptyServerDatabaseIsFilledWithoutAQuestion()
    {
        if (TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("a server's database");
        const TConnectionParams p = ProgramDatabase();
        // ProgramDatabase only dropped the old one; this makes it again without tables, as an
        // administrator would.
        QVERIFY(TQZDatabase::CreateDatabase(p));
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        // Only the enrolment message. differentServerDateIsNoticed starts with the database
        // missing and gets a question before it.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("您的用户名称是：管理员\n\r用户编号是：ADM")});
        QCOMPARE(m_dialogs, QStringList({QStringLiteral("EnrolForm"), QStringLiteral("SetAutoIDForm")}));
        QCOMPARE(DatabaseContent(p), TDatabaseContent::Whole);
    }

    // The README's server lines to the letter, on a server of the test's
    // own: the role may reach nothing but the program's database
    // (pg_hba.conf), which the administrator made, empty. The first start
    // fills it on its own connection; a refused credential says which
    // database it was refused for: the program's, never the maintenance one.
    void firstStartWithTheReadmeServerLines()
    {
        if (TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("a server's access rules");
        QString unavailable;
        if (!TQZTestServer::Available(&unavailable))
            QSKIP(qPrintable(unavailable));
        // The line lets one role into one database from the local machine with a password.
        // PostgreSQL refuses a connection that no line matches, so a detour of this role through
        // another database would fail the start.
        TQZTestServer server({QStringLiteral("host qzmintwolddatabase qzsales 127.0.0.1/32 scram-sha-256")});
        QVERIFY2(server.Running(), qPrintable(server.Error()));
        // Owning the database lets the role create tables in it. template0 is the template that
        // allows an encoding other than the server's default.
        QVERIFY2(server.Exec({QStringLiteral("CREATE ROLE qzsales LOGIN PASSWORD 'secret'"),
                              QStringLiteral("CREATE DATABASE qzmintwolddatabase OWNER qzsales ENCODING 'UTF8' "
                                             "TEMPLATE template0")}),
                 qPrintable(server.Error()));
        Settings(QStringLiteral("PSQL"), server.Server());
        {
            // no credential stored: the installation's default one is refused
            TScopedMessageRecorder rec;
            TQZProgram program;
            // Only the driver and the server are stored so far, so this start has to fail; the
            // credentials are written after it for the second one.
            QVERIFY(program.Run(Quick()) != 0);
            const QString last = rec.Recorder.LastText();
            QVERIFY2(last.contains(QStringLiteral("database \"qzmintwolddatabase\"")), qPrintable(last));
            QVERIFY2(!last.contains(QStringLiteral("\"postgres\"")), qPrintable(last));
        }
        WriteEncodedRegValue(QStringLiteral("qzsales"), kRegUserKey, kRegUserText);
        WriteEncodedRegValue(QStringLiteral("secret"), kRegPasswordKey, kRegPasswordText);
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("您的用户名称是：管理员\n\r用户编号是：ADM")});
        // Read back with the superuser's parameters, so the check does not rest on the session of
        // the program under test.
        QCOMPARE(DatabaseContent(server.Superuser(kPgProgramDataBase)), TDatabaseContent::Whole);
    }

    // The program's database as an earlier build made it is brought up at
    // the start, a copy of it written first, and then used.
    void olderDatabaseIsBroughtUpAtTheStart()
    {
        const TConnectionParams p = ProgramDatabase();
        // Made by the older statements in the dialect of the back-end in use; the start below then
        // finds tables that need changing.
        QVERIFY(MakeDatabase(p, OlderDatabaseStatements(TSqlDialect::For(p.Backend))));
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        const QString kUpgraded = QStringLiteral("数据库已经改成本版本的数据表，改变以前的数据库备份在：");
        // The notice of the upgrade comes first, then the enrolment message, as the older database
        // holds no user yet.
        QCOMPARE(rec.Recorder.Texts().size(), 2);
        QVERIFY2(rec.Recorder.Texts().first().startsWith(kUpgraded), qPrintable(rec.Recorder.Texts().first()));
        // The path is whatever follows the fixed sentence, so the message must end with it: any
        // text added behind the path would make isFile fail.
        const QFileInfo copy(rec.Recorder.Texts().first().mid(kUpgraded.size()));
        QVERIFY(copy.isFile());
        // beside the file; a server's into the program's data folder (no backup folder is set)
        QCOMPARE(copy.absolutePath(), QFileInfo(DefaultSQLiteFile()).absolutePath());
        QCOMPARE(m_dialogs.first(), QStringLiteral("EnrolForm"));
        // Twenty Chinese characters have to fit into EDIT_NAME after the upgrade. PostgreSQL
        // enforces declared lengths and SQLite does not, so the insert proves more on the server.
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_ROOM_FORMAT_TABLE (ROOM_FORMAT, EDIT_NAME, EDIT_DATE) "
                                                       "VALUES ('一室', ?, '2024-05-06 00:00:00')"),
                        {QString(20, QChar(u'名'))}));
    }

    // After a restore the session is the restored database's: its company,
    // a user of it logged on, and a workstation number none of its rows holds.
    void restoreRereadsTheSession()
    {
        ProgramDatabase();
        {
            TScopedMessageRecorder rec;
            TQZProgram first;
            // Enrols 晴川置业 and ADM, so the session before the restore differs in company and user
            // from the backup made next.
            QCOMPARE(first.Run(Quick()), 0);
        }
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("江城地产备份"));
        // The backup is built as a separate database with its own company, one user and two
        // workstations. The lambda returns false at the first statement that fails, and the check
        // around it then stops the test.
        QVERIFY(TQZTestDb::MakeBackupFile(file, [](TQZDatabase& other) {
            if (!CreateTables(other))
                return false;
            QSqlQuery q(other.Handle());
            q.prepare(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                     "VALUES ('BOSS', '老板', ?, '是', '有效')"));
            q.addBindValue(HashPassword(QStringLiteral("boss")));
            return q.exec()
                   && q.exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                            "VALUES ('G001', 'G002', '江城地产')"))
                   && q.exec(QStringLiteral("INSERT INTO QZ_COMPUTER_ID_TABLE (COMPUTER_NAME, COMPUTER_ID) VALUES "
                                            "('OTHERPC', 1), ('THIRDPC', 2)"));
        }));
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        // In its own database this workstation holds number 1, which in the backup belongs to
        // OTHERPC, so keeping it after the restore would be a clash.
        QCOMPARE(SessionComputerID, QStringLiteral("1"));
        QCOMPARE(SessionCompanyName, QStringLiteral("晴川置业"));
        SetBackupFileChooser([&](const QString&) { return file; });
        int endings = 0;
        // Counts the calls instead of ending the process, which would take the test run with it.
        SetEndProgram([&] { ++endings; });
        m_dialogs.clear();
        SetModalRunner([this](QDialog& d) {
            m_dialogs << d.objectName();
            auto* logon = qobject_cast<TLogonForm*>(&d);
            if (!logon)
                return int(QDialog::Rejected);
            logon->UserIDBox->setEditText(QStringLiteral("BOSS"));
            logon->PasswordEdit->setText(QStringLiteral("boss"));
            logon->ButtonOKClick();
            return logon->result();
        });
        // trigger returns after the command has finished, so the restore and the logon that
        // follows it are over when the next line runs.
        program.MainForm()->MenuCommand(QStringLiteral("数据恢复"))->trigger();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据库成功恢复"));
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("LogonForm")});
        QCOMPARE(endings, 0);
        QCOMPARE(SessionCompanyName, QStringLiteral("江城地产"));
        QCOMPARE(program.MainForm()->windowTitle(), QStringLiteral("江城地产房地产销售管理系统"));
        QCOMPARE(SessionUserID, QStringLiteral("BOSS"));
        QCOMPARE(SessionUserName, QStringLiteral("老板"));
        // The backup holds 1 for OTHERPC and 2 for THIRDPC, so this workstation gets 3, and the
        // query below finds exactly one row with it.
        QCOMPARE(SessionComputerID, QStringLiteral("3"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_COMPUTER_ID_TABLE WHERE COMPUTER_ID = 3")),
                 QStringLiteral("1"));

        // nobody logs on to the restored database: the program ends
        SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
        // Restores the same file again, this time with the logon refused. The counter goes from 0
        // to 1, and the form is still there because the hook only counted.
        program.MainForm()->MenuCommand(QStringLiteral("数据恢复"))->trigger();
        QCOMPARE(endings, 1);
    }

    void enteredSettingsAreStored()
    {
        // OK on the dialog with a server stores it; the connection then fails
        Settings(QStringLiteral("PSQL"), QString());
        SetModalRunner([this](QDialog& d) {
            m_dialogs << d.objectName();
            // The cast is unchecked and holds because the connection never succeeds here, so
            // neither an enrolment nor a logon can be reached.
            auto& form = static_cast<TSetServerLinkForm&>(d);
            // The name was appended just above, so a size of 1 means the first dialog, which asks
            // for the missing server.
            if (m_dialogs.size() == 1) {
                form.Edit_ServerName->setText(QStringLiteral("127.0.0.1:1"));
                form.Edit_UserName->setText(QStringLiteral("office"));
                form.Edit_Password->setText(QStringLiteral("口令"));
                // QLineEdit emits textEdited only for typing, not for setText, so the signal is
                // sent by hand to let the form see the password as entered by the user.
                emit form.Edit_Password->textEdited(form.Edit_Password->text());
                return int(QDialog::Accepted);
            }
            // the second dialog (after the failed connection) shows no password
            if (!form.Edit_Password->text().isEmpty())
                return int(QDialog::Accepted) + 100;
            return int(QDialog::Rejected);
        });
        TScopedMessageRecorder rec;
        TQZProgram program;
        QVERIFY(program.Run(Quick()) != 0);
        // One dialog for the missing server name, and a second after the connection to the entered
        // address failed.
        QCOMPARE(m_dialogs.size(), 2);
        QCOMPARE(ReadRegString(kRegServerName), QStringLiteral("127.0.0.1:1"));
        QCOMPARE(ReadEncodedRegValue(kRegUserKey, kRegUserText), QStringLiteral("office"));
        QCOMPARE(ReadEncodedRegValue(kRegPasswordKey, kRegPasswordText), QStringLiteral("口令"));
        // Read without decoding, the stored value must differ from the password, so the settings
        // file does not hold it as plain text.
        QVERIFY(ReadRegString(kRegPasswordText) != QStringLiteral("口令"));
    }

    // What a crash of an earlier run left of its viewing copies goes at the start.
    void stalePrivateFolderRemovedAtTheStart()
    {
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("embedded start-up runs on SQLite");
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir->path().toLocal8Bit());
        // Declared before the program and so run after its destruction: the program sees the
        // changed folder for its whole life, and the tests after it do not.
        auto restore = qScopeGuard([&] { qputenv("TMPDIR", before); });
        // A short process is started to get a number that belonged to a real process which is over
        // by the time the program looks.
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        // Has to be read before waitForFinished, because QProcess reports 0 once the process has
        // ended.
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // The number of the ended process is part of the folder name: 4321 would give
        // qzsales-4321-Zx9Yw8.
        const QString stale = m_dir->filePath(QStringLiteral("qzsales-%1-Zx9Yw8").arg(pid));
        QVERIFY(QDir().mkpath(stale));
        TScopedMessageRecorder rec;
        TQZProgram program;
        QCOMPARE(program.Run(Quick()), 0);
        QVERIFY(!QFileInfo::exists(stale));
    }

    void splashStaysItsTime()
    {
        if (TQZTestDb::Backend() != TBackend::SQLite)
            QSKIP("embedded start-up runs on SQLite");
        TScopedMessageRecorder rec;
        TQZProgram program;
        TStartupOptions o = Quick();
        o.SplashMilliseconds = 300;
        QElapsedTimer t;
        t.start();
        QCOMPARE(program.Run(o), 0);
        // Ten milliseconds below the 300 asked for, as a timer may fire slightly early. There is
        // no upper limit, so a slow machine does not fail the test.
        QVERIFY(t.elapsed() >= 290);
    }

    void differentServerDateIsNoticed()
    {
        if (TQZTestDb::Backend() == TBackend::PostgreSQL) {
            // the program's own database on the test server
            const TConnectionParams pg = ProgramDatabase();
            // first start: asked, the database is made; no date notice at that start
            TScopedMessageRecorder rec;
            TQZProgram first;
            QCOMPARE(first.Run(Quick()), 0);
            QCOMPARE(SessionConnectedServer, pg.Server);
            // The question whether to create the database, then the enrolment message. A date
            // notice would make it three.
            QCOMPARE(rec.Recorder.Shown.size(), 2);
            QCOMPARE(int(rec.Recorder.Shown.first().kind), int(TMsgKind::Question));
            QVERIFY(rec.Recorder.LastText().startsWith(QStringLiteral("您的用户名称是：")));
        } else {
            TScopedMessageRecorder rec;
            TQZProgram first;
            QCOMPARE(first.Run(Quick()), 0);
        }
        // Set only after the first start, so the enrolment ran with the real date and the changed
        // clock affects the second start alone.
        SetLocalClock([] { return QDateTime(QDate(2001, 1, 1), QTime(9, 0)); });
        {
            TScopedMessageRecorder rec;
            TQZProgram program;
            QCOMPARE(program.Run(Quick()), 0);
            // The logon as ADM succeeds without a message, so the date notice is the only one.
            QCOMPARE(rec.Recorder.Shown.size(), 1);
            const QString text = rec.Recorder.LastText();
            // The server's date stands first and must equal the session's work date; the date of
            // the local clock follows on its own line.
            QVERIFY(text.startsWith(QStringLiteral("服务器系统日期是：") + SessionWorkDate
                                    + QStringLiteral("\r\n本机系统日期是：2001-01-01\r\n")));
            QVERIFY(text.endsWith(
                QStringLiteral("服务器系统日期与本机系统日期不同，本软件中保存数据的日期以服务器系统日期为依据")));
            QVERIFY(SessionWorkDate != QStringLiteral("2001-01-01")); // stored dates are the server's
        }
    }
};

// Supplies a main function with the application object that the forms need. The moc file is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
