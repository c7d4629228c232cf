#pragma once
// SIGTERM and SIGINT (a log-out, a kill, Ctrl+C in a terminal) end the
// program the way closing it does: the handler only notes the signal, and
// the program's own thread then runs `stop` from its event loop, which
// leaves the loops so that the ordinary shut-down runs (the workstation's
// row, the private folders, the child programs).
#include <functional>

void InstallTerminationHandler(std::function<void()> stop);
// Whether a termination signal has come since the handler was installed.
bool TerminationRequested();
