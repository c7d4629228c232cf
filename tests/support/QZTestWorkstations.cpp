/*
 * Runs copies of the test program side by side and lets them begin together. Each child reports on
 * its standard output and then polls for a file that the parent creates once all have reported.
 * Start() must come before Finish(), since it takes the "ready" line off each output and releases
 * the children.
 */
#include "QZTestWorkstations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

TTestWorkstations::TTestWorkstations(const char* workerSwitch, const QList<QStringList>& arguments)
{
    const QString go = m_dir.filePath(QStringLiteral("go"));
    for (const QStringList& args : arguments) {
        auto process = std::make_unique<QProcess>();
        // Errors go straight to the parent's own error stream, so the output read here holds just
        // what the child prints to stdout.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(workerSwitch)} + args + QStringList{go});
        m_children.push_back(std::move(process));
    }
}

TTestWorkstations::~TTestWorkstations()
{
    for (auto& process : m_children)
        if (process->state() != QProcess::NotRunning) {
            // After a failed Start() the children may still be waiting for the start file, which
            // nobody will create.
            process->kill();
            process->waitForFinished();
        }
}

bool TTestWorkstations::Start(QString* failure)
{
    for (auto& process : m_children) {
        // Each child has a minute of its own. The loop also ends when the child dies, so an early
        // failure is reported without waiting out the time.
        QDeadlineTimer ready(60000);
        while (!process->canReadLine() && process->state() != QProcess::NotRunning && !ready.hasExpired())
            process->waitForReadyRead(100);
        const QByteArray line = process->readLine().trimmed();
        if (line != "ready") {
            *failure = QStringLiteral("a workstation is not ready: ") + QString::fromUtf8(line + process->readAll());
            return false;
        }
    }
    // The file's existence is the whole signal; it stays empty.
    QFile(m_dir.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    return true;
}

bool TTestWorkstations::Finish(int msecs, QList<QByteArray>* outputs, QString* failure)
{
    // The limit holds for each child in turn: four children at 120000 ms can take up to 480000.
    for (auto& process : m_children) {
        if (!process->waitForFinished(msecs)) {
            *failure = QStringLiteral("a workstation did not finish");
            return false;
        }
        // Added before the exit code is checked, so the caller also has the output of the child
        // that failed.
        const QByteArray output = process->readAll();
        outputs->append(output);
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            *failure = QString::fromUtf8(output);
            return false;
        }
    }
    return true;
}

void TTestWorkstations::WaitForStart(const QString& startFile)
{
    // The line end is needed: Start() waits for a complete line.
    QTextStream(stdout) << "ready" << Qt::endl;
    const QDeadlineTimer wait(60000);
    while (!QFile::exists(startFile) && !wait.hasExpired())
        QThread::msleep(5);
}

QStringList TTestWorkstations::LinkArguments(const TConnectionParams& params)
{
    // The order must match LinkFrom(), which reads by position.
    return {params.Backend == TBackend::PostgreSQL ? QStringLiteral("PSQL") : QStringLiteral("SQLITE"), params.Server,
            params.DatabaseName, params.UserName, params.Password};
}

TConnectionParams TTestWorkstations::LinkFrom(const QStringList& args, int at)
{
    TConnectionParams p;
    // Any word but "PSQL", a missing argument included, means SQLite; the other missing arguments
    // read as empty strings.
    p.Backend = args.value(at) == QLatin1String("PSQL") ? TBackend::PostgreSQL : TBackend::SQLite;
    p.Server = args.value(at + 1);
    p.DatabaseName = args.value(at + 2);
    p.UserName = args.value(at + 3);
    p.Password = args.value(at + 4);
    return p;
}
