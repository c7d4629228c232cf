#include "QZMoneyUnit.h"

#include "QZConnection.h"
#include "QZConvertError.h"
#include "QZFormRegistry.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace {

const QChar kYuanSign(0xFFE5);     // ￥, the sign the program writes
const QChar kYuanSignNarrow(0x00A5); // ¥, the same sign typed from a Latin keyboard

// An exact decimal: the magnitude's digits (integer part first) with the
// number of integer digits, and the sign. The integer part has no leading
// zeros but is at least one digit.
struct TDecimal {
    bool negative = false;
    std::string digits = "0";
    int point = 1;

    bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
    int Decimals() const { return int(digits.size()) - point; }

    // Adds one unit of the last digit to the magnitude.
    void Increment()
    {
        for (auto i = digits.size(); i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                return;
            }
            digits[i] = '0';
        }
        digits.insert(digits.begin(), '1');
        ++point;
    }

    // Keeps `keep` decimals, rounding the magnitude half up (half away from zero).
    void RoundHalfUp(int keep)
    {
        const auto len = std::size_t(point + keep);
        if (digits.size() <= len) {
            digits.append(len - digits.size(), '0');
            return;
        }
        const bool up = digits[len] >= '5';
        digits.resize(len);
        if (up)
            Increment();
    }

    // Fixed-point text with exactly Decimals() decimals.
    QString ToText() const
    {
        const bool minus = negative && !IsZero();
        const int decimals = Decimals();
        QString s(qsizetype(digits.size()) + (minus ? 1 : 0) + (decimals > 0 ? 1 : 0), Qt::Uninitialized);
        QChar* out = s.data();
        if (minus)
            *out++ = u'-';
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (int(i) == point)
                *out++ = u'.';
            *out++ = QChar(uchar(digits[i]));
        }
        return s;
    }
};

// A double written with 15 significant digits: everything a double holds
// reliably, so amounts come back as the decimals they were typed as.
TDecimal FromDouble(double value)
{
    TDecimal x;
    if (!std::isfinite(value) || value == 0.0)
        return x;
    char buf[40];
    // The shortest text that reads back as the value is, when it has at most
    // 15 significant digits, the value's 15-digit rounding without its
    // trailing zeros (a double is within half a unit of its 16th digit), and
    // much cheaper to write; longer ones are rounded to 15 digits.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const auto mantissaChars = std::find(buf, r.ptr, 'e') - buf - (value < 0 ? 1 : 0); // "d" or "d.ddd"
    if (mantissaChars - (mantissaChars > 1 ? 1 : 0) > 15)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* p = buf;
    if (*p == '-') {
        x.negative = true;
        ++p;
    }
    std::string mantissa;
    mantissa.reserve(15);
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            mantissa += *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    if (exponent >= 0) {
        x.point = exponent + 1;
        if (x.point > int(mantissa.size()))
            mantissa.append(std::size_t(x.point) - mantissa.size(), '0');
        x.digits = std::move(mantissa);
    } else {
        x.digits.assign(std::size_t(-exponent), '0');
        x.digits += mantissa;
        x.point = 1;
    }
    return x;
}

// A number in the standard notation: [+-]digits[.digits][e[+-]digits], at
// least one digit in the mantissa. False when the text is no number.
bool ParseNumber(QStringView t, TDecimal& out)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    TDecimal x;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        x.negative = t[i] == u'-';
        ++i;
    }
    std::string digits;
    int intDigits = 0;
    bool any = false;
    for (; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i, ++intDigits, any = true)
        digits += char(t[i].unicode());
    if (i < n && t[i] == u'.') {
        for (++i; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i, any = true)
            digits += char(t[i].unicode());
    }
    if (!any)
        return false;
    int exponent = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (t[i] == u'-' || t[i] == u'+')) {
            negExp = t[i] == u'-';
            ++i;
        }
        bool expDigits = false;
        for (; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i, expDigits = true) {
            exponent = exponent * 10 + (t[i].unicode() - '0');
            if (exponent > 400) // far beyond any double: not a readable amount
                return false;
        }
        if (!expDigits)
            return false;
        if (negExp)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    int point = intDigits + exponent;
    if (point < 1) {
        digits.insert(0, std::size_t(1 - point), '0');
        point = 1;
    }
    if (point > int(digits.size()))
        digits.append(std::size_t(point) - digits.size(), '0');
    std::size_t lead = 0;
    while (lead + 1 < std::size_t(point) && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    point -= int(lead);
    x.digits = std::move(digits);
    x.point = point;
    out = std::move(x);
    return true;
}

// The money-text rules: drop up to the first "￥" (a "-" just before it
// stays), the thousands commas and surrounding blanks. A text that is no
// number reads as 0.
TDecimal ParseMoneyText(const QString& text)
{
    QString t = text;
    bool minusBeforeSign = false;
    qsizetype sign = t.indexOf(kYuanSign);
    const qsizetype narrow = t.indexOf(kYuanSignNarrow);
    if (sign < 0 || (narrow >= 0 && narrow < sign))
        sign = narrow;
    if (sign >= 0) {
        minusBeforeSign = QStringView(t).left(sign).trimmed().endsWith(u'-');
        t = t.mid(sign + 1);
    }
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    TDecimal x;
    if (t.isEmpty())
        return x;
    if (minusBeforeSign && (t.startsWith(u'-') || t.startsWith(u'+')))
        return x;
    if (!ParseNumber(t, x))
        return TDecimal();
    if (minusBeforeSign)
        x.negative = true;
    return x;
}

double ToDouble(const TDecimal& x)
{
    if (x.IsZero())
        return 0.0;
    std::string s;
    s.reserve(x.digits.size() + 2);
    if (x.negative)
        s += '-';
    s.append(x.digits, 0, std::size_t(x.point));
    s += '.';
    s.append(x.digits, std::size_t(x.point));
    s += '0';
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return v;
}

// The digit after the last kept one from which each rule rounds up.
int RuleDigit(const QString& r)
{
    if (r == kRoundHalfUp)
        return 5;
    if (r == kRoundSixUp)
        return 6;
    if (r == kRoundFourUp)
        return 4;
    if (r == kRoundThreeUp)
        return 3;
    if (r == kRoundTwoUp)
        return 2;
    return 0;
}

// The rule as the settings store it, else with blanks around it.
int RoundUpFrom(const QString& rule)
{
    if (rule.isEmpty())
        return 5;
    if (const int from = RuleDigit(rule))
        return from;
    const int from = RuleDigit(rule.trimmed());
    return from ? from : 5;
}

void RoundByRule(TDecimal& x, int decimals, const QString& rule)
{
    if (decimals < 1 || decimals > 9)
        decimals = 0;
    const int from = RoundUpFrom(rule);
    if (from == 5) {
        x.RoundHalfUp(decimals);
        return;
    }
    // One more decimal first; its digit decides on the magnitude.
    x.RoundHalfUp(decimals + 1);
    const int last = x.digits.back() - '0';
    x.digits.pop_back();
    if (last >= from)
        x.Increment();
}

// The amount rounded to its display decimals, written with the pattern
// "###,###.####": thousands commas, no trailing zeros in the decimals, no
// integer zero ("0.5" gives ".5"), nothing at all for zero.
std::string GroupedText(const TDecimal& x)
{
    std::string s;
    if (x.IsZero())
        return s;
    s.reserve(x.digits.size() + x.digits.size() / 3 + 3);
    if (x.negative)
        s += '-';
    const std::string_view whole(x.digits.data(), std::size_t(x.point));
    if (whole != "0") {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                s += ',';
            s += whole[i];
        }
    }
    std::string_view frac(x.digits.data() + x.point, x.digits.size() - std::size_t(x.point));
    while (!frac.empty() && frac.back() == '0')
        frac.remove_suffix(1);
    if (!frac.empty()) {
        s += '.';
        s += frac;
    }
    return s;
}

QString FormatDecimal(int decimals, bool withSign, TDecimal x)
{
    int d = decimals;
    if (d < 0)
        d = 0;
    if (d != 10 && d > 4)
        d = 4;
    x.RoundHalfUp(d == 10 ? 2 : d);
    std::string t = GroupedText(x);
    const auto dot = t.find('.');
    std::size_t p = dot == std::string::npos ? 0 : dot + 1; // 1-based, 0 when none
    if (p == 1) {
        t.insert(t.begin(), '0');
        p = 2;
    } else if (p == 2 && t[0] == '-') {
        t.insert(1, 1, '0'); // "-0.50", not "-.50"
        p = 3;
    }
    if (d == 10 || d == 0) {
        if (t.empty())
            t = withSign ? "0.00" : "0";
    } else {
        if (p == 0) {
            t = t.empty() ? std::string("0.0000") : t + ".0000";
            p = t.size() - 4;
        } else {
            t += "0000";
        }
        t.resize(p + std::size_t(d));
    }
    QString text = QString::fromLatin1(t.data(), qsizetype(t.size()));
    return withSign ? kYuanSign + text : text;
}

const QString kDigitWords[10] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
                                 QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
                                 QStringLiteral("捌"), QStringLiteral("玖")};
const QString kPlaceWords[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
const QString kOutOfRange = QStringLiteral("所处理数据超出范围!");

bool IsGbkLead(uchar c) { return c >= 0x81 && c <= 0xFE; }

// A plain calendar dialog, for when no date picker window is registered.
std::unique_ptr<QDialog> MakeFallbackDatePicker(QWidget* owner, QCalendarWidget*& calendar)
{
    auto dialog = std::make_unique<QDialog>(owner);
    dialog->setWindowTitle(QStringLiteral("日期选择窗口"));
    auto* layout = new QVBoxLayout(dialog.get());
    calendar = new QCalendarWidget(dialog.get());
    layout->addWidget(calendar);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定[F3]"), dialog.get());
    auto* close = new QPushButton(QStringLiteral("关闭[F4]"), dialog.get());
    ok->setDefault(true);
    ok->setShortcut(QKeySequence(Qt::Key_F3));
    close->setShortcut(QKeySequence(Qt::Key_F4));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QDialog* d = dialog.get();
    QObject::connect(ok, &QPushButton::clicked, d, [d] { d->done(1); });
    QObject::connect(close, &QPushButton::clicked, d, [d] { d->done(2); });
    QObject::connect(calendar, &QCalendarWidget::activated, d, [d] { d->done(1); });
    return dialog;
}

} // namespace

double MoneyStrToFloat(const QString& text) { return ToDouble(ParseMoneyText(text)); }

double MoneyTextToFloat(const QString& text) { return MoneyStrToFloat(text); }

TQZDecimal MoneyTextToDecimal(const QString& text)
{
    const TDecimal x = ParseMoneyText(text);
    if (x.IsZero())
        return {};
    if (const std::optional<TQZDecimal> d = TQZDecimal::Parse(x.ToText()))
        return *d;
    return TQZDecimal::FromDouble(ToDouble(x));
}

TQZDecimal MoneyValueToDecimal(const QVariant& value)
{
    // Whole numbers well inside what a money text holds read as themselves.
    constexpr qint64 kWholeLimit = 1000000000000000LL;
    qint64 whole = 0;
    bool isWhole = false;
    if (value.isValid() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            whole = value.toLongLong();
            isWhole = true;
            break;
        case QMetaType::Double: {
            const double d = value.toDouble();
            if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < double(kWholeLimit)) {
                whole = qint64(d);
                isWhole = true;
            }
            break;
        }
        default: break;
        }
    }
    if (isWhole && whole > -kWholeLimit && whole < kWholeLimit)
        return whole == 0 ? TQZDecimal() : TQZDecimal::FromInteger(whole);
    return MoneyTextToDecimal(VariantToText(value, true));
}

QString RoundFloat(int decimals, const QString& rule, double value)
{
    TDecimal x = FromDouble(value);
    RoundByRule(x, decimals, rule);
    return x.ToText();
}

QString RoundFloat(int decimals, const QString& rule, const QString& valueText)
{
    TDecimal x = ParseMoneyText(valueText);
    RoundByRule(x, decimals, rule);
    return x.ToText();
}

QString RoundFloat(int decimals, const QString& rule, const TQZDecimal& value)
{
    return RoundFloat(decimals, rule, value.ToString());
}

QString FormatMoney(int decimals, bool withSign, double value)
{
    return FormatDecimal(decimals, withSign, FromDouble(value));
}

QString FormatMoney(int decimals, bool withSign, const QString& valueText)
{
    return FormatDecimal(decimals, withSign, ParseMoneyText(valueText));
}

QString DigitToChinese(int digit) { return digit >= 0 && digit <= 9 ? kDigitWords[digit] : QString(); }

QString GroupToChinese(const QString& digits)
{
    QString words;
    bool zeroPending = false;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int digit = digits[i].digitValue();
        if (digit <= 0) {
            zeroPending = true; // a run of zeros: one "零" before the next digit
            continue;
        }
        if (zeroPending)
            words += kDigitWords[0];
        zeroPending = false;
        const qsizetype place = n - 1 - i;
        words += kDigitWords[digit];
        if (place < 4)
            words += kPlaceWords[place];
    }
    return words;
}

QString IntegerToChinese(const QString& digits)
{
    QString i = digits;
    while (i.size() > 1 && i.startsWith(QLatin1Char('0')))
        i.remove(0, 1);
    const qsizetype n = i.size();
    if (n > 12) {
        ShowMsg(kOutOfRange);
        return {};
    }
    if (n <= 4)
        return GroupToChinese(i);
    if (n <= 8)
        return GroupToChinese(i.left(n - 4)) + QStringLiteral("万") + GroupToChinese(i.right(4));
    const QString tenThousands = i.mid(n - 8, 4);
    const QString units = i.right(4);
    QString words = GroupToChinese(i.left(n - 8)) + QStringLiteral("亿") + GroupToChinese(tenThousands);
    if (tenThousands != QLatin1String("0000"))
        words += QStringLiteral("万");
    else if (units != QLatin1String("0000") && units[0] != QLatin1Char('0'))
        // The empty 万 group is a zero inside the amount: a bank refuses
        // 壹亿壹仟 for 100001000. A units group that begins with zeros
        // writes its own single "零".
        words += kDigitWords[0];
    return words + GroupToChinese(units);
}

QString FractionToChinese(const QString& fraction)
{
    if (fraction.size() > 3)
        ShowMsg(QStringLiteral("数据出错"));
    const int jiao = fraction.size() > 1 ? qMax(0, fraction[1].digitValue()) : 0;
    const int fen = fraction.size() > 2 ? qMax(0, fraction[2].digitValue()) : 0;
    if (jiao == 0 && fen == 0)
        return {};
    if (jiao == 0)
        return kDigitWords[0] + kDigitWords[fen] + QStringLiteral("分");
    if (fen == 0)
        return kDigitWords[jiao] + QStringLiteral("角");
    return kDigitWords[jiao] + QStringLiteral("角") + kDigitWords[fen] + QStringLiteral("分");
}

QString MoneyToChinese(const QString& amountText)
{
    TDecimal x = ParseMoneyText(amountText);
    x.RoundHalfUp(2);
    if (x.IsZero())
        return {}; // a zero amount has no words
    const QString whole = QString::fromLatin1(x.digits.data(), x.point);
    const QString fraction = QLatin1Char('.') + QString::fromLatin1(x.digits.data() + x.point, 2);
    if (whole.size() > 12) {
        ShowMsg(kOutOfRange);
        return {};
    }
    QString words = IntegerToChinese(whole) + QStringLiteral("元");
    if (fraction != QLatin1String(".00"))
        words += FractionToChinese(fraction);
    if (!words.contains(QStringLiteral("分")))
        words += QStringLiteral("整");
    if (words.startsWith(QStringLiteral("元")))
        words.remove(0, 1);
    return x.negative ? QStringLiteral("负") + words : words;
}

QString ZeroPad(const QString& text, int width)
{
    if (width <= 0)
        return {};
    return (QStringLiteral("000000000") + text).right(width);
}

bool CheckDateText(const QString& text, const QString& name)
{
    if (text.isEmpty())
        return false;
    const QString t = text.trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy%1M%1d").arg(kDateSeparator));
    if (!d.isValid() || t.size() != 10) {
        ShowMsg(QStringLiteral("错误的") + name + QStringLiteral(",正确的") + name
                + QStringLiteral("格式是:\"2000-09-18\" "));
        return false;
    }
    return true;
}

QString SelectDate(const QString& dateText, const QString& defaultText)
{
    QString t = dateText;
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        t = t.left(qMax<qsizetype>(0, colon - 2)).trimmed(); // the time part cut off
    const QString dateFormat = QStringLiteral("yyyy%1M%1d").arg(kDateSeparator);
    QDate start;
    if (!t.isEmpty())
        start = QDate::fromString(t.trimmed(), dateFormat); // no date: the picker's own default
    else
        start = StrToDate(defaultText, kDateSeparator);

    QWidget* owner = QApplication::activeWindow();
    std::unique_ptr<QDialog> picker;
    QCalendarWidget* calendar = nullptr;
    if (QWidget* w = CreateRegisteredForm(QStringLiteral("DateForm"), owner)) {
        picker.reset(qobject_cast<QDialog*>(w));
        if (!picker)
            delete w;
    }
    if (!picker)
        picker = MakeFallbackDatePicker(owner, calendar);
    if (start.isValid()) {
        if (calendar)
            calendar->setSelectedDate(start);
        else
            picker->setProperty("date", start);
    }
    ForceFocus(picker.get());
    if (RunModal(*picker) != 1)
        return {};
    const QDate chosen = calendar ? calendar->selectedDate() : picker->property("date").toDate();
    return chosen.toString(QStringLiteral("yyyy%1MM%1dd").arg(kDateSeparator));
}

QString GetDelimitedItem(const QString& text, const QString& delimiter, int n)
{
    QString rest = text;
    int counter = 0;
    qsizetype at = delimiter.isEmpty() ? -1 : rest.indexOf(delimiter);
    while (at >= 0) {
        rest.remove(0, at + delimiter.size());
        ++counter;
        at = rest.indexOf(delimiter);
        if (counter == n)
            return at >= 0 ? rest.left(at) : rest;
    }
    return n == -1 ? rest : QString();
}

QString WrapText(const QString& text, int width)
{
    if (width < 2)
        return text;
    QStringEncoder encoder("GBK");
    QByteArray s = encoder.encode(text);
    // Walks the positions (1-based as the rule counts them) and breaks the
    // line before i or i-1 by the parity of the high bytes seen so far.
    for (qsizetype i = 1; i <= s.size(); ++i) {
        if (i % (width + 1) != 0)
            continue;
        int high = 0;
        for (qsizetype k = 0; k < i; ++k)
            high += uchar(s[k]) >= 160;
        qsizetype before = (high % 2 == 1) ? i : i - 1;
        // Never between the two bytes of one character: find where the
        // character holding byte `before` starts.
        qsizetype k = 0;
        while (k < before - 1) {
            const qsizetype step = (IsGbkLead(uchar(s[k])) && k + 1 < s.size()) ? 2 : 1;
            if (k + step > before - 1)
                break;
            k += step;
        }
        before = k + 1;
        s.insert(before - 1, "\r\n");
    }
    QStringDecoder decoder("GBK");
    return decoder.decode(s);
}

int MaxInt2(int a, int b) { return a > b ? a : b; }

int MinInt2(int a, int b) { return a < b ? a : b; }
