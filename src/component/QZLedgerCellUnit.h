#pragma once
// Ledger money cells: with "会计格式金额" on, money columns are drawn as in a
// paper account book, one narrow column per digit, a red line between the
// units and the tenths, green lines on the cell's right edge and after every
// third integer place, grey lines elsewhere, negative amounts in red digits
// without a sign.
#include "QZFooterUnit.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QVariant>

class QPainter;

// The digits of an amount: two decimals (rounded half away from zero), no
// point, no separators, no sign. 4096.5 -> "409650"; -0.5 -> "050", negative.
struct TLedgerAmount {
    QString Digits;
    bool Negative = false;
};

TLedgerAmount LedgerAmountOf(const TQZDecimal& amount);
// A field value taken as a currency amount (four decimals); null gives 0.
TLedgerAmount LedgerAmountOfValue(const QVariant& value);
// A footer text: a leading "￥" dropped, then read as a money text (thousands
// separators accepted; a text that is no number reads 0). `hasValue` is
// false for an empty text, whose cell shows the empty digit columns.
TLedgerAmount LedgerAmountOfFooter(const QString& footerText, bool* hasValue);

// Pen colours of the digit column lines.
inline const QColor kLedgerGreen(0, 128, 0);
inline const QColor kLedgerRed(255, 0, 0);
QColor LedgerGrayText();

// Digit columns a cell of capWidth pixels draws for `digits` and the column's
// least number of digit columns: the larger of the two, but no more than
// capWidth / 11 (rounded) when the cell is narrower than that.
int LedgerColumnCount(int digitCount, int ledgerDigits, int capWidth);

// Draws a ledger cell over `rect` with the painter's font: the cell is filled
// with `brush`, then each digit column k (1 = hundredths, rightmost) gets its
// digit (when hasValue) in fontColor, or red for a negative amount, and its
// right-hand line. Nothing but the fill when no column fits.
void DrawLedgerCell(QPainter& painter, const QRect& rect, const QColor& brush, const QColor& fontColor,
                    const TLedgerAmount& amount, bool hasValue, int capWidth, int ledgerDigits);
