/*
 * Runs the four application-wide installations in a fixed order, keeping no state.
 */
#include "QZPrepareApplication.h"

#include "QZFontTable.h"
#include "QZIconTheme.h"
#include "QZQtTranslation.h"

void PrepareApplication()
{
    InstallQtTranslations();
    InstallIconTheme();
    InstallProgramIcon();
    InstallFontSubstitutions();
}
