#include "QZHostProcess.h"

#include <cerrno>
#include <csignal>

bool HostProcessRunning(qint64 id)
{
    // kill() with 0 and a negative id names process groups, not one process.
    if (id <= 0 || id != qint64(pid_t(id)))
        return false;
    // Another user's process (a terminal server's other sessions) answers
    // EPERM: it runs all the same.
    return kill(pid_t(id), 0) == 0 || errno == EPERM;
}
