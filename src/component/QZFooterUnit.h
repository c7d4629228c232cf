#pragma once
// Footer sums of the list grids.
//
// A footer sums a column from each value written as text and read back as an
// amount, and re-rounds the running sum after every addition to the largest
// number of decimals met so far in this recalculation (at most 8). The
// arithmetic is exact decimal arithmetic, so a column of two-decimal amounts
// adds up to its exact two-decimal total however many rows it has.
#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <optional>
#include <stdexcept>
#include <vector>

class TQZDecimal;
// A division by zero, or a quotient too large to hold.
class EDecimalError : public std::runtime_error {
public:
    explicit EDecimalError(const char* what) : std::runtime_error(what) {}
};
template <class Ch>
std::optional<TQZDecimal> ParseDecimalChars(const Ch* begin, const Ch* end);

// An exact decimal number: an integer count of units of 10^-Scale.
class TQZDecimal {
public:
    static constexpr int kMaxScale = 18;

    TQZDecimal() = default;

    // A plain decimal number with an optional sign and exponent
    // ("-12", "4096.50", "1.5E-3"), blanks around it allowed; nullopt for
    // anything else or a number too large to hold.
    static std::optional<TQZDecimal> Parse(QStringView text);
    // The decimal that the double's shortest text shows; 0 for inf and NaN.
    static TQZDecimal FromDouble(double value);

    // Rounded half away from zero to `decimals` places (0..kMaxScale).
    TQZDecimal Rounded(int decimals) const;
    friend TQZDecimal operator+(const TQZDecimal& a, const TQZDecimal& b);
    friend TQZDecimal operator-(const TQZDecimal& a) { return TQZDecimal(-a.m_units, a.m_scale); }
    friend TQZDecimal operator-(const TQZDecimal& a, const TQZDecimal& b) { return a + -b; }
    // The money rules' other arithmetic: a product and a quotient rounded
    // half away from zero to kMaxScale places (a very large product gives up
    // decimals of its operands first).
    friend TQZDecimal operator*(const TQZDecimal& a, const TQZDecimal& b);
    // EDecimalError for a zero divisor or a quotient too large to hold.
    friend TQZDecimal operator/(const TQZDecimal& a, const TQZDecimal& b) { return a.DividedBy(b, kMaxScale); }
    // The quotient rounded half away from zero to `decimals` places (0..kMaxScale).
    TQZDecimal DividedBy(const TQZDecimal& divisor, int decimals) const;
    // By value: 1.50 equals 1.5.
    friend std::strong_ordering operator<=>(const TQZDecimal& a, const TQZDecimal& b);
    friend bool operator==(const TQZDecimal& a, const TQZDecimal& b) { return (a <=> b) == 0; }

    bool IsZero() const { return m_units == 0; }
    bool IsNegative() const { return m_units < 0; }
    int Scale() const { return m_scale; }

    double ToDouble() const;
    // Shortest text: no trailing zeros of the fraction, no point when whole.
    QString ToString() const;
    // Exactly `decimals` places, rounded half away from zero.
    QString ToFixed(int decimals) const;

private:
    template <class Ch>
    friend std::optional<TQZDecimal> ParseDecimalChars(const Ch* begin, const Ch* end);
    TQZDecimal(__int128 units, int scale) : m_units(units), m_scale(scale) {}
    TQZDecimal WithScale(int scale) const; // scale >= m_scale, may saturate
    __int128 m_units = 0;
    int m_scale = 0;
};

// The amount a money text stands for ("￥5,876.50" -> 5876.5; no number -> 0),
// exactly: the text after a first "￥", without its commas.
TQZDecimal MoneyTextToDecimal(const QString& text);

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
    int decimals = 0;
    for (int row = 0; row < rowCount; ++row) {
        for (TSumItem& it : items) {
            switch (it.Kind) {
            case TFooterValueType::fvtSum: {
                if (it.Column < 0)
                    break;
                TQZDecimal amount;
                int shown = 0;
                if (!FooterAmountOf(get(row, it.Column), amount, shown))
                    break;
                decimals = std::min(8, std::max(decimals, shown));
                it.Exact = (it.Exact + amount).Rounded(decimals);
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
    for (TSumItem& it : items) {
        if (it.Kind == TFooterValueType::fvtSum)
            it.Value = it.Exact.ToDouble();
        else if (it.Kind == TFooterValueType::fvtAvg)
            it.Value = it.NonEmptyCount ? it.Exact.ToDouble() / it.NonEmptyCount : 0.0;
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
