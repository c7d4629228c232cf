#pragma once
// Qt's own texts (standard buttons, file, colour, font, page and print
// dialogs) in Chinese, whatever the desktop's language: every other text of
// the program is Chinese too. So are the dates, day and month names and
// numbers Qt's own widgets show (calendars, file dialogs): the Chinese
// locale is the default one, and the file dialogs are fitted to their
// Chinese texts (QZFileDialogs.h).

// Makes Chinese (China) the default locale and loads qtbase_zh_CN from Qt's
// translations folder into the application object, once; false when the
// file is missing (Qt's texts then stay English, its dates Chinese).
bool InstallQtTranslations();
