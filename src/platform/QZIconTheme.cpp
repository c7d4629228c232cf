#include "QZIconTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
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

namespace {
// The house on a 64 × 64 grid: the ground in the main window's colour
// ($C08000), the roof and the walls white, the door in the ground's colour
// and a lit window.
QPixmap DrawProgramIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    const QColor ground(0x00, 0x80, 0xC0);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QPainterPath roof;
    roof.moveTo(32, 9);
    roof.lineTo(56, 31);
    roof.lineTo(8, 31);
    roof.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(roof);
    p.drawRect(QRectF(14, 29, 36, 25));
    p.setBrush(ground);
    p.drawRect(QRectF(27, 38, 10, 16));
    p.setBrush(QColor(0xFF, 0xD0, 0x40));
    p.drawRect(QRectF(40, 35, 7, 7));
    p.drawRect(QRectF(17, 35, 7, 7));
    return pixmap;
}
} // namespace

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            i.addPixmap(DrawProgramIcon(size));
        return i;
    }();
    return icon;
}

void InstallProgramIcon()
{
    // A program without windows (a test of the routines) draws no pictures.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QApplication::setWindowIcon(ProgramIcon());
}
