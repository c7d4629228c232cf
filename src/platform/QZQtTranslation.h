#pragma once
// Qt's own texts (standard buttons, file, colour, font, page and print
// dialogs) in Chinese, whatever the desktop's language: every other text of
// the program is Chinese too.

// Loads qtbase_zh_CN from Qt's translations folder into the application
// object, once; false when the file is missing (Qt's texts then stay English).
bool InstallQtTranslations();
