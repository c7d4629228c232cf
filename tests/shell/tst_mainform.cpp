// QZ_DB_TEST: the main window on a new database: the workstation number, the
// panels by role, the menu commands with their rights and conditions, one
// window of each kind, the start-up prompts and the shut-down.
#include "MainFormUnit.h"
#include "PlaceholderFormUnit.h"
#include "QZButtonUnit.h"
#include "QZChildMessages.h"
#include "QZDataBaseUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZMainUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "WorkstationNumberUnit.h"

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestMainForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    QTemporaryDir m_dir;
    int m_created = 0;
    QStringList m_modal;

    void AddUser(const QString& id, bool admin)
    {
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                       "VALUES (?, ?, 'x', ?, '有效')"),
                        {id, id, admin ? QStringLiteral("是") : QStringLiteral("否")}));
    }
    void Grant(const QString& user, const QString& program)
    {
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                       "SELECT ?, COMPOSE_ID, PROGRAM_ID, '是' FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ?"),
                        {user, program}));
    }
    void LogOn(const QString& id, bool admin)
    {
        SessionUserID = id;
        SessionUserName = id;
        SessionIsAdmin = admin;
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        AddUser(QStringLiteral("ADM"), true);
        AddUser(QStringLiteral("U1"), false);
        Grant(QStringLiteral("U1"), QStringLiteral("房产和客户资料录入编辑"));
        Grant(QStringLiteral("U1"), QStringLiteral("房产销售销控图表资料"));
        m_created = 0;
        m_modal.clear();
        RegisterFormOpener(QStringLiteral("EdificeForm"), [this](QWidget* owner) {
            ++m_created;
            return new TPlaceholderForm(QStringLiteral("EdificeForm"), QStringLiteral("房产"), owner);
        });
        SetModalRunner([this](QDialog& d) {
            m_modal << d.objectName();
            return int(QDialog::Rejected);
        });
    }
    void cleanup()
    {
        SetModalRunner(nullptr);
        UnregisterFormOpener(QStringLiteral("EdificeForm"));
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    void workstationNumbers()
    {
        {
            TMainForm main;
            QCOMPARE(SessionComputerID, QStringLiteral("1"));
        }
        // the row goes with the window
        QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_COMPUTER_ID_TABLE")), 0.0);
        // a listed workstation keeps its number
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_COMPUTER_ID_TABLE (COMPUTER_NAME, COMPUTER_ID) VALUES (?, 7)"),
                        {GetLocalComputerName()}));
        {
            TMainForm main;
            QCOMPARE(SessionComputerID, QStringLiteral("7"));
        }
        // a new workstation takes the smallest free number; no other row is touched
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM QZ_COMPUTER_ID_TABLE")));
        for (int i : {1, 2, 4})
            QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_COMPUTER_ID_TABLE (COMPUTER_NAME, COMPUTER_ID) VALUES (?, ?)"),
                            {QStringLiteral("PC%1").arg(i), i}));
        {
            TMainForm main;
            QCOMPARE(SessionComputerID, QStringLiteral("3"));
        }
        QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_COMPUTER_ID_TABLE")), 3.0);
        // with 99 numbers in use the workstation is told so
        for (int i = 3; i <= 99; ++i)
            if (i != 4)
                QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_COMPUTER_ID_TABLE (COMPUTER_NAME, COMPUTER_ID) VALUES (?, ?)"),
                                {QStringLiteral("PC%1").arg(i), i}));
        TScopedMessageRecorder rec;
        TMainForm main;
        QCOMPARE(SessionComputerID, QString());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("同时运行本系统的工作站已有99台，不能为本工作站分配编号"));
        QCOMPARE(GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_COMPUTER_ID_TABLE")), 99.0);
    }

    // The sessions of one host (a terminal server) share its number: the
    // first to end leaves it to the others, so that no other host takes it
    // while they run; the host's last session gives it back. A session
    // that died without a word is found out by its host's next one.
    void workstationNumberOfAHostsSessions()
    {
        auto sessionOf = [](const QString& host) {
            TWorkstationSession s = TWorkstationSession::OfThisProcess();
            s.Host = host;
            return s;
        };
        auto numberOf = [](const QString& host) {
            return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COMPUTER_ID FROM QZ_COMPUTER_ID_TABLE "
                                                               "WHERE COMPUTER_NAME = ?"),
                                {host});
        };
        const QString pc1 = GetLocalComputerName();
        const TWorkstationSession a = sessionOf(pc1);
        QCOMPARE(TakeWorkstationNumber(m_db->Link(), a), 1);
        // taken again by the same session (after a restore of a backup that
        // holds its row): the same number, one row
        QCOMPARE(TakeWorkstationNumber(m_db->Link(), a), 1);
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_COMPUTER_SESSION_TABLE "
                                                             "WHERE SESSION_ID = ?"),
                              {a.Key}),
                 QStringLiteral("1"));
        {
            TMainForm b;
            QCOMPARE(SessionComputerID, QStringLiteral("1"));
        }
        QCOMPARE(numberOf(pc1), QStringLiteral("1"));
        // a session on another PC, on a connection of its own
        auto pc2Link = m_db->OpenSecondLink(QStringLiteral("QZPC2"));
        const TWorkstationSession pc2 = sessionOf(QStringLiteral("PC2"));
        QCOMPARE(TakeWorkstationNumber(*pc2Link, pc2), 2);
        GiveBackWorkstationNumber(m_db->Link(), a);
        QCOMPARE(numberOf(pc1), QString());
        QCOMPARE(numberOf(QStringLiteral("PC2")), QStringLiteral("2"));
        QCOMPARE(TakeWorkstationNumber(*pc2Link, sessionOf(QStringLiteral("PC3"))), 1);

        // a session of this host whose process has ended: its row goes with
        // the host's next session, which keeps the host's number
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 gone = ended.processId();
        QVERIFY(ended.waitForFinished());
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_COMPUTER_ID_TABLE (COMPUTER_NAME, COMPUTER_ID) VALUES (?, 7)"),
                        {pc1}));
        QVERIFY(ExecSQL(kDataBaseAlias,
                        QStringLiteral("INSERT INTO QZ_COMPUTER_SESSION_TABLE (COMPUTER_NAME, SESSION_ID, PROCESS_ID) "
                                       "VALUES (?, 'DIED', ?)"),
                        {pc1, gone}));
        {
            TMainForm next;
            QCOMPARE(SessionComputerID, QStringLiteral("7"));
        }
        QCOMPARE(numberOf(pc1), QString());
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_COMPUTER_SESSION_TABLE "
                                                             "WHERE COMPUTER_NAME = ?"),
                              {pc1}),
                 QStringLiteral("0"));
    }

    void titleAndPanelsByRole()
    {
        TScopedMessageRecorder rec;
        {
            TMainForm main;
            LogOn(QStringLiteral("ADM"), true);
            main.show();
            QCOMPARE(main.windowTitle(), QStringLiteral("房地产销售管理系统")); // no company record yet
            QCOMPARE(main.CurrentPanelGroup(), 3);
            QCOMPARE(main.QZButton3->BevelStyle(), bbLowered);
        }
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                                                       "VALUES ('G001', 'G002', ?)"),
                        {QStringLiteral("晴川置业")}));
        TMainForm main;
        LogOn(QStringLiteral("U1"), false);
        main.show();
        QCOMPARE(main.windowTitle(), QStringLiteral("晴川置业房地产销售管理系统"));
        QCOMPARE(main.CurrentPanelGroup(), 1);
        main.QZButton2->clicked();
        QCOMPARE(main.CurrentPanelGroup(), 2);
        QVERIFY(rec.Recorder.Shown.isEmpty());
    }

    void oneWindowOfEachAndTheRightCheck()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        QVERIFY(!main.TerminationRequested());
        LogOn(QStringLiteral("U1"), false);
        main.show();
        QAction* edifice = main.MenuCommand(QStringLiteral("房产和客户资料录入编辑"));
        edifice->trigger();
        QCOMPARE(m_created, 1);
        QCOMPARE(main.QZMain()->OpenForms().size(), 1);
        // the second command brings the open window forward, with no second check
        ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
        edifice->trigger();
        QCOMPARE(m_created, 1);
        QVERIFY(rec.Recorder.Shown.isEmpty());
        // the window menu lists it
        QAction* windows = main.menuBar()->actions().at(5);
        QVERIFY(windows->isVisible());
        QCOMPARE(windows->menu()->title(), QStringLiteral("打开的窗口"));
        // a program without the right is refused
        main.MenuCommand(QStringLiteral("房产销售已收帐款查询"))->trigger();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有在程序\"房产销售已收帐款查询\"中的权限"));
        QCOMPARE(main.QZMain()->OpenForms().size(), 1);
        // commands that need every window closed
        main.MenuCommand(QStringLiteral("数据备份"))->trigger();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请先关闭其它的窗口"));
        main.MenuCommand(QStringLiteral("数据恢复"))->trigger();
        QCOMPARE(rec.Recorder.Texts().mid(rec.Recorder.Shown.size() - 2),
                 QStringList({QStringLiteral("只有系统管理员才能有恢复数据库的权限"), QStringLiteral("请先关闭其它的窗口")}));
        main.MenuCommand(QStringLiteral("编号方式设置和修改"))->trigger();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
        main.MenuCommand(QStringLiteral("用户管理"))->trigger();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("您没有在程序\"人员管理\"中的权限"));
        // closing the main window is refused while the child is open
        QVERIFY(!main.close());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    }

    void toolBarAndPanelCommands()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        LogOn(QStringLiteral("U1"), false);
        main.show();
        // tool button 4 opens the sales-control chart
        main.ToolBar1->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->click();
        QCOMPARE(main.QZMain()->OpenForms().first().FormName, QStringLiteral("SellRoomPictureForm"));
        // an icon whose menu item is off does nothing
        main.MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->setEnabled(false);
        main.RunPanelCommand(QStringLiteral("房产和客户资料录入编辑"));
        QCOMPARE(m_created, 0);
        main.MenuCommand(QStringLiteral("房产和客户资料录入编辑"))->setEnabled(true);
        main.RunPanelCommand(QStringLiteral("房产和客户资料录入编辑"));
        QCOMPARE(m_created, 1);
    }

    void childWindowsComeAndGo()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        LogOn(QStringLiteral("U1"), false);
        main.show();
        main.MenuCommand(QStringLiteral("房产销售销控图表资料"))->trigger();
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
        QWidget* child = main.MdiArea()->subWindowList().first()->widget();
        QCOMPARE(child->objectName(), QStringLiteral("SellRoomPictureForm"));
        child->close(); // its own close button
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(main.MdiArea()->subWindowList().size(), 0);
        QVERIFY(main.QZMain()->OpenForms().isEmpty());
        QVERIFY(main.close());
    }

    void administratorCommands()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        LogOn(QStringLiteral("ADM"), true);
        main.show();
        main.MenuCommand(QStringLiteral("编号方式设置和修改"))->trigger();
        QCOMPARE(m_modal, QStringList{QStringLiteral("SetAutoIDForm")});
        main.MenuCommand(QStringLiteral("用户管理"))->trigger();
        QCOMPARE(main.QZMain()->OpenForms().first().FormName, QStringLiteral("UserForm"));
    }

    // A help file the desktop cannot show is named in a notice over the main
    // window instead of nothing happening.
    void helpFileMissing()
    {
        TScopedMessageRecorder rec;
        TMainForm main;
        main.show();
        SessionHelpFile = m_dir.filePath(QStringLiteral("none/QZMintwold.chm"));
        main.MenuCommand(QStringLiteral("帮助"))->trigger();
        QCOMPARE(rec.Recorder.Texts(),
                 QStringList{QStringLiteral("帮助文件打开过程发生错误：") + QDir::toNativeSeparators(SessionHelpFile)});
        QCOMPARE(rec.Recorder.Shown.last().owner.data(), &main);
    }

    void paymentDuePrompt()
    {
        TScopedMessageRecorder rec;
        Grant(QStringLiteral("U1"), QStringLiteral("房产销售付款计划查询"));
        QVERIFY(SavePayDatePrompt(QStringLiteral("U1"), true, 5));
        {
            TMainForm main;
            LogOn(QStringLiteral("U1"), false);
            main.show();
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有符合提醒条件的付款计划"));
            QVERIFY(main.QZMain()->OpenForms().isEmpty());
        }
        QVERIFY(!rec.Recorder.Texts().contains(QStringLiteral("没有符合条件的事务提醒记录")));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
