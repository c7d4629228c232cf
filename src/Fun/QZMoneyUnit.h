#pragma once
// Money and number routines: reading an amount back from its display text,
// rounding under the five named rounding rules, the display form of an
// amount, amounts in capital numerals, and the small text and date routines
// of the money and date edits.
//
// Rounding is exact decimal arithmetic on the digits of the amount, half away
// from zero. An amount given as a number is first written with 15
// significant digits (all a double holds reliably), so 0.125 and 1.005 are
// the decimal values they were typed as; an amount given as text (a NUMERIC
// column reads as text such as "1234.50") is taken digit for digit.
#include "QZDecimal.h"

#include <QString>
#include <QVariant>

// The program's date separator (dates read "2024-05-01").
inline const QString kDateSeparator = QStringLiteral("-");

// The rounding rules by their stored names.
inline const QString kRoundHalfUp = QStringLiteral("四舍五入");
inline const QString kRoundSixUp = QStringLiteral("五舍六入");
inline const QString kRoundFourUp = QStringLiteral("三舍四入");
inline const QString kRoundThreeUp = QStringLiteral("二舍三入");
inline const QString kRoundTwoUp = QStringLiteral("一舍二入");

// Reads an amount typed or shown on screen: everything up to and including
// the first "￥" is dropped (a "-" written before it is kept: "-￥12" is -12),
// thousands commas and surrounding blanks are ignored. A text that is no
// number gives 0; this never fails.
double MoneyStrToFloat(const QString& text);
// The same conversion, under the name the framework components use.
double MoneyTextToFloat(const QString& text);
// The same reading, exactly: "￥5,876.50" -> 5876.5, no number -> 0. A
// number too long for TQZDecimal comes as the double MoneyStrToFloat reads.
TQZDecimal MoneyTextToDecimal(const QString& text);
// A stored value read as MoneyTextToDecimal reads its text
// (VariantToText(value, true)); a whole number is taken as it is.
TQZDecimal MoneyValueToDecimal(const QVariant& value);

// The value rounded to `decimals` places (1..9; anything else means whole
// units) under the named rule, as fixed-point text with exactly that many
// decimals ("-" in front of a negative value, never "-0"). Any rule name
// other than the four below rounds as "四舍五入". A negative amount is
// rounded by the rule applied to its magnitude, the sign restored.
//   "四舍五入"  half away from zero on the full decimal value
//   "五舍六入"  a next digit of 6 and above rounds up
//   "三舍四入"  4 and above    "二舍三入"  3 and above    "一舍二入"  2 and above
// For the last four the value is first rounded to one more decimal, whose
// digit then decides.
QString RoundFloat(int decimals, const QString& rule, double value);
// The same on an amount given as text (money text as MoneyStrToFloat reads it).
QString RoundFloat(int decimals, const QString& rule, const QString& valueText);
// The same on an exact decimal, digit for digit.
QString RoundFloat(int decimals, const QString& rule, const TQZDecimal& value);

// Display text of an amount: decimals 1..4 pad to exactly that many places
// (more than 4, other than 10, count as 4); 0 shows whole units; 10 rounds to
// two places and shows only the decimals needed. Thousands commas; "￥" in
// front when withSign. A zero amount is "0.00" / "0" ("￥0.00" with sign).
QString FormatMoney(int decimals, bool withSign, double value);
QString FormatMoney(int decimals, bool withSign, const QString& valueText);

// The amount (money text) in capital numerals, rounded to fen:
// 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分", 100 -> "壹佰元整", -0.5 -> "负伍角整".
// A zero amount has no words. More than 12 integer digits shows
// "所处理数据超出范围!" and gives empty text.
QString MoneyToChinese(const QString& amountText);
// Capital numerals of an integer given as digits (no sign); more than 12
// digits shows "所处理数据超出范围!" and gives no words.
QString IntegerToChinese(const QString& digits);
// One group of 1 to 4 digits, with the place units 仟, 佰, 拾.
QString GroupToChinese(const QString& digits);
// "." followed by two digits: jiao and fen.
QString FractionToChinese(const QString& fraction);
// The numeral of one digit 0..9; empty text for anything else.
QString DigitToChinese(int digit);

// The last `width` characters of "000000000" + text.
QString ZeroPad(const QString& text, int width);

// Whether the text is a date in the program's form "2000-09-18". An empty
// text is false without a message; a wrong one shows what the field `name`
// should look like.
bool CheckDateText(const QString& text, const QString& name);

// Lets the user choose a date in the date picker (the dialog registered as
// "DateForm": a QDialog with a QDate property "date" and result 1 for OK; a
// plain calendar dialog when none is registered). It starts at dateText
// (its time part cut off) or, when that is empty, at defaultText. Returns
// the chosen date as "YYYY-MM-DD", or empty text when the user cancels.
// Throws EConvertError when defaultText is needed and is no date.
QString SelectDate(const QString& dateText, const QString& defaultText);

// The text after the n-th delimiter, up to the next one; n = -1 gives the
// text after the last delimiter (the whole text when it has none).
// GetDelimitedItem(R"(C:\a\b.txt)", "\\", -1) is "b.txt".
QString GetDelimitedItem(const QString& text, const QString& delimiter, int n);

// Breaks a text into lines (CR LF) of about `width` bytes in its stored
// (GBK) form, never inside a double-byte character. A width below 2 leaves
// the text as it is.
QString WrapText(const QString& text, int width);

int MaxInt2(int a, int b);
int MinInt2(int a, int b);
