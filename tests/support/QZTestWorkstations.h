#pragma once
// Several workstations at the same moment: child processes of the test
// program itself, started with a switch that makes each a workstation with a
// connection of its own. A child prints "ready" once it is set up and waits
// (WaitForStart) until all are, then they all begin together; each prints
// what it did, and exits 0 when all went as it should.
//
//     TTestWorkstations w("--worker", {{"W1", ...}, {"W2", ...}});
//     QVERIFY2(w.Start(&why), qPrintable(why));
//     QVERIFY2(w.Finish(120000, &outputs, &why), qPrintable(why));
#include "QZConnection.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TTestWorkstations {
public:
    // One child per argument list; the start file's path is added as the
    // last argument of each.
    TTestWorkstations(const char* workerSwitch, const QList<QStringList>& arguments);
    // Any child still running is stopped.
    ~TTestWorkstations();
    TTestWorkstations(const TTestWorkstations&) = delete;
    TTestWorkstations& operator=(const TTestWorkstations&) = delete;

    // Waits until every child has printed "ready", then lets them begin;
    // false with the reason when one did not.
    bool Start(QString* failure);
    // Waits for every child to end; their outputs, in order. False with the
    // reason (a child's output) when one did not end, or ended other than 0.
    bool Finish(int msecs, QList<QByteArray>* outputs, QString* failure);

    // In a child: prints "ready" and waits for the start file (at most a minute).
    static void WaitForStart(const QString& startFile);
    // A link's parameters as five arguments of a child, and back from the
    // five arguments from `at` on.
    static QStringList LinkArguments(const TConnectionParams& params);
    static TConnectionParams LinkFrom(const QStringList& args, int at);

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_children;
};
