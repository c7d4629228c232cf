// Run by every test program when its application object is made, as the
// program's start-up does before its first window.
#include "QZFontTable.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallFontSubstitutions)
