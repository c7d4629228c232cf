#pragma once
// TQZDecimal: the program's one exact decimal number, for sums of amounts
// (the grid footers) and for money computed by formula (interest, repayment
// schedules), where a binary double would leave cents of error behind.
//
// A value is an integer count of units of 10^-Scale, at most 18 decimals and
// 37 significant digits. Addition and subtraction are exact; a product and a
// quotient are rounded half away from zero to 18 decimals (fewer only where
// a very large result would not fit otherwise). Rounding to fewer decimals
// by the program's named rules is RoundFloat's (QZMoneyUnit), on ToString().
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>
#include <stdexcept>

class TQZDecimal;
// The number in [begin, end) as Parse reads it; instantiated for char, char16_t
// and ushort (QString::utf16()).
template <class Ch>
std::optional<TQZDecimal> ParseDecimalChars(const Ch* begin, const Ch* end);

// A product or quotient too large to hold, or a division by zero.
class EDecimalError : public std::runtime_error {
public:
    explicit EDecimalError(const char* what) : std::runtime_error(what) {}
};

class TQZDecimal {
public:
    static constexpr int kMaxScale = 18;

    TQZDecimal() = default;
    static TQZDecimal FromInteger(qint64 value) { return TQZDecimal(value, 0); }
    // units × 10^-scale (scale 0..kMaxScale).
    static TQZDecimal FromUnits(qint64 units, int scale) { return TQZDecimal(units, scale); }

    // A plain decimal number with an optional sign and exponent
    // ("-12", "4096.50", "1.5E-3"), blanks around it allowed; nullopt for
    // anything else or a number too large to hold.
    static std::optional<TQZDecimal> Parse(QStringView text);
    // The decimal that the double's shortest text shows; 0 for inf and NaN.
    static TQZDecimal FromDouble(double value);

    // Rounded half away from zero to `decimals` places (0..kMaxScale).
    TQZDecimal Rounded(int decimals) const;

    // Exact. A sum too large for its scale loses decimals rather than digits.
    friend TQZDecimal operator+(const TQZDecimal& a, const TQZDecimal& b);
    friend TQZDecimal operator-(const TQZDecimal& a, const TQZDecimal& b) { return a + (-b); }
    TQZDecimal operator-() const { return TQZDecimal(-m_units, m_scale); }
    // Rounded to kMaxScale places; EDecimalError when it cannot be held.
    friend TQZDecimal operator*(const TQZDecimal& a, const TQZDecimal& b);
    // Rounded to kMaxScale places; EDecimalError for a zero divisor.
    friend TQZDecimal operator/(const TQZDecimal& a, const TQZDecimal& b) { return a.DividedBy(b, kMaxScale); }
    // The quotient rounded half away from zero to `decimals` places (0..kMaxScale).
    TQZDecimal DividedBy(const TQZDecimal& divisor, int decimals) const;
    // The n-th power (n >= 0) by repeated multiplication, each product
    // rounded to kMaxScale places.
    TQZDecimal Power(int n) const;

    // By value: 1.50 equals 1.5.
    friend bool operator==(const TQZDecimal& a, const TQZDecimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const TQZDecimal& a, const TQZDecimal& b) { return Compare(a, b) <=> 0; }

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
    // -1, 0 or 1.
    static int Compare(const TQZDecimal& a, const TQZDecimal& b);
    __int128 m_units = 0;
    int m_scale = 0;
};
