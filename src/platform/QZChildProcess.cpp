#include "QZChildProcess.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

TChildResult RunChildProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             bool keepOutput)
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Ended by the kernel when this program goes; and at once when it
        // went already while the child was being made.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
    });
#endif
    process.start(program, args);
    TChildResult result;
    if (!process.waitForStarted()) {
        result.Error = program + QStringLiteral(" could not be started: ") + process.errorString();
        return result;
    }
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (keepOutput)
        result.Output = process.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.Ok)
        result.Error = program + QStringLiteral(" failed: ") + (err.isEmpty() ? process.errorString() : err);
    return result;
}
