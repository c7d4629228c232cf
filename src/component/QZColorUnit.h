#pragma once
// Colours as the program stores them: TColor values $00BBGGRR, with
// $FF0000nn naming a colour of the system's scheme.
#include <QColor>
#include <QString>

using TColor = quint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// System colours.
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clHighlight = 0xFF00000D;
inline constexpr TColor clHighlightText = 0xFF00000E;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clBtnShadow = 0xFF000010;
inline constexpr TColor clGrayText = 0xFF000011;
inline constexpr TColor clBtnText = 0xFF000012;
inline constexpr TColor clBtnHighlight = 0xFF000014;

// The colour on screen; system colours are taken from the application's palette.
QColor ColorOf(TColor color);
// The TColor of a plain colour.
TColor TColorOf(const QColor& color);
// The colour with 64 added to (Lighter) or taken from (Darker) each of its
// red, green and blue parts, kept within 0..255.
TColor LighterColor(TColor color);
TColor DarkerColor(TColor color);

// The colour as stored text: the name of one of the twenty fixed colours
// ("clRed") when it equals one exactly, else "$" and eight upper-case
// hexadecimal digits ("$00F0FFE1").
QString ColorToString(TColor color);
// Reads a stored colour text: the fixed and the system colour names, or an
// integer as decimal or "$" hexadecimal text. False (color untouched) for
// any other text.
bool StringToColor(const QString& text, TColor& color);
