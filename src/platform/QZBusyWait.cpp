/*
 * Runs work on a second thread while a local event loop keeps the windows painted, then returns to
 * the caller as a plain call would. An application-wide event filter drops input for that time.
 * Everything set up for the wait is undone before a failure of the work is raised again.
 */
#include "QZBusyWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <exception>
#include <memory>

namespace {
// A count and not a flag, because an event handled in the local loop may start a second wait; the
// inner one ending takes it from 2 to 1, still running.
int g_running = 0;

// Drops the user's input to every window while the work runs, and the
// closing of the window that waits.
class TInputHold final : public QObject {
public:
    explicit TInputHold(QWidget* window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~TInputHold() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
            return true;
        // Close is refused only for the waiting window; the event must also be ignored, or the
        // window would take it as accepted.
        case QEvent::Close:
            if (m_window && watched == m_window.data()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_window;
};
} // namespace

bool BusyWaitRunning() { return g_running > 0; }

void RunWhileBusy(QWidget* window, const std::function<void()>& work)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a GUI application, or off its thread, there is no window loop to keep alive, so the
    // work runs directly and its exceptions pass straight through.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over to the calling thread.
            failure = std::current_exception();
        }
    }));
    ++g_running;
    {
        TInputHold hold(window);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEventLoop loop;
        // The signal comes from the worker thread and is queued to the loop, so work that ends
        // before exec() still stops it.
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        loop.exec();
        // finished is sent shortly before the thread really ends, and destroying a running QThread
        // aborts the program.
        thread->wait();
        QApplication::restoreOverrideCursor();
    }
    --g_running;
    // Raised only after the filter, cursor and count are reset, so a handler can show a dialog
    // that takes input.
    if (failure)
        std::rethrow_exception(failure);
}

TWaitCursor::TWaitCursor(Qt::CursorShape shape)
    : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
{
    if (m_on)
        QGuiApplication::setOverrideCursor(shape);
}

TWaitCursor::~TWaitCursor()
{
    if (m_on)
        QGuiApplication::restoreOverrideCursor();
}
