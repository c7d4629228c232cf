// Child-window notices and the single-instance guard.
#include "QZChildMessages.h"
#include "QZFormRegistry.h"
#include "QZSingleInstance.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Stands in for the main window as message target. Ordinary events reach a shown or living widget
// too, so the cast picks out the notices, and Got keeps them in the order they arrive.
class TRecorder : public QWidget {
public:
    QList<QPair<QEvent::Type, qint64>> Got;
    bool event(QEvent* e) override
    {
        if (auto* m = dynamic_cast<TQZChildMessageEvent*>(e)) {
            Got.append({m->type(), m->ChildId});
            return true;
        }
        return QWidget::event(e);
    }
};
} // namespace

class TestChildMessages : public QObject {
    Q_OBJECT
private slots:
    // A name asked twice gives one event type and another name gives another. The lower bound
    // matters because Qt keeps the numbers below QEvent::User for its own events.
    void namesGiveStableNumbers()
    {
        const QEvent::Type show = RegisterWindowMessage(kShowFormMessage);
        QCOMPARE(RegisterWindowMessage(kShowFormMessage), show);
        QVERIFY(RegisterWindowMessage(kCloseFormMessage) != show);
        QVERIFY(int(show) >= QEvent::User);
    }

    void noticesArriveWithTheChildId()
    {
        TRecorder main;
        SetMessageTarget(&main);
        auto child = std::make_unique<QWidget>();
        const qint64 id = ChildWindowId(child.get());
        QCOMPARE(ChildWindowId(child.get()), id);
        QCOMPARE(FindChildWindow(id), child.get());
        // The two posts are read back by position, Got[0] as the show notice and Got[1] for its
        // child id, so processEvents has to deliver them before the size is compared.
        PostChildMessage(kShowFormMessage, id);
        PostChildMessage(kCloseFormMessage, id);
        QCoreApplication::processEvents();
        QCOMPARE(main.Got.size(), 2);
        QCOMPARE(main.Got.at(0).first, RegisterWindowMessage(kShowFormMessage));
        QCOMPARE(main.Got.at(1).second, id);
        // The id outlives the widget as a plain number: after the reset it finds nullptr, and the
        // next widget gets a different one.
        child.reset();
        QCOMPARE(FindChildWindow(id), nullptr);
        auto other = std::make_unique<QWidget>();
        QVERIFY(ChildWindowId(other.get()) != id); // ids are never reused
        // The target is taken back while main still exists, so no later post can go to a destroyed
        // local.
        SetMessageTarget(nullptr);
        PostChildMessage(kShowFormMessage, id); // no target: nothing
    }

    void secondCopyAsksTheFirstToComeForward()
    {
        // The process id makes the title differ from that of another run of this test at the same
        // moment, which would otherwise hold the guard first.
        const QString title = QStringLiteral("测试程序 %1").arg(QCoreApplication::applicationPid());
        TSingleInstanceGuard first(title);
        QVERIFY(first.Acquire());
        QSignalSpy spy(&first, &TSingleInstanceGuard::ActivateRequested);
        TSingleInstanceGuard second(title);
        QVERIFY(!second.Acquire());
        QVERIFY(spy.wait(3000));
        TSingleInstanceGuard other(title + QStringLiteral("x"));
        QVERIFY(other.Acquire());
    }

    void openersAndDataSetsByName()
    {
        QVERIFY(!CreateRegisteredForm(QStringLiteral("NoForm"), nullptr));
        QWidget owner;
        RegisterFormOpener(QStringLiteral("EdificeForm"), [](QWidget* o) {
            auto* w = new QWidget(o);
            w->setObjectName(QStringLiteral("EdificeForm"));
            return w;
        });
        // The owner handed in becomes the parent, so the widget is deleted with it.
        QWidget* w = CreateRegisteredForm(QStringLiteral("EdificeForm"), &owner);
        QVERIFY(w && w->parent() == &owner);
        QVERIFY(RegisteredFormNames().contains(QStringLiteral("EdificeForm")));
        UnregisterFormOpener(QStringLiteral("EdificeForm"));
        QVERIFY(!HasFormOpener(QStringLiteral("EdificeForm")));
        auto ds = std::make_unique<QObject>();
        RegisterNamedDataSet(QStringLiteral("M,EdificeForm.Query"), ds.get());
        QCOMPARE(FindNamedDataSet(QStringLiteral("M,EdificeForm.Query")), ds.get());
        // Destroying the object is enough to drop its name; the test does not unregister it.
        ds.reset();
        QCOMPARE(FindNamedDataSet(QStringLiteral("M,EdificeForm.Query")), nullptr);
    }
};

QTEST_MAIN(TestChildMessages)
#include "tst_childmessages.moc"
