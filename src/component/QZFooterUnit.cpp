#include "QZFooterUnit.h"

#include "QZDecimalText.h"
#include "QZMoneyUnit.h"

#include <QList>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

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
// The same decimal found without writing a text, for a double that is a
// whole number of units of 10^-k (k at most 8) below 10^15 units: the
// smallest k whose nearest such number converts back to the double. That is
// the shortest text's number, and the only one of k decimals, since the
// units of 10^-k are then more than four times the double's spacing there.
// False where that does not hold (the text is written instead).
// Below 2^51 adding and taking away 1.5 * 2^52 leaves the nearest whole
// number (a tie to the even one, where std::round goes away from zero: a tie
// is never a whole number of units of the double, so the test below refuses
// either).
inline double NearestWhole(double x)
{
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    return std::fabs(x) < 2251799813685248.0 ? (x + kShift) - kShift : std::round(x);
}

bool ShortDecimalOfDouble(double v, qint64& units, int& scale)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double a = std::fabs(v);
    if (!(a < 1e15) || (a != 0 && a < 1e-4))
        return false;
    for (int k = 0; k < int(std::size(kPow10)); ++k) {
        const double scaled = NearestWhole(v * kPow10[k]);
        if (std::fabs(scaled) >= 1e15)
            return false;
        if (scaled / kPow10[k] == v) {
            units = qint64(scaled);
            scale = k;
            return true;
        }
    }
    return false;
}
} // namespace

bool FooterUnitsOf(const QVariant& value, qint64& units, int& decimals)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        return !value.isNull()
               && ShortDecimalOfDouble(*static_cast<const double*>(value.constData()), units, decimals);
    case QMetaType::LongLong:
    case QMetaType::Int:
        if (value.isNull())
            return false;
        units = value.typeId() == QMetaType::Int ? *static_cast<const int*>(value.constData())
                                                 : *static_cast<const qint64*>(value.constData());
        decimals = 0;
        return true;
    default: return false;
    }
}

bool FooterAmountOf(const QVariant& value, TQZDecimal& amount, int& decimals)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        qint64 units = 0;
        const double d = value.typeId() == QMetaType::Double ? *static_cast<const double*>(value.constData())
                                                             : value.toDouble();
        if (ShortDecimalOfDouble(d, units, decimals)) {
            amount = TQZDecimal::FromUnits(units, decimals);
            return true;
        }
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
    return FormatDecimalText(TQZDecimal::FromDouble(count).ToString(), format);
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
