#pragma once
// Exact decimal texts: what the data-set layer stores for NUMERIC columns and
// how it writes numbers in a display format. Everything works on the digits
// of the text, never through a double, so 0.125 stays 0.125 and an amount of
// a hundred thousand rows keeps its cents.
#include <QString>

// A number text (sign, digits, point, exponent) as a plain decimal without an
// exponent or leading zeros ("+007.50" -> "7.50", "1.5E3" -> "1500");
// empty text when it is not a number.
QString PlainDecimalText(const QString& text);

// A plain decimal rounded half away from zero to at most `scale` decimals
// ("2.675", 2 -> "2.68"; "-0.004", 2 -> "0"; "12.5", 2 -> "12.5").
QString RoundDecimalText(const QString& decimal, int scale);

// The number in a display format (a number picture) of the form
// "0.########", "#,##0.00", "###,###.####": a "0" is a digit always shown, a
// "#" one shown when needed, "," groups the thousands; text before and after
// the digit pattern is kept, and text in single or double quotes is always
// literal. Up to three sections separated by ";" picture positive, negative
// and zero values ("#,##0.00;(#,##0.00);-"): a negative value in its own
// section is written without its sign, a value that rounds to zero takes
// the zero section, and an empty section stands for the first one. A text
// that is no number is returned as it is.
QString FormatDecimalText(const QString& text, const QString& format);
