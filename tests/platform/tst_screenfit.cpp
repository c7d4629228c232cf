// Windows within the screen's available area: the rectangle rule, and a
// real window that asks for more than the screen has.
#include "QZScreenFit.h"

#include <QDialog>
#include <QScreen>
#include <QtTest>

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void fitFrameInto_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("fitted");
        // the area is 0,0 800 x 770 (a task bar of 30 below)
        QTest::newRow("inside stays") << QRect(100, 50, 400, 300) << QSize() << QRect(100, 50, 400, 300);
        QTest::newRow("too tall: shrunk, at the top") << QRect(0, 0, 800, 900) << QSize() << QRect(0, 0, 800, 770);
        QTest::newRow("below the bottom: moved up") << QRect(200, 600, 400, 300) << QSize() << QRect(200, 470, 400, 300);
        QTest::newRow("off the right and above: moved in") << QRect(700, -20, 300, 200) << QSize()
                                                          << QRect(500, 0, 300, 200);
        QTest::newRow("larger both ways") << QRect(-50, -50, 1200, 1000) << QSize() << QRect(0, 0, 800, 770);
        QTest::newRow("the minimum wins") << QRect(0, 100, 500, 900) << QSize(500, 800) << QRect(0, 0, 500, 800);
    }
    void fitFrameInto()
    {
        QFETCH(QRect, frame);
        QFETCH(QSize, minimum);
        QFETCH(QRect, fitted);
        QCOMPARE(FitFrameInto(frame, QRect(0, 0, 800, 770), minimum), fitted);
    }

    // A window asking for more than the screen shows whole on it.
    void windowOnScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog dialog;
        dialog.resize(area.width() + 100, area.height() + 100);
        dialog.show();
        FitWindowOnScreen(&dialog);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(area.contains(dialog.frameGeometry()));
        QVERIFY(dialog.height() < area.height());
        // a window inside another is not a window of its own: left alone
        QWidget inner(&dialog);
        inner.setGeometry(-10, -10, 5000, 5000);
        FitWindowOnScreen(&inner);
        QCOMPARE(inner.geometry(), QRect(-10, -10, 5000, 5000));
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
