/*
 * Turns an amount into a run of bare digits and paints them one per narrow column, from the right
 * edge leftwards. The value and footer readers end in LedgerAmountOf, so the rounding to two
 * decimals and the split of the sign are done in one place. DrawLedgerCell asks LedgerColumnCount
 * how many columns fit and keeps nothing between calls.
 */
#include "QZLedgerCellUnit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <cmath>

TLedgerAmount LedgerAmountOf(const TQZDecimal& amount)
{
    // Works on the fixed text: -12.3 becomes "-12.30", then "-1230", then "1230" with Negative
    // set.
    TLedgerAmount r;
    QString text = amount.ToFixed(2);
    text.remove(text.indexOf(u'.'), 1);
    if (text.startsWith(u'-')) {
        r.Negative = true;
        text = text.mid(1).trimmed();
    }
    r.Digits = text;
    return r;
}

TLedgerAmount LedgerAmountOfValue(const QVariant& value)
{
    // A null is drawn as zero here; whether the cell shows digits at all is decided by the
    // caller's hasValue.
    if (value.isNull() || !value.isValid())
        return LedgerAmountOf(TQZDecimal());
    TQZDecimal amount;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        amount = TQZDecimal::FromDouble(value.toDouble());
        break;
    default:
        // Other types are read through their text, and a text that does not parse counts as 0.
        amount = TQZDecimal::Parse(value.toString()).value_or(TQZDecimal());
        break;
    }
    // A currency amount keeps four decimals.
    return LedgerAmountOf(amount.Rounded(4));
}

TLedgerAmount LedgerAmountOfFooter(const QString& footerText, bool* hasValue)
{
    // The sign alone is no value; the amount reads as every money text reads
    // (the sign dropped there once: "￥￥1,000.5" is no amount).
    const bool value = !footerText.isEmpty() && footerText != QString(QChar(0xFFE5));
    if (hasValue)
        *hasValue = value;
    // The returned amount has no digits at all, while a footer of "0" gives "000".
    if (!value)
        return {};
    return LedgerAmountOf(MoneyTextToDecimal(footerText));
}

QColor LedgerGrayText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

int LedgerColumnCount(int digitCount, int ledgerDigits, int capWidth)
{
    int n = std::max(digitCount, ledgerDigits);
    // A column needs about 11 pixels: 8 digits in 50 pixels give 4.55, so 5 columns are drawn.
    const double fits = capWidth / 11.0;
    if (fits < n)
        n = int(std::nearbyint(fits)); // to the nearest, ties to even
    return n;
}

void DrawLedgerCell(QPainter& painter, const QRect& rect, const QColor& brush, const QColor& fontColor,
                    const TLedgerAmount& amount, bool hasValue, int capWidth, int ledgerDigits)
{
    painter.fillRect(rect, brush);
    const QString& digits = amount.Digits;
    const int n = LedgerColumnCount(int(digits.size()), ledgerDigits, capWidth);
    if (n <= 0)
        return;
    const QFontMetrics fm(painter.font());
    const int w = fm.horizontalAdvance(u'0') + 4;
    const int textHeight = fm.height();
    const int ty = rect.top() + (rect.height() - textHeight) / 2;
    const QColor gray = LedgerGrayText();
    painter.save();
    for (int k = 1; k <= n; ++k) {
        QColor pen = gray;
        // Column 3 holds the units, so its right-hand line is the decimal line; columns 6, 9, 12,
        // 15 and 18 close the groups of three.
        if (k == 1 || (k >= 6 && k <= 18 && k % 3 == 0))
            pen = kLedgerGreen;
        else if (k == 3)
            pen = kLedgerRed;
        // Column k lies left of its line at x; k = 1 ends at the cell's last pixel.
        const int x = rect.right() - (k - 1) * w;
        const int tx = x - w + 2;
        painter.setPen(amount.Negative ? kLedgerRed : fontColor);
        // Digits are taken from the end: for "409650" column 1 gets "0" and column 6 gets "4".
        const QString ch = hasValue ? (k <= digits.size() ? QString(digits[digits.size() - k]) : QString())
                                    : QStringLiteral(" ");
        if (!ch.isEmpty())
            painter.drawText(QRect(tx, ty, w, textHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, ch);
        painter.setPen(pen);
        painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    painter.restore();
}
