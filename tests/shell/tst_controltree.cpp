// Every window the menu opens, walked control by control: each control's
// place among its parents (by object name), its class, where it stands in
// its window and its size, and whether it is shown, held against the list
// in controltree.txt beside this file. A change to how windows are built
// must leave this walk as it was; a change meant to move or rename controls
// writes the list anew (QZ_CONTROLTREE_WRITE names the file to write) and the
// difference is reviewed with it.
#include "MainFormUnit.h"
#include "QZClock.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSettingsStore.h"
#include "QZTestDb.h"
#include "QZTestSession.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// True for what a list or grid holds inside its scrolled view (cell editors,
// the view's own parts): that follows the rows shown, not how the window
// was built.
bool InsideList(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// One line a control, sorted, so that controls built in another order but
// to the same result walk alike.
QStringList Walk(const QString& caption, QWidget* window)
{
    QStringList lines;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || InsideList(w, window))
            continue;
        QStringList path;
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            path.prepend(NameOf(p));
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        lines << QStringLiteral("%1 | %2 | %3 | %4,%5 %6x%7 | %8")
                     .arg(caption, path.join(QLatin1Char('/')), QString::fromLatin1(w->metaObject()->className()))
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(w->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    lines.sort();
    return lines;
}

} // namespace

class TestControlTree : public QObject {
    Q_OBJECT
private:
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
        m_db.reset();
        TSettingsStore::SetFileOverride(QString());
    }

    void everyWindowWalksAsBefore()
    {
        TScopedMessageRecorder messages;
        TScopedModalRunner modal([](QDialog&) { return int(QDialog::Rejected); });
        TMainForm main;
        main.setWindowState(Qt::WindowNoState);
        main.resize(1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();

        QStringList walked;
        const QStringList commands = main.ChildWindowCommands();
        QVERIFY(commands.size() >= 20);
        for (const QString& caption : commands) {
            main.MenuCommand(caption)->trigger();
            QCoreApplication::processEvents();
            QMdiSubWindow* sub = main.MdiArea()->activeSubWindow();
            QVERIFY2(sub && sub->widget(), qPrintable(caption));
            walked << Walk(caption, sub->widget());
            QPointer<QMdiSubWindow> gone = sub;
            sub->close();
            QTRY_VERIFY2(gone.isNull(), qPrintable(caption));
        }
        // The windows opened by name with no input record (the settings
        // dialogs and those the lists open), on their own.
        for (const QString& name : {QStringLiteral("AboutForm"), QStringLiteral("ClientAwakeForm"), QStringLiteral("DateForm"),
                                    QStringLiteral("DeleteDataForm"), QStringLiteral("EditReturnRoomStatusForm"),
                                    QStringLiteral("EditRoomStatusForm"), QStringLiteral("EditSeeClientStatusForm"),
                                    QStringLiteral("PasswordChangeForm"), QStringLiteral("SetAutoIDForm"),
                                    QStringLiteral("SetClientDemandFieldForm"), QStringLiteral("SetEmployeeFieldForm"),
                                    QStringLiteral("SetSeeClientFieldForm")}) {
            QPointer<QWidget> window = CreateRegisteredForm(name, &main);
            QVERIFY2(window, qPrintable(name));
            window->show();
            QCoreApplication::processEvents();
            walked << Walk(name, window);
            delete window;
        }

        const QString written = qEnvironmentVariable("QZ_CONTROLTREE_WRITE");
        if (!written.isEmpty()) {
            QFile out(written);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(walked.join(QLatin1Char('\n')).toUtf8() + '\n');
            QSKIP("the walk was written, not compared");
        }
        const QString listed = QFINDTESTDATA("controltree.txt");
        QVERIFY2(!listed.isEmpty(), "controltree.txt beside the test");
        QFile in(listed);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QStringList before = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        // Name the first lines that differ, on either side.
        QStringList was = before, now = walked, gone, come;
        was.sort();
        now.sort();
        std::set_difference(was.begin(), was.end(), now.begin(), now.end(), std::back_inserter(gone));
        std::set_difference(now.begin(), now.end(), was.begin(), was.end(), std::back_inserter(come));
        QVERIFY2(gone.isEmpty() && come.isEmpty(),
                 qPrintable(QStringLiteral("%1 lines gone, %2 new; first gone: %3; first new: %4")
                                .arg(gone.size())
                                .arg(come.size())
                                .arg(gone.value(0), come.value(0))));
        QVERIFY2(messages.Recorder.Shown.isEmpty(), qPrintable(messages.Recorder.LastText()));
    }
};

QTEST_MAIN(TestControlTree)
#include "tst_controltree.moc"
