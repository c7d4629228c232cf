#pragma once
// Work that takes a noticeable time (the password hashes) runs on a thread of
// its own, so that the windows stay painted. Meanwhile the program takes no
// input: keys, clicks and closing are dropped, not kept for later, so nothing
// typed during the wait lands in a box the user did not mean; the busy cursor
// shows until the work is done.
#include <QWidget>
#include <functional>

// Runs `work` off the UI thread and returns when it is done; an exception of
// the work is raised here. `window` is the window that waits (it may not be
// closed meanwhile); without one only input is held.
void RunWhileBusy(QWidget* window, const std::function<void()>& work);
// Whether a wait is running (tests).
bool BusyWaitRunning();

// The busy cursor for as long as it lives (nothing without a GUI application).
class TWaitCursor {
public:
    explicit TWaitCursor(Qt::CursorShape shape = Qt::BusyCursor);
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_on;
};
