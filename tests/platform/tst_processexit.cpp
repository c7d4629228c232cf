// The program's private folders and its end: a folder that a crash or a
// kill of an earlier run left is removed (only a real folder of this user's
// whose process is gone), and SIGTERM or SIGINT end the program as an
// ordinary exit does, its own private folder removed with it (a copy of this
// test program runs as that program).
#include "QZPrivateFile.h"
#include "QZTermination.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const char* const kChildRole = "QZ_EXIT_CHILD";

// The copy that stands for the program: its private folder with a file in
// it, the handler, the event loop.
int RunAsProgram(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallTerminationHandler([] { QCoreApplication::exit(0); });
    const QString folder = ProcessPrivateFolder(QStringLiteral("qzsales"));
    QFile copy(QDir(folder).filePath(QStringLiteral("合同.pdf")));
    if (folder.isEmpty() || !copy.open(QIODevice::WriteOnly))
        return 3;
    copy.close();
    QTextStream(stdout) << folder << Qt::endl;
    return app.exec();
}

// A process number that is in use by nobody: one that has just ended.
qint64 EndedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted())
        return 0;
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

class TestProcessExit : public QObject {
    Q_OBJECT
private slots:
    void staleFoldersRemoved()
    {
        QTemporaryDir temp;
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        auto restore = qScopeGuard([&] { qputenv("TMPDIR", before); });
        const qint64 endedPid = EndedProcess();
        QVERIFY(endedPid > 0);
        const QString ended = QString::number(endedPid);
        const QString self = QString::number(QCoreApplication::applicationPid());
        QDir dir(temp.path());
        auto make = [&](const QString& name) {
            QVERIFY(dir.mkpath(name + QStringLiteral("/inner")));
            QFile f(dir.filePath(name + QStringLiteral("/inner/copy.pdf")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        const QString stale = QStringLiteral("qzsales-%1-a1B2c3").arg(ended);
        make(stale);
        make(QStringLiteral("qzsales-%1-a1B2c3").arg(self));   // this process's own
        make(QStringLiteral("qzsales-1-a1B2c3"));             // a process that runs
        make(QStringLiteral("qzsales-%1").arg(ended));         // not the program's name
        make(QStringLiteral("other-%1-a1B2c3").arg(ended));
        make(QStringLiteral("elsewhere"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            dir.filePath(QStringLiteral("qzsales-%1-link00").arg(ended))));
        bool foreign = false;
        if (::geteuid() == 0) {
            make(QStringLiteral("qzsales-%1-nobody").arg(ended));
            foreign = ::chown(QFile::encodeName(dir.filePath(QStringLiteral("qzsales-%1-nobody").arg(ended))).constData(),
                              65534, 65534)
                      == 0;
        }
        QCOMPARE(RemoveStaleProcessFolders(QStringLiteral("qzsales")), 1);
        QStringList left = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
        QVERIFY(!left.contains(stale));
        QVERIFY(left.contains(QStringLiteral("qzsales-%1-a1B2c3").arg(self)));
        QVERIFY(left.contains(QStringLiteral("qzsales-1-a1B2c3")));
        QVERIFY(left.contains(QStringLiteral("qzsales-%1").arg(ended)));
        QVERIFY(left.contains(QStringLiteral("other-%1-a1B2c3").arg(ended)));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/inner/copy.pdf")))); // behind the link
        if (foreign)
            QVERIFY(left.contains(QStringLiteral("qzsales-%1-nobody").arg(ended)));
    }

    void terminationEndsAsAnExitDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationEndsAsAnExitDoes()
    {
        QFETCH(int, signal);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildRole), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForReadyRead(20000));
        const QString folder = QString::fromUtf8(program.readLine()).trimmed();
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        QVERIFY(::kill(pid_t(program.processId()), signal) == 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(folder));
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kChildRole))
        return RunAsProgram(argc, argv);
    QApplication app(argc, argv);
    TestProcessExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processexit.moc"
