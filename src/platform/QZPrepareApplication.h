#pragma once
// What the application object gets before the first window: Qt's Chinese
// texts and locale, the icon theme, the program's icon and the font table. The test programs run it too, so
// that they see what a user sees.
void PrepareApplication();
