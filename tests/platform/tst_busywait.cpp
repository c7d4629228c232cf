// Work run off the UI thread while a window waits for it: the window keeps
// being served (timers, painting), the user's input meanwhile is dropped
// rather than delivered afterwards, the busy cursor shows, the window cannot
// be closed, and a failure of the work reaches the caller.
#include "QZBusyWait.h"

#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

class TestBusyWait : public QObject {
    Q_OBJECT
private slots:
    void windowServedInputDropped()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();

        bool timerRan = false;
        bool busyCursor = false;
        bool closed = true;
        QTimer::singleShot(30, &window, [&] {
            timerRan = true;
            busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // the user types and presses the close box meanwhile
            QTest::keyClicks(edit, QStringLiteral("abc"));
            QTest::mouseClick(edit, Qt::LeftButton);
            closed = window.close();
        });
        Qt::HANDLE worker = nullptr;
        RunWhileBusy(&window, [&] {
            worker = QThread::currentThreadId();
            QThread::msleep(300);
        });
        QVERIFY(timerRan);
        QVERIFY(busyCursor);
        QVERIFY(worker != QThread::currentThreadId());
        QVERIFY(!closed);
        QVERIFY(window.isVisible());
        QCoreApplication::processEvents();
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!BusyWaitRunning());
        // after the wait, input is taken again
        QTest::keyClicks(edit, QStringLiteral("d"));
        QCOMPARE(edit->text(), QStringLiteral("d"));
    }

    void failureReachesTheCaller()
    {
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 RunWhileBusy(&window, [] { throw std::runtime_error("database gone"); }));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestBusyWait)
#include "tst_busywait.moc"
