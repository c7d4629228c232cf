#include "QZDecimal.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {
using i128 = __int128;
using u128 = unsigned __int128;

// 10^38 is beyond __int128; every mantissa stays below 10^37 so that one
// more digit and an addition cannot overflow.
constexpr int kMaxDigits = 36;

i128 Pow10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Exclusive upper bound of a mantissa's magnitude, 10^37. WithScale tests against a tenth of it
// before it multiplies, operator+ against half of it before it adds.
const i128 kLimit = Pow10(kMaxDigits + 1);

i128 Abs(i128 v) { return v < 0 ? -v : v; }

// units / 10^n rounded half away from zero.
i128 DivRound(i128 units, int n)
{
    if (n <= 0)
        return units;
    // Rounds the magnitude and puts the sign back last, so 25 and -25 with n = 1 give 3 and -3: q
    // is 2, r is 5, and 5 * 2 reaches 10.
    const i128 p = Pow10(n);
    i128 q = Abs(units) / p;
    const i128 r = Abs(units) % p;
    if (r * 2 >= p)
        ++q;
    return units < 0 ? -q : q;
}

QString DigitsOf(i128 v) // v >= 0
{
    // The loops below write nothing for zero, so it needs a text of its own.
    if (v == 0)
        return QStringLiteral("0");
    // Written from the end of a buffer wide enough for any 128-bit number;
    // the part within 64 bits divides in machine words.
    char16_t buffer[40];
    char16_t* p = std::end(buffer);
    while (v > i128(std::numeric_limits<std::uint64_t>::max())) {
        *--p = char16_t(u'0' + int(v % 10));
        v /= 10;
    }
    for (std::uint64_t w = std::uint64_t(v); w > 0; w /= 10)
        *--p = char16_t(u'0' + int(w % 10));
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(std::end(buffer) - p));
}

// An unsigned 256-bit number, wide enough for a product of two mantissas
// and for a dividend scaled up by the quotient's decimals.
struct TWide {
    std::uint64_t w[4] = {0, 0, 0, 0}; // least significant first

    static TWide Of(u128 v)
    {
        TWide r;
        r.w[0] = std::uint64_t(v);
        r.w[1] = std::uint64_t(v >> 64);
        return r;
    }
    static TWide Product(u128 a, u128 b)
    {
        const std::uint64_t x[2] = {std::uint64_t(a), std::uint64_t(a >> 64)};
        const std::uint64_t y[2] = {std::uint64_t(b), std::uint64_t(b >> 64)};
        TWide r;
        for (int i = 0; i < 2; ++i) {
            u128 carry = 0;
            for (int j = 0; j < 2; ++j) {
                // Cannot overflow: (2^64 - 1)^2 plus two addends of at most 2^64 - 1 is at most
                // 2^128 - 1.
                const u128 t = u128(x[i]) * y[j] + r.w[i + j] + carry;
                r.w[i + j] = std::uint64_t(t);
                carry = t >> 64;
            }
            // No earlier row has written this limb, so the carry is stored, not added.
            r.w[i + 2] = std::uint64_t(carry);
        }
        return r;
    }
    bool IsZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool FitsMantissa() const { return w[2] == 0 && w[3] == 0 && ToU128() < u128(kLimit); }
    // The low half only; callers first make sure that the upper two limbs are zero.
    u128 ToU128() const { return (u128(w[1]) << 64) | w[0]; }
    // Times 10^n; false when the result does not fit.
    bool ScaleUp(int n)
    {
        // On false the limbs are already cut off and must not be used. With scales of at most 18
        // the largest call is a mantissa below 10^37 times 10^36, while 2^256 is above 10^77.
        for (int k = 0; k < n; ++k) {
            u128 carry = 0;
            for (std::uint64_t& limb : w) {
                const u128 t = u128(limb) * 10 + carry;
                limb = std::uint64_t(t);
                carry = t >> 64;
            }
            if (carry != 0)
                return false;
        }
        return true;
    }
    int Compare(const TWide& o) const
    {
        for (int i = 3; i >= 0; --i)
            if (w[i] != o.w[i])
                return w[i] < o.w[i] ? -1 : 1;
        return 0;
    }
    void Subtract(const TWide& o)
    {
        std::uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t a = w[i];
            const std::uint64_t d = a - o.w[i] - borrow;
            // A borrow also arises when the limbs are equal and one is already owed: for 5 - 5 - 1
            // the difference 0 is below the borrow 1.
            borrow = (a < o.w[i]) || (a - o.w[i] < borrow) ? 1 : 0;
            w[i] = d;
        }
    }
    void ShiftLeft()
    {
        // From the top down, so that each limb takes the high bit of its lower neighbour before
        // that one is shifted.
        for (int i = 3; i > 0; --i)
            w[i] = (w[i] << 1) | (w[i - 1] >> 63);
        w[0] <<= 1;
    }
    void Increment()
    {
        // A limb that wraps to 0 passes the carry on; the first that does not ends it.
        for (std::uint64_t& limb : w)
            if (++limb != 0)
                return;
    }
    bool Bit(int i) const { return (w[i / 64] >> (i % 64)) & 1; }
    void SetBit(int i) { w[i / 64] |= std::uint64_t(1) << (i % 64); }
};

// n / d rounded half away from zero (d > 0); false when the quotient is no mantissa.
bool DivideRounded(const TWide& n, const TWide& d, u128& quotient)
{
    // Both within 128 bits (every everyday amount): the machine divides.
    if ((n.w[2] | n.w[3] | d.w[2] | d.w[3]) == 0) {
        const u128 nn = n.ToU128();
        const u128 dd = d.ToU128();
        u128 q = nn / dd;
        const u128 r = nn % dd;
        // Written as a subtraction because r * 2 could pass 128 bits.
        if (r >= dd - r) // twice the remainder reaches the divisor
            ++q;
        if (q >= u128(kLimit))
            return false;
        quotient = q;
        return true;
    }
    TWide q, r;
    // Binary long division from the highest bit: the remainder takes in one bit of n per step, and
    // where it reaches d, d is subtracted and that quotient bit is set. So r is below d after each
    // step.
    for (int i = 255; i >= 0; --i) {
        r.ShiftLeft();
        if (n.Bit(i))
            r.w[0] |= 1;
        if (r.Compare(d) >= 0) {
            r.Subtract(d);
            q.SetBit(i);
        }
    }
    // Half up: twice the remainder reaches the divisor (a divisor below
    // 2^255, as every one here is, keeps twice the remainder in range).
    r.ShiftLeft();
    if (r.Compare(d) >= 0)
        q.Increment();
    if (!q.FitsMantissa())
        return false;
    quotient = q.ToU128();
    return true;
}

TWide Pow10Wide(int n)
{
    TWide p = TWide::Of(1);
    p.ScaleUp(n);
    return p;
}
} // namespace

// Gathers the digits into one integer and counts those after the point; the exponent then only
// moves the scale. "1.5E-3" gives units 15 and scale 1, and 1 - (-3) = 4 makes it 15 * 10^-4.
// Trailing zeros are kept: "4096.50" is 409650 at scale 2. ".5" and "5." are read, "." alone is
// not.
template <class Ch>
std::optional<TQZDecimal> ParseDecimalChars(const Ch* p, const Ch* end)
{
    while (p < end && *p <= Ch(' '))
        ++p;
    while (end > p && end[-1] <= Ch(' '))
        --end;
    bool negative = false;
    if (p < end && (*p == Ch('-') || *p == Ch('+'))) {
        negative = *p == Ch('-');
        ++p;
    }
    i128 units = 0;
    int digits = 0;       // significant digits kept
    int scale = 0;        // digits kept after the point
    bool dropped = false; // fraction digits beyond the precision (rounded away)
    bool roundUp = false;
    bool any = false;
    bool point = false;
    int intOverflow = 0;  // integer digits that did not fit
    // Most amounts fit in 64 bits: those digits are gathered there first.
    quint64 small = 0;
    for (; p < end; ++p) {
        const Ch c = *p;
        if (c == Ch('.')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < Ch('0') || c > Ch('9'))
            break;
        any = true;
        const int d = int(c - Ch('0'));
        // Leading zeros do not count as digits, though after the point they still raise the scale:
        // "0.05" ends with digits 1 and scale 2.
        if (digits < 18) {
            small = small * 10 + quint64(d);
            units = i128(small);
            if (small != 0)
                ++digits;
            if (point)
                ++scale;
        } else if (digits < kMaxDigits) {
            units = units * 10 + d;
            if (units != 0)
                ++digits;
            if (point)
                ++scale;
        } else if (point) {
            // Only the first dropped digit decides; those after it cannot change a rounding half
            // away from zero.
            if (!dropped)
                roundUp = d >= 5;
            dropped = true;
        } else {
            // The lost place comes back through the scale: 37 integer digits leave digits 36 and
            // scale -1, and 36 + 1 is over the limit, so the number is refused unless a negative
            // exponent makes up for it.
            ++intOverflow;
        }
    }
    if (!any)
        return std::nullopt;
    int exponent = 0;
    if (p < end && (*p == Ch('e') || *p == Ch('E'))) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == Ch('-') || *p == Ch('+'))) {
            expNegative = *p == Ch('-');
            ++p;
        }
        bool expAny = false;
        for (; p < end && *p >= Ch('0') && *p <= Ch('9'); ++p) {
            expAny = true;
            // The cap keeps a long exponent from overflowing the int.
            exponent = std::min(exponent * 10 + int(*p - Ch('0')), 1000);
        }
        if (!expAny)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;
    if (roundUp)
        ++units;
    scale -= exponent + intOverflow;
    if (scale < 0) {
        // A negative scale turns into real zeros: "12E3" has digits 2 and scale -3, five places in
        // all, and is stored as 12000 at scale 0.
        if (units != 0 && digits - scale > kMaxDigits)
            return std::nullopt;
        units *= Pow10(-scale);
        scale = 0;
    }
    if (scale > TQZDecimal::kMaxScale) {
        units = DivRound(units, scale - TQZDecimal::kMaxScale);
        scale = TQZDecimal::kMaxScale;
    }
    // Units of 0 carry no sign, so "-0" reads as plain zero.
    return TQZDecimal(negative ? -units : units, scale);
}

// The template's body stands here and not in the header, so other files can link only to the
// character types instantiated below.
template std::optional<TQZDecimal> ParseDecimalChars<char>(const char*, const char*);
template std::optional<TQZDecimal> ParseDecimalChars<char16_t>(const char16_t*, const char16_t*);
template std::optional<TQZDecimal> ParseDecimalChars<ushort>(const ushort*, const ushort*);

std::optional<TQZDecimal> TQZDecimal::Parse(QStringView text)
{
    const char16_t* p = text.utf16();
    return ParseDecimalChars(p, p + text.size());
}

TQZDecimal TQZDecimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    // The shortest text that reads back as the same double makes 0.1 units 1 at scale 1, not its
    // long binary expansion. A value too large for Parse becomes 0.
    return Parse(QString::number(value, 'g', QLocale::FloatingPointShortest)).value_or(TQZDecimal());
}

TQZDecimal TQZDecimal::WithScale(int scale) const
{
    TQZDecimal r = *this;
    // Stops early when one more digit would bring the mantissa to the limit, so callers must look
    // at the scale they get back.
    while (r.m_scale < scale && Abs(r.m_units) < kLimit / 10) {
        r.m_units *= 10;
        ++r.m_scale;
    }
    return r;
}

TQZDecimal TQZDecimal::Rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMaxScale);
    // Does not pad: 1.5 rounded to 3 places stays at scale 1.
    if (m_scale <= decimals)
        return *this;
    return TQZDecimal(DivRound(m_units, m_scale - decimals), decimals);
}

TQZDecimal operator+(const TQZDecimal& a, const TQZDecimal& b)
{
    if (a.m_scale == b.m_scale && Abs(a.m_units) < kLimit / 2 && Abs(b.m_units) < kLimit / 2)
        return TQZDecimal(a.m_units + b.m_units, a.m_scale);
    const int scale = std::max(a.m_scale, b.m_scale);
    TQZDecimal x = a.WithScale(scale);
    TQZDecimal y = b.WithScale(scale);
    // A mantissa that could not take the finer scale sets the scale of both.
    const int common = std::min(x.m_scale, y.m_scale);
    // Only an operand with a finer scale changes here. Beside a 37-digit whole number the common
    // scale is 0, and 0.5 is added as 1.
    x = x.Rounded(common);
    y = y.Rounded(common);
    i128 sum = x.m_units + y.m_units;
    int s = common;
    if (Abs(sum) >= kLimit && s > 0) {
        sum = DivRound(sum, 1);
        --s;
    }
    return TQZDecimal(sum, s);
}

TQZDecimal operator*(const TQZDecimal& a, const TQZDecimal& b)
{
    const bool negative = a.IsNegative() != b.IsNegative();
    const TWide product = TWide::Product(u128(Abs(a.m_units)), u128(Abs(b.m_units)));
    const int scale = a.m_scale + b.m_scale;
    // The finest scale the product fits in, from 18 places down.
    for (int target = std::min(scale, TQZDecimal::kMaxScale); target >= 0; --target) {
        u128 units = 0;
        // Each try divides the full product again, so the result is rounded once and not in
        // stages. 1.25 * 0.5 is 125 * 5 = 625 at scale 3; at target 3 the divisor is 1.
        if (DivideRounded(product, Pow10Wide(scale - target), units))
            return TQZDecimal(negative ? -i128(units) : i128(units), target);
    }
    throw EDecimalError("decimal product too large");
}

TQZDecimal TQZDecimal::DividedBy(const TQZDecimal& divisor, int decimals) const
{
    if (divisor.IsZero())
        throw EDecimalError("decimal division by zero");
    decimals = std::clamp(decimals, 0, kMaxScale);
    const bool negative = IsNegative() != divisor.IsNegative();
    // a / b to d places: (|a| 10^(sb + d)) / (|b| 10^sa), both at most 10^73.
    TWide d = TWide::Of(u128(Abs(divisor.m_units)));
    d.ScaleUp(m_scale);
    for (int target = decimals; target >= 0; --target) {
        // 1.5 / 0.4 to one place: n is 15 * 10^2 = 1500, d is 4 * 10 = 40, the quotient 37 leaves
        // 20, half of 40, so it becomes 38, that is 3.8. A quotient that does not fit is tried
        // again with one place less.
        TWide n = TWide::Of(u128(Abs(m_units)));
        n.ScaleUp(divisor.m_scale + target);
        u128 units = 0;
        if (DivideRounded(n, d, units))
            return TQZDecimal(negative ? -i128(units) : i128(units), target);
    }
    throw EDecimalError("decimal quotient too large");
}

TQZDecimal TQZDecimal::Power(int n) const
{
    TQZDecimal r = FromInteger(1);
    for (int k = 0; k < n; ++k)
        r = r * *this;
    return r;
}

int TQZDecimal::Compare(const TQZDecimal& a, const TQZDecimal& b)
{
    if (a.IsNegative() != b.IsNegative())
        return a.IsNegative() ? -1 : 1;
    if (a.m_scale == b.m_scale)
        return a.m_units < b.m_units ? -1 : a.m_units > b.m_units ? 1 : 0;
    const int scale = std::max(a.m_scale, b.m_scale);
    TWide x = TWide::Of(u128(Abs(a.m_units)));
    TWide y = TWide::Of(u128(Abs(b.m_units)));
    x.ScaleUp(scale - a.m_scale);
    y.ScaleUp(scale - b.m_scale);
    const int magnitude = x.Compare(y);
    // Of two negatives the larger magnitude is the smaller value: -1.5 and -1.25 compare as 150
    // and 125, which gives 1, turned into -1.
    return a.IsNegative() ? -magnitude : magnitude;
}

QString TQZDecimal::ToString() const
{
    i128 units = m_units;
    int scale = m_scale;
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    QString digits = DigitsOf(Abs(units));
    if (scale > 0) {
        // Makes sure a digit stands before the point: 0.05 has digits "5" at scale 2, gets two
        // zeros, and "005" becomes "0.05".
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - scale, u'.');
    }
    if (units < 0)
        digits.prepend(u'-');
    return digits;
}

QString TQZDecimal::ToFixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMaxScale);
    const TQZDecimal r = Rounded(decimals).WithScale(decimals);
    QString digits = DigitsOf(Abs(r.m_units));
    // The point follows the scale that WithScale reached, which for a very long mantissa can be
    // less than decimals.
    if (r.m_scale > 0) {
        if (digits.size() <= r.m_scale)
            digits.prepend(QString(r.m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - r.m_scale, u'.');
    }
    // The sign is read after rounding, so -0.004 to 2 places is "0.00".
    if (r.m_units < 0)
        digits.prepend(u'-');
    return digits;
}

double TQZDecimal::ToDouble() const
{
    return ToString().toDouble();
}
