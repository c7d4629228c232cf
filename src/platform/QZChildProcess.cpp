/*
 * Runs another program and blocks until it has ended. Both entry functions go through Prepare,
 * Start, a wait and Conclude in that order, and differ in whether the output is gathered at the
 * end or handed over in pieces. Prepare has to come before Start, because the environment and the
 * Linux child hook take effect only when the process is launched.
 */
#include "QZChildProcess.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {

void Prepare(QProcess& process, const QProcessEnvironment& env)
{
    process.setProcessEnvironment(env);
#ifdef Q_OS_LINUX
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Ended by the kernel when this program goes; and at once when it
        // went already while the child was being made.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Tested after prctl: a parent lost before that call sends no signal, but the changed
        // parent id shows it.
        if (getppid() != parent)
            _exit(1);
    });
#endif
}

bool Start(QProcess& process, const QString& program, const QStringList& args, TChildResult& result)
{
    process.start(program, args);
    if (!process.waitForStarted()) {
        result.Error = program + QStringLiteral(" could not be started: ") + process.errorString();
        return false;
    }
    // Closing its input lets a child that reads it meet the end instead of waiting forever.
    process.closeWriteChannel();
    return true;
}

void Conclude(QProcess& process, const QString& program, TChildResult& result)
{
    const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.Ok)
        result.Error = program + QStringLiteral(" failed: ") + (err.isEmpty() ? process.errorString() : err);
}

} // namespace

TChildResult RunChildProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             bool keepOutput)
{
    QProcess process;
    Prepare(process, env);
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    TChildResult result;
    if (!Start(process, program, args, result))
        return result;
    // No time limit: a dump may run long. QProcess buffers the output during the wait.
    process.waitForFinished(-1);
    if (keepOutput)
        result.Output = process.readAllStandardOutput();
    Conclude(process, program, result);
    return result;
}

TChildResult RunChildProgramStreamed(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                                     const TChildOutput& take)
{
    QProcess process;
    Prepare(process, env);
    process.setReadChannel(QProcess::StandardOutput);
    TChildResult result;
    if (!Start(process, program, args, result))
        return result;
    bool taken = true;
    for (;;) {
        const QByteArray piece = process.readAllStandardOutput();
        if (!piece.isEmpty() && !take(piece)) {
            taken = false;
            process.kill();
            // Conclude needs an ended process, so the kill is waited for.
            process.waitForFinished(-1);
            break;
        }
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            break;
        // A failed wait alone does not end the loop: bytes left by an ended child are still read
        // on the next turn.
        if (!process.waitForReadyRead(-1) && process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            break;
    }
    // The error output is read at the end: a program that fills it meanwhile
    // (pg_restore writes little there) is not held up by it.
    Conclude(process, program, result);
    // Replaces what Conclude made of the kill with the real reason.
    if (!taken) {
        result.Ok = false;
        result.Error = program + QStringLiteral(": its output was refused");
    }
    return result;
}
