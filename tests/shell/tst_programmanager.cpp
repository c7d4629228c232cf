// QZ_DB_TEST: the program manager: rights questions, the open-windows list
// and menu, the close refusal, the second copy and the background picture.
#include "QZChildMessages.h"
#include "QZMainUnit.h"
#include "QZMessageService.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZTestRights.h"

#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

// Runs a program manager on a bare main window and observes it through its answers, its menu and
// the recorded messages. For each test function init() sets up a temporary database with two
// granted programs, a menu bar with a hidden second menu, and a started manager. Plain widgets
// play the child windows: they are registered by window id, and their hide, show and close notices
// are posted messages that take effect only once events are processed. The settings file is shared
// by all test functions, so a test that stores something there has to clear it again.
class TestProgramManager : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    std::unique_ptr<QMainWindow> m_main;
    // Belongs to the window in m_main and is replaced by each init(); do not use it once cleanup()
    // has reset m_main.
    TQZMain* m_manager = nullptr;
    QTemporaryDir m_dir;

    // Gives U01 two contrasting grants. The single letter "Y" yields the right to add and no
    // other, while "NNNYY" includes the right to browse; rightsQuestions() relies on both. U02
    // gets nothing.
    void Rights()
    {
        CreateRightsTables(*m_db);
        GrantRights(*m_db, QStringLiteral("U01"), 1, 1, QStringLiteral("NNNYY")); // 房产和客户资料录入编辑
        GrantRights(*m_db, QStringLiteral("U01"), 1, 13, QStringLiteral("Y"));    // 房产事务提醒资料管理
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        // Set before the manager exists, so that it works on the file in the temporary directory
        // and not on the user's own settings.
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_db = std::make_unique<TQZTestDb>();
        Rights();
        m_main = std::make_unique<QMainWindow>();
        auto* bar = m_main->menuBar();
        bar->addMenu(QStringLiteral("系统"));
        // The menu for the open windows starts without a title and hidden; the manager gives it
        // both title and visibility when the first window is registered.
        QMenu* windows = bar->addMenu(QString());
        windows->menuAction()->setVisible(false);
        m_manager = new TQZMain(m_main.get());
        m_manager->DataBaseName = kDataBaseAlias;
        m_manager->MainMenu = bar;
        // Counts from zero: 系统 is 0, the hidden menu is 1.
        m_manager->MainMenuIndex = 1;
        m_manager->ImageFile = QStringLiteral("Brickvale");
        // The process id in the name keeps test runs side by side from taking each other for a
        // second copy. secondCopyEnds() builds the same name on purpose.
        QVERIFY(m_manager->Start(QStringLiteral("测试管理 %1").arg(QCoreApplication::applicationPid())));
    }
    void cleanup()
    {
        // The window goes before the database it works on, and the settings override is lifted
        // last.
        m_main.reset();
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    // init() has already put a manager on this window, so the constructor must throw for another
    // one.
    void oneManagerPerWindow() { QVERIFY_THROWS_EXCEPTION(std::logic_error, TQZMain(m_main.get())); }

    void rightsQuestions()
    {
        TScopedMessageRecorder rec;
        QVERIFY(m_manager->HasBrowseRight(QStringLiteral("房产销售管理"), QStringLiteral("房产和客户资料录入编辑"), QStringLiteral("U01")));
        QVERIFY(!m_manager->HasBrowseRight(QStringLiteral("房产销售管理"), QStringLiteral("房产事务提醒资料管理"), QStringLiteral("U01")));
        QVERIFY(!m_manager->HasBrowseRight(QStringLiteral("房产销售管理"), QStringLiteral("房产和客户资料录入编辑"), QStringLiteral("U02")));
        // A missing right is a plain no without a message. Only an unknown group or program, as
        // asked for further down, is reported to the user.
        QVERIFY(rec.Recorder.Shown.isEmpty());
        TProgramRights r;
        m_manager->GetProgramRights(QStringLiteral("房产销售管理"), QStringLiteral("房产事务提醒资料管理"), r, QStringLiteral("U01"));
        QVERIFY(r.Found && r.Add && !r.Browse && !r.Print && !r.Edit && !r.Delete);
        // r still holds Found from the question before, so this also proves that the call resets
        // the record when the user has no grant.
        m_manager->GetProgramRights(QStringLiteral("房产销售管理"), QStringLiteral("房产和客户资料录入编辑"), r, QStringLiteral("U02"));
        QVERIFY(!r.Found && !r.Browse);
        QVERIFY(!m_manager->HasBrowseRight(QStringLiteral("无此组"), QStringLiteral("x"), QStringLiteral("U01")));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("无此组程序组找不到"));
        m_manager->GetProgramRights(QStringLiteral("房产销售管理"), QStringLiteral("无此程序"), r, QStringLiteral("U01"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("无此程序程序找不到"));
        QVERIFY(!r.Found);
    }

    void openWindowsListAndMenu()
    {
        QMenu* menu = m_main->menuBar()->actions().at(1)->menu();
        auto first = std::make_unique<QWidget>();
        auto second = std::make_unique<QWidget>();
        int clicks = 0;
        // The callback is what the window's menu entry runs; the trigger below must raise clicks
        // from 0 to 1.
        m_manager->RegisterOpenForm(QStringLiteral("EdificeForm"), ChildWindowId(first.get()), [&] { ++clicks; },
                                    QStringLiteral("房产和客户资料录入编辑"));
        QCOMPARE(menu->title(), QStringLiteral("打开的窗口"));
        QVERIFY(menu->menuAction()->isVisible());
        m_manager->RegisterOpenForm(QStringLiteral("UserForm"), ChildWindowId(second.get()), {}, QStringLiteral("用户管理"));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("用户管理")); // newest last
        QCOMPARE(m_manager->OpenForms().first().FormName, QStringLiteral("UserForm")); // newest first in the list
        menu->actions().at(0)->trigger();
        QCOMPARE(clicks, 1);

        QVERIFY(m_manager->ActivateOpenForm(QStringLiteral("EdificeForm")));
        QVERIFY(!m_manager->ActivateOpenForm(QStringLiteral("NoSuchForm")));

        // hide and show notices
        PostChildMessage(kHideFormMessage, ChildWindowId(second.get()));
        QCoreApplication::processEvents();
        // first() is UserForm, the window registered last, whose id the notice carried.
        QVERIFY(!m_manager->OpenForms().first().Visible);
        PostChildMessage(kShowFormMessage, ChildWindowId(second.get()));
        QCoreApplication::processEvents();
        QVERIFY(m_manager->OpenForms().first().Visible);

        // a window that went without its notice is forgotten at the next command
        second.reset();
        // This call is itself the command that drops the vanished window, so the sizes are
        // compared only after it.
        QVERIFY(!m_manager->ActivateOpenForm(QStringLiteral("UserForm")));
        QCOMPARE(m_manager->OpenForms().size(), 1);
        QCOMPARE(menu->actions().size(), 1);

        // the close notice empties the list, and the menu goes
        PostChildMessage(kCloseFormMessage, ChildWindowId(first.get()));
        QCoreApplication::processEvents();
        QVERIFY(m_manager->OpenForms().isEmpty());
        // Hidden and untitled again, the state in which init() left the menu.
        QVERIFY(!menu->menuAction()->isVisible());
        QCOMPARE(menu->title(), QString());
    }

    void mainWindowStaysWhileChildrenAreOpen()
    {
        TScopedMessageRecorder rec;
        m_main->show();
        auto child = std::make_unique<QWidget>();
        m_manager->RegisterOpenForm(QStringLiteral("EdificeForm"), ChildWindowId(child.get()), {}, QStringLiteral("x"));
        // close() returns false when the window refuses the close event. The child was never
        // shown; its registration alone is enough for the refusal.
        QVERIFY(!m_main->close());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
        QVERIFY(m_main->isVisible());
        PostChildMessage(kCloseFormMessage, ChildWindowId(child.get()));
        QCoreApplication::processEvents();
        QVERIFY(m_main->close());
    }

    void secondCopyEnds()
    {
        TScopedMessageRecorder rec;
        QMainWindow other;
        auto* manager = new TQZMain(&other);
        // The same name as in init(), whose manager is still running, so this start has to fail.
        QVERIFY(!manager->Start(QStringLiteral("测试管理 %1").arg(QCoreApplication::applicationPid())));
        QVERIFY(manager->TerminationRequested());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("程序已经运行"));
        // The request reaches the running manager through the event loop, which wait() runs for up
        // to three seconds; it returns false if the signal does not come.
        QSignalSpy spy(m_manager, &TQZMain::ActivateRequested);
        QVERIFY(spy.wait(3000)); // the running copy was asked to come forward
        // The window named other ends with this function, so messages are directed to the main
        // window, which lives until cleanup().
        SetMessageTarget(m_main.get());
    }

    void backgroundPicture()
    {
        TScopedMessageRecorder rec;
        QCOMPARE(m_manager->LoadBackgroundImage(), QString());
        // The chooser takes the place of the file dialog and is static, so it stays in force for
        // later managers until it is replaced.
        TQZMain::SetImageChooser([](const QString&) { return QStringLiteral("/no/such/picture.jpg"); });
        QCOMPARE(m_manager->ChooseBackgroundImage(), QString());
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("图像文件不存在"));
        const QString picture = m_dir.filePath(QStringLiteral("背景.bmp"));
        // A real file is needed, since a path that does not exist is refused as above.
        QImage(4, 4, QImage::Format_RGB32).save(picture, "BMP");
        TQZMain::SetImageChooser([&](const QString&) { return picture; });
        QCOMPARE(m_manager->ChooseBackgroundImage(), picture);
        QCOMPARE(m_manager->LoadBackgroundImage(), picture);
        // Also leaves the shared settings file without a picture for whatever runs next.
        m_manager->ClearBackgroundImage();
        QCOMPARE(m_manager->LoadBackgroundImage(), QString());
        // The last chooser refers to the local variable picture and must not outlive this
        // function.
        TQZMain::SetImageChooser(nullptr);
    }
};

QTEST_MAIN(TestProgramManager)
#include "tst_programmanager.moc"
