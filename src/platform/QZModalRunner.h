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

class TScopedModalRunner {
public:
    explicit TScopedModalRunner(TModalRunner runner) { SetModalRunner(std::move(runner)); }
    ~TScopedModalRunner() { SetModalRunner(nullptr); }
};
