#pragma once
// The program's icons come by name from one free icon theme, whatever theme
// the desktop uses, so that every command looks as it was chosen to; the
// program's own icon (its windows, the task bar) is drawn here.
#include <QIcon>
#include <QStyle>

// Makes the theme the application's icon theme and adds the system's icon
// folders to the search path (platforms without a desktop theme give none).
void InstallIconTheme();

// The theme's icon of that name, else Qt's own standard icon: never a blank.
QIcon ThemeIcon(const QString& name, QStyle::StandardPixmap fallback);

// The program's own icon: a white house on the main window's blue, drawn at
// every size a desktop asks for.
QIcon ProgramIcon();
// Makes it the icon of every window of the program.
void InstallProgramIcon();
