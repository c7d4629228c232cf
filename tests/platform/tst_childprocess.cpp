// A program run by this one (the dump and restore programs) ends when this
// one ends first: a copy of this test that runs a long child is killed, and
// the child goes too.
#include "QZChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {
const char* const kRunnerSwitch = "--run-child";

// A child that writes its process id into `pidFile` and then waits long.
int RunLongChild(const QString& pidFile)
{
    const TChildResult r = RunChildProgram(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 60"), pidFile},
        QProcessEnvironment::systemEnvironment());
    return r.Ok ? 0 : 1;
}

// Running, not merely a zombie that nobody has reaped yet.
bool Alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}
} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT
private slots:
    void resultAndOutput()
    {
        const auto env = QProcessEnvironment::systemEnvironment();
        const TChildResult ok = RunChildProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo 甲")}, env);
        QVERIFY(ok.Ok);
        QCOMPARE(QString::fromUtf8(ok.Output).trimmed(), QStringLiteral("甲"));
        const TChildResult failed = RunChildProgram(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo why >&2; exit 3")}, env, false);
        QVERIFY(!failed.Ok);
        QVERIFY(failed.Output.isEmpty());
        QVERIFY2(failed.Error.contains(QStringLiteral("why")), qPrintable(failed.Error));
        QVERIFY(!RunChildProgram(QStringLiteral("no-such-program-here"), {}, env).Ok);
    }

    void childEndsWithTheProgram()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
        QProcess runner;
        runner.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kRunnerSwitch), pidFile});
        QVERIFY(runner.waitForStarted());
        qint64 child = 0;
        for (QDeadlineTimer wait(20000); child == 0 && !wait.hasExpired(); QThread::msleep(20)) {
            QFile f(pidFile);
            if (f.open(QIODevice::ReadOnly))
                child = f.readAll().trimmed().toLongLong();
        }
        QVERIFY2(Alive(child), "the child did not start");
        runner.kill(); // the program ends without a chance to clean up
        QVERIFY(runner.waitForFinished());
        QDeadlineTimer gone(20000);
        while (Alive(child) && !gone.hasExpired())
            QThread::msleep(20);
        const bool stillThere = Alive(child);
        if (stillThere)
            ::kill(pid_t(child), SIGKILL);
        QVERIFY2(!stillThere, "the child outlived the program");
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], kRunnerSwitch) == 0) {
        QCoreApplication app(argc, argv);
        return RunLongChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestChildProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_childprocess.moc"
