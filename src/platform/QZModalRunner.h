#pragma once
// Every modal dialog of the program is run through RunModal, so that tests can
// put a script in place of the user (fill the dialog's boxes, press a button).
#include <QDialog>
#include <functional>

using TModalRunner = std::function<int(QDialog&)>;

// Runs the dialog modally (QDialog::exec) or through the installed runner.
int RunModal(QDialog& dialog);
// nullptr restores QDialog::exec.
void SetModalRunner(TModalRunner runner);
TModalRunner CurrentModalRunner();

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
