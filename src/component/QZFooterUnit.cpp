#include "QZFooterUnit.h"

#include "QZMoneyUnit.h"

#include <QList>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
using i128 = __int128;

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

const i128 kLimit = Pow10(kMaxDigits + 1);

i128 Abs(i128 v) { return v < 0 ? -v : v; }

// units / 10^n rounded half away from zero.
i128 DivRound(i128 units, int n)
{
    if (n <= 0)
        return units;
    const i128 p = Pow10(n);
    i128 q = Abs(units) / p;
    const i128 r = Abs(units) % p;
    if (r * 2 >= p)
        ++q;
    return units < 0 ? -q : q;
}

QString DigitsOf(i128 v) // v >= 0
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}
} // namespace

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
            if (!dropped)
                roundUp = d >= 5;
            dropped = true;
        } else {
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
        if (units != 0 && digits - scale > kMaxDigits)
            return std::nullopt;
        units *= Pow10(-scale);
        scale = 0;
    }
    if (scale > TQZDecimal::kMaxScale) {
        units = DivRound(units, scale - TQZDecimal::kMaxScale);
        scale = TQZDecimal::kMaxScale;
    }
    return TQZDecimal(negative ? -units : units, scale);
}

std::optional<TQZDecimal> TQZDecimal::Parse(QStringView text)
{
    const char16_t* p = text.utf16();
    return ParseDecimalChars(p, p + text.size());
}

TQZDecimal TQZDecimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    return Parse(QString::number(value, 'g', QLocale::FloatingPointShortest)).value_or(TQZDecimal());
}

TQZDecimal TQZDecimal::WithScale(int scale) const
{
    TQZDecimal r = *this;
    while (r.m_scale < scale && Abs(r.m_units) < kLimit / 10) {
        r.m_units *= 10;
        ++r.m_scale;
    }
    return r;
}

TQZDecimal TQZDecimal::Rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMaxScale);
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

namespace {
int DigitCount(i128 v)
{
    int n = 0;
    for (v = Abs(v); v > 0; v /= 10)
        ++n;
    return n;
}
} // namespace

TQZDecimal operator*(const TQZDecimal& a, const TQZDecimal& b)
{
    TQZDecimal x = a;
    TQZDecimal y = b;
    // Fraction digits are given up, the finer operand's first, until the
    // product fits.
    while (DigitCount(x.m_units) + DigitCount(y.m_units) > kMaxDigits && (x.m_scale > 0 || y.m_scale > 0)) {
        if (x.m_scale >= y.m_scale)
            x = x.Rounded(x.m_scale - 1);
        else
            y = y.Rounded(y.m_scale - 1);
    }
    if (DigitCount(x.m_units) + DigitCount(y.m_units) > kMaxDigits)
        throw EDecimalError("product too large");
    return TQZDecimal(x.m_units * y.m_units, x.m_scale + y.m_scale).Rounded(TQZDecimal::kMaxScale);
}

TQZDecimal TQZDecimal::DividedBy(const TQZDecimal& divisor, int decimals) const
{
    if (divisor.m_units == 0)
        throw EDecimalError("division by zero");
    decimals = std::clamp(decimals, 0, kMaxScale);
    const bool negative = (m_units < 0) != (divisor.m_units < 0);
    i128 n = Abs(m_units);
    i128 d = Abs(divisor.m_units);
    // The quotient n / d stands for units of 10^-(own scale - divisor scale):
    // `wanted` more digits of its fraction give `decimals` places, or, when
    // that is negative, a divisor that many times ten larger does.
    int wanted = decimals - m_scale + divisor.m_scale;
    for (; wanted < 0; ++wanted) {
        if (d < kLimit / 10)
            d *= 10;
        else
            n /= 10;
    }
    i128 q = n / d;
    i128 r = n % d;
    int digits = 0;
    while (digits < wanted && q < kLimit / 10) {
        r *= 10;
        q = q * 10 + r / d;
        r %= d;
        ++digits;
    }
    if (digits < wanted)
        throw EDecimalError("quotient too large");
    if (r * 2 >= d)
        ++q;
    return TQZDecimal(negative ? -q : q, decimals);
}

std::strong_ordering operator<=>(const TQZDecimal& a, const TQZDecimal& b)
{
    const TQZDecimal d = a - b;
    return d.m_units <=> i128(0);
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
    if (r.m_scale > 0) {
        if (digits.size() <= r.m_scale)
            digits.prepend(QString(r.m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - r.m_scale, u'.');
    }
    if (r.m_units < 0)
        digits.prepend(u'-');
    return digits;
}

double TQZDecimal::ToDouble() const
{
    return ToString().toDouble();
}

TQZDecimal MoneyTextToDecimal(const QString& text)
{
    // As MoneyStrToFloat reads it: the text after the first currency sign (a
    // "-" written before the sign is kept), without commas and blanks.
    QString t = text;
    bool minusBeforeSign = false;
    qsizetype sign = t.indexOf(QChar(0xFFE5));
    const qsizetype narrow = t.indexOf(QChar(0x00A5));
    if (sign < 0 || (narrow >= 0 && narrow < sign))
        sign = narrow;
    if (sign >= 0) {
        minusBeforeSign = QStringView(t).left(sign).trimmed().endsWith(u'-');
        t = t.mid(sign + 1);
    }
    t.remove(u',');
    t = t.trimmed();
    if (t.isEmpty() || (minusBeforeSign && (t.startsWith(u'-') || t.startsWith(u'+'))))
        return {};
    if (minusBeforeSign)
        t.prepend(u'-');
    if (auto d = TQZDecimal::Parse(t))
        return *d;
    // Too large for the exact form, or no number at all (which reads as 0).
    return TQZDecimal::FromDouble(MoneyStrToFloat(t));
}

QString GeneralFloatText(double value)
{
    return QString::number(value, 'g', 15);
}

QString FieldValueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return GeneralFloatText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

namespace {
// The shortest fixed-point text of a double when it is the text the general
// format (15 significant digits) gives, which it is when that text needs no
// exponent and at most 15 digits; false otherwise.
bool ShortFixedText(double v, char* buf, std::size_t size, const char*& end)
{
    if (!std::isfinite(v))
        return false;
    const auto r = std::to_chars(buf, buf + size, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    end = r.ptr;
    const char* p = buf;
    if (*p == '-')
        ++p;
    int intDigits = 0;
    while (p < end && *p != '.') {
        ++p;
        ++intDigits;
    }
    if (intDigits > 15)
        return false;
    int significant = 0;
    bool started = false;
    int leadingFractionZeros = 0;
    for (const char* q = buf; q < end; ++q) {
        if (*q < '0' || *q > '9')
            continue;
        if (*q != '0')
            started = true;
        if (started)
            ++significant;
        else if (q > p)
            ++leadingFractionZeros;
    }
    if (significant > 15)
        return false;
    // Below 1e-4 the general format writes an exponent.
    return !(started && intDigits == 1 && buf[buf[0] == '-' ? 1 : 0] == '0' && leadingFractionZeros >= 4);
}
} // namespace

bool FooterAmountOf(const QVariant& value, TQZDecimal& amount, int& decimals)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        char buf[400];
        const char* end = nullptr;
        if (ShortFixedText(value.toDouble(), buf, sizeof buf, end)) {
            if (auto d = ParseDecimalChars(static_cast<const char*>(buf), end)) {
                const char* point = std::find(static_cast<const char*>(buf), end, '.');
                decimals = point == end ? 0 : int(end - point - 1);
                amount = *d;
                return true;
            }
        }
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        char buf[32];
        const auto r = value.typeId() == QMetaType::ULongLong
                           ? std::to_chars(buf, buf + sizeof buf, value.toULongLong())
                           : std::to_chars(buf, buf + sizeof buf, value.toLongLong());
        amount = ParseDecimalChars(static_cast<const char*>(buf), r.ptr).value_or(TQZDecimal());
        decimals = 0;
        return true;
    }
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(value.constData());
        decimals = DecimalsOfText(s);
        const bool plain = !s.contains(u',') && !s.contains(QChar(0xFFE5)) && !s.contains(QChar(0x00A5));
        std::optional<TQZDecimal> d;
        if (plain)
            d = ParseDecimalChars(s.utf16(), s.utf16() + s.size());
        amount = d ? *d : MoneyTextToDecimal(s);
        return true;
    }
    default: break;
    }
    const QString text = FieldValueText(value);
    decimals = DecimalsOfText(text);
    amount = MoneyTextToDecimal(text);
    return true;
}

int DecimalsOfText(const QString& text)
{
    const qsizetype p = text.indexOf(u'.');
    return p < 0 ? 0 : int(text.size() - p - 1);
}

QString FormatCountText(const QString& format, double count)
{
    if (format.isEmpty())
        return QString::number(qint64(std::llround(count)));
    // The format's characters, each marked as a literal (quoted or not a
    // placeholder) or as part of the number pattern.
    struct Ch {
        QChar c;
        bool literal;
    };
    QList<Ch> chars;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                chars.append({c, true});
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            chars.append({c, !(c == u'0' || c == u'#' || c == u',' || c == u'.')});
        }
    }
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < chars.size(); ++i)
        if (!chars[i].literal && (chars[i].c == u'0' || chars[i].c == u'#')) {
            if (first < 0)
                first = i;
            last = i;
        }
    QString prefix, pattern, suffix;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (first < 0 || i < first)
            prefix += chars[i].c;
        else if (i > last)
            suffix += chars[i].c;
        else if (!chars[i].literal)
            pattern += chars[i].c;
    }
    if (first < 0)
        return prefix;
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = minFrac + int(fracPart.count(u'#'));
    QString number = TQZDecimal::FromDouble(std::fabs(count)).ToFixed(maxFrac);
    for (int drop = 0; drop < maxFrac - minFrac && number.endsWith(u'0'); ++drop)
        number.chop(1);
    if (number.endsWith(u'.'))
        number.chop(1);
    const qsizetype dot = number.indexOf(u'.');
    QString ip = dot < 0 ? number : number.left(dot);
    const QString fp = dot < 0 ? QString() : number.mid(dot);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    if (intPart.contains(u','))
        for (qsizetype k = ip.size() - 3; k > 0; k -= 3)
            ip.insert(k, u',');
    const bool negative = count < 0 && (!ip.isEmpty() || !fp.isEmpty());
    return prefix + (negative ? QStringLiteral("-") : QString()) + ip + fp + suffix;
}

QString ReRoundFooterText(const QString& text, const QString& decimalsText, const QString& rule)
{
    if (text.isEmpty() || !TQZDecimal::Parse(text))
        return text;
    const auto decimals = TQZDecimal::Parse(decimalsText);
    if (!decimals)
        return text;
    const int d = decimals->Rounded(0).ToString().toInt();
    return GeneralFloatText(MoneyStrToFloat(RoundFloat(d, rule, text)));
}
