#pragma once
// Every modal dialog of the program is run through RunModal, so that tests can
// put a script in place of the user (fill the dialog's boxes, press a button).
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

using TModalRunner = std::function<int(QDialog&)>;

// Runs the dialog modally (QDialog::exec) or through the installed runner.
int RunModal(QDialog& dialog);
// nullptr restores QDialog::exec.
void SetModalRunner(TModalRunner runner);
TModalRunner CurrentModalRunner();

// Runs a command of `from`'s window that may show dialogs over it (a button's
// picker, a key's). When one was shown and the keyboard has not come back to
// the window as it closed, nor gone to another window free to take it, the
// window is made active again on the control it remembers: the one that had
// the focus when the command began, unless the command chose another there
// since. Nothing else promises it: a picker kept without a parent hands the
// keyboard to no window of ours as it hides (a window manager may activate
// one that a dialog blocks, the offscreen platform none), and the next key
// is lost.
void RunGivingFocusBack(QWidget* from, const std::function<void()>& command);

// Installs a runner for its lifetime and then puts back the one before it,
// so that a runner may install another for the dialogs its dialog opens.
class TScopedModalRunner {
public:
    explicit TScopedModalRunner(TModalRunner runner) : m_previous(CurrentModalRunner())
    {
        SetModalRunner(std::move(runner));
    }
    ~TScopedModalRunner() { SetModalRunner(std::move(m_previous)); }

private:
    TModalRunner m_previous;
};

// A button (or any control) stays disabled while the window it opened is up,
// so that a second click cannot open it twice; a control destroyed meanwhile
// is left alone.
class TDisabledWhileOpen {
public:
    explicit TDisabledWhileOpen(QWidget* control) : m_control(control)
    {
        if (m_control)
            m_control->setEnabled(false);
    }
    ~TDisabledWhileOpen()
    {
        if (m_control)
            m_control->setEnabled(true);
    }
    TDisabledWhileOpen(const TDisabledWhileOpen&) = delete;
    TDisabledWhileOpen& operator=(const TDisabledWhileOpen&) = delete;

private:
    QPointer<QWidget> m_control;
};
