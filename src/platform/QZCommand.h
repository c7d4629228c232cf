#pragma once
// The user's commands, as the database link and the error handler count
// them: a command ends when the program waits for the user again (an event
// loop, the main one or a dialog's, has nothing left to do). A message box
// shown during a command is part of it: the work goes on once it is closed.
//
// A link whose server has gone away tries to reach it again at most once per
// command, and says so once (a host that does not answer costs its time-out
// once, not at every statement of the command).
#include <QtGlobal>

// The number of the running command; it grows at every end of one.
quint64 CurrentCommand();
