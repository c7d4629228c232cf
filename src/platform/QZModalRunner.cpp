#include "QZModalRunner.h"

namespace {
TModalRunner& Runner()
{
    static TModalRunner runner;
    return runner;
}
} // namespace

int RunModal(QDialog& dialog)
{
    // A copy: the runner may replace itself while it runs.
    if (const TModalRunner runner = Runner())
        return runner(dialog);
    return dialog.exec();
}

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

TModalRunner CurrentModalRunner() { return Runner(); }
