#pragma once
// Footer sums of the list grids.
//
// A footer sums a column from each value written as text and read back as an
// amount, and re-rounds the running sum after every addition to the largest
// number of decimals met so far in this recalculation (at most 8). The
// arithmetic is exact decimal arithmetic, so a column of two-decimal amounts
// adds up to its exact two-decimal total however many rows it has.
#include "QZDecimal.h"
#include "QZMoneyUnit.h" // MoneyTextToDecimal

#include <QString>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

// The text of a field value as the data set writes it: a floating-point
// number in its shortest general form (up to 15 significant digits, no
// separators), a text as it is, an integer as its digits; null gives "".
QString FieldValueText(const QVariant& value);

// The general format of a number: up to 15 significant digits, no separators.
QString GeneralFloatText(double value);

// The number of characters after the first "." of a number text (0 when none).
int DecimalsOfText(const QString& text);

// A field value as the footers read it: the amount its text stands for and
// the number of decimals that text shows (as for FieldValueText, without
// writing the text where the value is a plain number). False for null.
bool FooterAmountOf(const QVariant& value, TQZDecimal& amount, int& decimals);

// The same amount as a whole number of units of 10^-decimals that fits 64
// bits, for the values read that way without a decimal (a double of at
// most 8 decimals, an integer); false for the others, which FooterAmountOf
// reads, and for null.
bool FooterUnitsOf(const QVariant& value, qint64& units, int& decimals);

// A running sum of amounts in 64-bit units of 10^-Scale, exact while it
// fits; Add says false (and changes nothing) where it would not.
struct TFooterUnits {
    qint64 Units = 0;
    int Scale = 0;
    bool Add(qint64 units, int scale)
    {
        static constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (scale < 0 || scale > 8 || Scale > 8)
            return false;
        const int common = std::max(Scale, scale);
        qint64 a = 0, b = 0, sum = 0;
        if (__builtin_mul_overflow(Units, kPow10[common - Scale], &a)
            || __builtin_mul_overflow(units, kPow10[common - scale], &b) || __builtin_add_overflow(a, b, &sum))
            return false;
        Units = sum;
        Scale = common;
        return true;
    }
    TQZDecimal Decimal() const { return TQZDecimal::FromUnits(Units, Scale); }
};

enum class TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtStaticText };

// One footer item of the sum producer.
struct TSumItem {
    TFooterValueType Kind = TFooterValueType::fvtNon;
    int Column = -1;       // the data set column read by the item; -1: none (a count of rows)
    double Value = 0;      // the result
    TQZDecimal Exact;      // the sum or the average's total, exactly
    int NonEmptyCount = 0; // averages: values that were not null
};

// Recalculates every item over rows [0, rowCount). `get(row, column)`
// returns the value of a cell (a null QVariant for a null field). One
// recalculation shares one decimals counter between all sum items.
template <class Getter>
void RecalcSumItems(std::vector<TSumItem>& items, int rowCount, Getter&& get)
{
    for (TSumItem& it : items) {
        it.Value = 0;
        it.Exact = TQZDecimal();
        it.NonEmptyCount = 0;
    }
    // A sum is Exact plus the part of it added in 64-bit units: the amounts
    // read as units add up there while they fit; with no more decimals
    // than the sum keeps, they need no rounding.
    std::vector<TFooterUnits> fast(items.size());
    int decimals = 0;
    for (int row = 0; row < rowCount; ++row) {
        for (size_t i = 0; i < items.size(); ++i) {
            TSumItem& it = items[i];
            switch (it.Kind) {
            case TFooterValueType::fvtSum: {
                if (it.Column < 0)
                    break;
                const auto& value = get(row, it.Column);
                qint64 units = 0;
                int shown = 0;
                if (FooterUnitsOf(value, units, shown)) {
                    decimals = std::min(8, std::max(decimals, shown));
                    if (fast[i].Add(units, shown))
                        break;
                }
                TQZDecimal amount;
                if (!FooterAmountOf(value, amount, shown))
                    break;
                it.Exact = it.Exact + fast[i].Decimal();
                fast[i] = TFooterUnits();
                decimals = std::min(8, std::max(decimals, shown));
                // The sum keeps at most `decimals` places: with an amount of
                // no more, so does their sum, and there is nothing to round.
                it.Exact = it.Exact + amount;
                if (amount.Scale() > decimals)
                    it.Exact = it.Exact.Rounded(decimals);
                break;
            }
            case TFooterValueType::fvtAvg: {
                if (it.Column < 0)
                    break;
                TQZDecimal amount;
                int shown = 0;
                if (FooterAmountOf(get(row, it.Column), amount, shown)) {
                    ++it.NonEmptyCount;
                    it.Exact = it.Exact + amount;
                }
                break;
            }
            case TFooterValueType::fvtCount:
                if (it.Column < 0 || !get(row, it.Column).isNull())
                    it.Value += 1;
                break;
            default:
                break;
            }
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        TSumItem& it = items[i];
        if (it.Kind == TFooterValueType::fvtSum) {
            it.Exact = it.Exact + fast[i].Decimal();
            it.Value = it.Exact.ToDouble();
        } else if (it.Kind == TFooterValueType::fvtAvg) {
            it.Value = it.NonEmptyCount ? it.Exact.ToDouble() / it.NonEmptyCount : 0.0;
        }
    }
}

// The text of a count under a display format such as "0", "#,##0" or
// "共0条" (digit placeholders 0 and #, thousands ",", quoted literals);
// an empty format gives the plain digits.
QString FormatCountText(const QString& format, double count);

// The footer text of a number column re-rounded to the column's footer
// decimals under its rounding rule: the general-format text of the rounded
// value. A text that is not a plain decimal number, and an empty one, stay
// as they are; so does the text when decimalsText is no number.
QString ReRoundFooterText(const QString& text, const QString& decimalsText, const QString& rule);
