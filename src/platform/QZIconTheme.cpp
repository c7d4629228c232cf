#include "QZIconTheme.h"

#include <QApplication>
#include <QStandardPaths>

namespace {
// Debian's adwaita-icon-theme: its full-colour icons are PNG files, which Qt
// reads without an SVG plug-in.
const QString kIconTheme = QStringLiteral("Adwaita");
} // namespace

void InstallIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dataDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = dataDir + QStringLiteral("/icons");
        if (!paths.contains(icons))
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(kIconTheme);
}

QIcon ThemeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}
