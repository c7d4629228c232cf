#include "QZColorUnit.h"

#include <QApplication>
#include <QPalette>

QColor ColorOf(TColor color)
{
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const QPalette pal = QApplication::palette();
        switch (color & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x10: return pal.color(QPalette::Dark);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x14: return pal.color(QPalette::Light);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor TColorOf(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

namespace {
TColor Shift(TColor color, int by)
{
    const QColor c = ColorOf(color);
    auto part = [by](int v) { return qBound(0, v + by, 255); };
    return TColorOf(QColor(part(c.red()), part(c.green()), part(c.blue())));
}
} // namespace

TColor LighterColor(TColor color) { return Shift(color, 64); }
TColor DarkerColor(TColor color) { return Shift(color, -64); }
