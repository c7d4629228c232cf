#pragma once
// The program's icons come by name from one free icon theme, whatever theme
// the desktop uses, so that every command looks as it was chosen to.
#include <QIcon>
#include <QStyle>

// Makes the theme the application's icon theme and adds the system's icon
// folders to the search path (platforms without a desktop theme give none).
void InstallIconTheme();

// The theme's icon of that name, else Qt's own standard icon: never a blank.
QIcon ThemeIcon(const QString& name, QStyle::StandardPixmap fallback);
