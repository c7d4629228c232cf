/*
 * Converts colours between packed 32-bit values, QColor and stored text. A value whose top byte is
 * FF is looked up in the application's palette at the moment of the call, while other values are
 * unpacked byte by byte. Shading runs through both conversions and so yields a plain colour.
 * Writing and reading text share one name table whose order matters: writing searches just its
 * leading fixed entries, reading searches all of it.
 */
#include "QZColorUnit.h"

#include <QApplication>
#include <QPalette>
#include <QString>

QColor ColorOf(TColor color)
{
    // The whole top byte must be FF. 0x1FFFFFFF and 0x20000000 fail this test and are unpacked
    // like plain colours, giving white and black.
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const QPalette pal = QApplication::palette();
        // Only the low byte picks the role: 0xFF00000D gives Highlight. Scheme colours without a
        // case, such as 0xFF000018, come out as the window background.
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
    // Red sits in the lowest byte, the reverse of Qt's own QRgb order, so 0xFF0000 is blue.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor TColorOf(const QColor& color)
{
    // Alpha is dropped and the top byte stays zero, so the result can't be mistaken for a scheme
    // colour.
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

namespace {
TColor Shift(TColor color, int by)
{
    // A scheme colour is resolved here, so the shade is fixed and won't follow a later palette
    // change.
    const QColor c = ColorOf(color);
    // Each part is clamped by itself, so shading can't always be undone: 224 goes up to 255, and
    // back down to 191.
    auto part = [by](int v) { return qBound(0, v + by, 255); };
    return TColorOf(QColor(part(c.red()), part(c.green()), part(c.blue())));
}
} // namespace

TColor LighterColor(TColor color) { return Shift(color, 64); }
TColor DarkerColor(TColor color) { return Shift(color, -64); }

namespace {
struct TColorName {
    const char* Name;
    TColor Value;
};
// The fixed colours first: writing names only these.
constexpr TColorName kColorNames[] = {
    {"clBlack", clBlack},         {"clMaroon", clMaroon},       {"clGreen", clGreen},
    {"clOlive", clOlive},         {"clNavy", clNavy},           {"clPurple", clPurple},
    {"clTeal", clTeal},           {"clGray", clGray},           {"clSilver", clSilver},
    {"clRed", clRed},             {"clLime", clLime},           {"clYellow", clYellow},
    {"clBlue", clBlue},           {"clFuchsia", clFuchsia},     {"clAqua", clAqua},
    {"clWhite", clWhite},         {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},         {"clMedGray", clMedGray},
    // The colours of the system's scheme (read only).
    {"clScrollBar", 0xFF000000},  {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", clWindow},
    {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", clWindowText},
    {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},     {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},     {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016},    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},     {"clNone", 0x1FFFFFFF},       {"clDefault", 0x20000000},
};
// Must equal the number of fixed entries at the head of kColorNames. A fixed colour added there
// needs this raised too, or the last one is written as hexadecimal.
constexpr int kFixedColorCount = 20;
} // namespace

QString ColorToString(TColor color)
{
    // Scheme colours lie beyond this range, so clWindow is written as "$FF000005", which
    // StringToColor reads back to the same value.
    for (int i = 0; i < kFixedColorCount; ++i)
        if (kColorNames[i].Value == color)
            return QString::fromLatin1(kColorNames[i].Name);
    return QStringLiteral("$") + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString& text, TColor& color)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Names are tried before numbers and without regard to case.
    for (const TColorName& c : kColorNames)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            color = c.Value;
            return true;
        }
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Both the signed and the unsigned reading of 32 bits are accepted: -16777211 and 4278190085
    // each give 0xFF000005.
    if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
        return false;
    color = TColor(quint32(v));
    return true;
}
