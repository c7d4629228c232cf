#include "QZModalRunner.h"

#include <QApplication>

namespace {
TModalRunner& Runner()
{
    static TModalRunner runner;
    return runner;
}

// How many dialogs have been run: a command that ran none leaves the focus
// where it put it.
quint64 g_modalRuns = 0;

bool TakesFocus(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

class TFocusBack {
public:
    explicit TFocusBack(QWidget* from) : m_window(from ? from->window() : nullptr), m_runs(g_modalRuns)
    {
        QWidget* focus = QApplication::focusWidget();
        if (m_window && focus && focus != m_window && m_window->isAncestorOf(focus))
            m_control = focus;
    }
    ~TFocusBack()
    {
        if (g_modalRuns == m_runs || !m_window || !m_window->isVisible())
            return;
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != m_window.data() && m_window->isAncestorOf(focus))
            return;
        // Another window that can take keys has them (one the command
        // opened, say): it keeps them. A window that a dialog still blocks
        // cannot, whatever the window manager made active.
        QWidget* active = QApplication::activeWindow();
        QWidget* modal = QApplication::activeModalWidget();
        if (active && active != m_window && active->isVisible() && (!modal || modal == active))
            return;
        // The control the window remembers (the save may have left it on the
        // command panel), else the one the command began in.
        QWidget* target = m_window->focusWidget();
        if (!target || target == m_window.data() || !target->isVisible() || !target->isEnabled())
            target = TakesFocus(m_control) ? m_control.data() : nullptr;
        if (QApplication::activeWindow() != m_window)
            m_window->activateWindow();
        if (target)
            target->setFocus(Qt::ActiveWindowFocusReason);
    }
    TFocusBack(const TFocusBack&) = delete;
    TFocusBack& operator=(const TFocusBack&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
    quint64 m_runs;
};
} // namespace

void RunGivingFocusBack(QWidget* from, const std::function<void()>& command)
{
    TFocusBack back(from);
    command();
}

int RunModal(QDialog& dialog)
{
    ++g_modalRuns;
    // A copy: the runner may replace itself while it runs.
    if (const TModalRunner runner = Runner())
        return runner(dialog);
    return dialog.exec();
}

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

TModalRunner CurrentModalRunner() { return Runner(); }
