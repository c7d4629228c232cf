#pragma once
// The processes of this computer, by their ids.

#include <QtGlobal>

// Whether a process of this id runs on this computer (whoever's it is).
// An id that no process has, or none at all (0 or less), is not running.
bool HostProcessRunning(qint64 id);
