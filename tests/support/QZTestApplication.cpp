// Every test program's application object gets what the program's start-up
// gives its own (Qt's Chinese texts, the icon theme), so that a test reads
// the button texts and sees the icons a user does.
#include "QZPrepareApplication.h"

#include <QCoreApplication>

namespace {
void PrepareTestApplication() { PrepareApplication(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(PrepareTestApplication)
