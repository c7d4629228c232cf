/*
 * Carries SIGTERM and SIGINT from the signal handler into the Qt event loop: the handler sets a
 * flag and writes a byte to one end of a socket pair, and a notifier on the other end runs the
 * stored function.
 */
#include "QZTermination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};

std::function<void()>& Stop()
{
    static std::function<void()> stop;
    return stop;
}

void OnSignal(int)
{
    // Only what a signal handler may do: a flag and one byte into the pipe.
    g_requested = true;
    const char byte = 1;
    const ssize_t ignored = ::write(g_pipe[0], &byte, 1);
    (void)ignored;
}

} // namespace

void InstallTerminationHandler(std::function<void()> stop)
{
    Stop() = std::move(stop);
    // A later call keeps the pair and the notifier and only replaces the function.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    static QSocketNotifier* notifier = nullptr;
    if (!notifier) {
        notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char byte;
            // Drained without blocking, so signals that came close together run the function once.
            while (::recv(g_pipe[1], &byte, 1, MSG_DONTWAIT) > 0) {
            }
            if (Stop())
                Stop()();
        });
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return g_requested; }
