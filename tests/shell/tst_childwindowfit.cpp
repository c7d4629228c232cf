// QZ_DB_TEST: every window the menu opens in the main window's area, in a
// main window of a 1024 × 768 and of a 1280 × 1024 screen: its frame within
// the area, its lowest and its rightmost control in sight, and the session's
// child area what the area leaves a child inside its frame. The pictures go
// to the test's own temporary folder (QZ_SCREENSHOT_DIR keeps them).
#include "MainFormUnit.h"
#include "QZClock.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZSessionUnit.h"
#include "QZTestSession.h"
#include "QZTestPictures.h"
#include "QZTestScreen.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Falls back on the class name when a control has no object name, so a failure still says which
// kind of control it was, as in "caption: QLabel at 10,20 80x16".
QString Where(const QString& caption, const QWidget* w, const QRect& r)
{
    return QStringLiteral("%1: %2 at %3,%4 %5x%6")
        .arg(caption, w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

class TestChildWindowFit : public QObject {
    Q_OBJECT
private:
    // Made anew by init() and dropped by cleanup() for each data row, so no row sees another's
    // records.
    std::unique_ptr<TQZTestDb> m_db;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        RegisterEveryForm();
    }
    void init()
    {
        TSettingsStore::SetFileOverride(m_dir.filePath(QStringLiteral("QZSOFTWARE.conf")));
        m_db = FreshAdminDb();
    }
    void cleanup()
    {
        SetLocalClock(nullptr);
        // The database goes first, while the settings override is still in place; only then is the
        // override lifted.
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    void everyChildWindowFits_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    }
    void everyChildWindowFits()
    {
        QFETCH(QSize, screen);
        TScopedMessageRecorder messages;
        // A command that runs a dialog modally gets Rejected as its answer, so the loop below does
        // not wait for a user.
        TScopedModalRunner modal([](QDialog&) { return int(QDialog::Rejected); });
        TMainForm main;
        // A maximised window would not keep the size given next, and the size is what the data row
        // is about.
        main.setWindowState(Qt::WindowNoState);
        main.resize(screen);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        QWidget* area = main.MdiArea()->viewport();
        // In the viewport's own coordinates, from 0,0. The geometry of a sub window is in the same
        // ones, so the two compare without mapping.
        const QRect visible = area->rect();

        // What a child may take inside its frame, the frame as the area draws it.
        QMdiSubWindow* probe = main.MdiArea()->addSubWindow(new QWidget);
        const QMargins frame = probe->contentsMargins();
        // removeSubWindow() takes the probe out of the area but does not delete it, hence the
        // delete, which takes the inner widget along.
        main.MdiArea()->removeSubWindow(probe);
        delete probe;
        // With a viewport 1000 wide and margins of 4 left and right, for instance, the session
        // must hold 992.
        QCOMPARE(SessionClientWidth, visible.width() - frame.left() - frame.right());
        QCOMPARE(SessionClientHeight, visible.height() - frame.top() - frame.bottom());

        const QStringList commands = main.ChildWindowCommands();
        // Without a lower limit, an empty list of commands would pass the loop unchecked.
        QVERIFY(commands.size() >= 20);
        for (const QString& caption : commands) {
            main.MenuCommand(caption)->trigger();
            QCoreApplication::processEvents();
            // Taken to be the command's window, which holds because each turn closes its own
            // before the next begins.
            QMdiSubWindow* sub = main.MdiArea()->activeSubWindow();
            QVERIFY2(sub && sub->widget(), qPrintable(caption));
            QWidget* child = sub->widget();
            QVERIFY2(visible.contains(sub->geometry()),
                     qPrintable(Where(caption, sub, sub->geometry()) + QStringLiteral(" outside %1x%2")
                                                                             .arg(visible.width())
                                                                             .arg(visible.height())));
            QWidget* lowest = nullptr;
            QWidget* rightmost = nullptr;
            QRect low, right;
            for (QWidget* w : ShownControls(child)) {
                const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
                // The first control is taken as it is; later ones must reach strictly further, so
                // on a tie the earlier one is reported.
                if (!lowest || r.bottom() > low.bottom()) {
                    lowest = w;
                    low = r;
                }
                if (!rightmost || r.right() > right.right()) {
                    rightmost = w;
                    right = r;
                }
            }
            // The first control sets both pointers, so this one check covers the rightmost too.
            QVERIFY2(lowest, qPrintable(caption));
            QVERIFY2(visible.contains(low), qPrintable(Where(caption, lowest, low)));
            QVERIFY2(visible.contains(right), qPrintable(Where(caption, rightmost, right)));
            main.grab().save(QDir(ScreenshotFolder())
                                 .filePath(QStringLiteral("fit-%1x%2-%3.png")
                                               .arg(screen.width())
                                               .arg(screen.height())
                                               .arg(child->objectName())));
            // Closing may delete the window only once events run, so the guarded pointer is
            // awaited until it is null. A window that stays open fails here under its own caption.
            QPointer<QMdiSubWindow> gone = sub;
            sub->close();
            QTRY_VERIFY2(gone.isNull(), qPrintable(caption));
        }
        QVERIFY2(messages.Recorder.Shown.isEmpty(), qPrintable(messages.Recorder.LastText()));
    }
};

QTEST_MAIN(TestChildWindowFit)
#include "tst_childwindowfit.moc"
