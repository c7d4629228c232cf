/*
 * Normalises, rounds and formats decimal numbers purely as strings of digits, so length and
 * precision are not bound by a numeric type. PlainDecimalText brings an input into the plain form
 * and gives an empty string for what is no number. RoundDecimalText and FormatDecimalText start
 * from that form and hand unreadable text back unchanged. Formatting picks a section of the
 * picture, splits it into prefix, digit pattern and suffix, and rounds to the pattern's decimals
 * through RoundDecimalText.
 */
#include "QZDecimalText.h"

#include <QStringList>

namespace {

// Digits without leading zeros ("" for zero).
QString StripLeadingZeros(const QString& digits)
{
    int i = 0;
    while (i < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// Adds one unit at the last digit of a digit string; may grow by one digit.
QString IncrementDigits(QString digits)
{
    // The carry runs left through the nines: "199" becomes "200", and "99" becomes "100", one
    // digit longer, which callers must allow for when they cut the string.
    int i = int(digits.size()) - 1;
    while (i >= 0) {
        if (digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

// A plain decimal in parts; zero has an empty Int, so "0.50" is Int "" and Frac "50".
struct TDecimal {
    bool Negative = false;
    QString Int;   // without leading zeros
    QString Frac;  // as written
};

// Expects the plain form and does not check it; the result is true for any input. Negative is only
// set, not cleared, so d must be freshly made.
bool Split(const QString& plain, TDecimal* d)
{
    QString t = plain;
    if (t.startsWith(QLatin1Char('-'))) {
        d->Negative = true;
        t.remove(0, 1);
    }
    const int dot = int(t.indexOf(QLatin1Char('.')));
    d->Int = StripLeadingZeros(dot < 0 ? t : t.left(dot));
    d->Frac = dot < 0 ? QString() : t.mid(dot + 1);
    return true;
}

// Whether a text is a decimal in the plain form already ("-12.50", "0.5",
// "7"; no sign on a zero): the number of its decimals, or -1.
int PlainFormDecimals(const QString& t)
{
    const qsizetype n = t.size();
    const char16_t* c = reinterpret_cast<const char16_t*>(t.utf16());
    qsizetype i = 0;
    const bool negative = n > 0 && c[0] == u'-';
    if (negative)
        ++i;
    const qsizetype intStart = i;
    while (i < n && c[i] >= u'0' && c[i] <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    // Refuses ".5" and "007", which the long way through PlainDecimalText has to rewrite.
    if (intDigits == 0 || (intDigits > 1 && c[intStart] == u'0'))
        return -1;
    bool nonZero = intDigits > 1 || c[intStart] != u'0';
    // "-0" is not plain: its sign has to go.
    if (i == n)
        return negative && !nonZero ? -1 : 0;
    if (c[i] != u'.')
        return -1;
    const qsizetype fracStart = ++i;
    while (i < n && c[i] >= u'0' && c[i] <= u'9') {
        nonZero = nonZero || c[i] != u'0';
        ++i;
    }
    // Refuses "5.", "-0.00" and anything with characters left over, such as an exponent.
    if (i != n || i == fracStart || (negative && !nonZero))
        return -1;
    return int(n - fracStart);
}

} // namespace

QString PlainDecimalText(const QString& input)
{
    const QString t = input.trimmed();
    // The shortcut keeps trailing zeros, so "12.50" stays "12.50"; the long way below keeps them
    // too.
    if (PlainFormDecimals(t) >= 0)
        return t;
    int i = 0;
    const int n = int(t.size());
    bool negative = false;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    QString intDigits, fracDigits;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves only 0 to 9.
    while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128)
        intDigits += t.at(i++);
    if (i < n && t.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128)
            fracDigits += t.at(i++);
    }
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return {};
    int exponent = 0;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
            expNegative = t.at(i) == QLatin1Char('-');
            ++i;
        }
        QString expDigits;
        while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128)
            expDigits += t.at(i++);
        // Four exponent digits at most, which bounds the zeros added below to fewer than 10000.
        if (expDigits.isEmpty() || expDigits.size() > 4)
            return {};
        exponent = expDigits.toInt() * (expNegative ? -1 : 1);
    }
    if (i != n)
        return {};
    // The exponent only moves the point within the joined digits. "1.5E-3" has digits "15" and
    // point 1 - 3 = -2, so two zeros go in front and the point becomes 0: "0.0015". "1.5E3" has
    // point 4 and is filled up to "1500".
    QString digits = intDigits + fracDigits;
    int point = int(intDigits.size()) + exponent; // digits before the point
    if (point < 0) {
        digits = QString(-point, QLatin1Char('0')) + digits;
        point = 0;
    }
    if (point > digits.size())
        digits += QString(point - digits.size(), QLatin1Char('0'));
    QString whole = StripLeadingZeros(digits.left(point));
    const QString frac = digits.mid(point);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString out = whole;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    // A zero is written without a sign, so "-0.00" becomes "0.00".
    const bool zero = StripLeadingZeros(whole).isEmpty() && StripLeadingZeros(frac).isEmpty();
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

// Rounds half away from zero, since the sign is set aside until the end. "-0.996" at scale 2 keeps
// "99", the 6 rounds it up to "100", intLen is 3 - 2 = 1, and the result is "-1". A negative scale
// counts as 0.
QString RoundDecimalText(const QString& decimal, int scale)
{
    // A plain decimal with no more decimals than the scale stays as it is.
    if (const int decimals = PlainFormDecimals(decimal); decimals >= 0 && decimals <= qMax(scale, 0))
        return decimal;
    const QString plain = PlainDecimalText(decimal);
    if (plain.isEmpty())
        return decimal;
    if (scale < 0)
        scale = 0;
    TDecimal d;
    Split(plain, &d);
    if (d.Frac.size() <= scale)
        return plain;
    const bool up = d.Frac.at(scale).unicode() >= '5';
    QString digits = d.Int + d.Frac.left(scale);
    // With scale 0 a value below 1 leaves no digits at all; the "0" gives "0.7" something to round
    // up to "1".
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    if (up)
        digits = IncrementDigits(digits);
    // Measured after the increment, so that a digit gained by the carry falls to the whole part.
    const int intLen = int(digits.size()) - scale;
    QString whole = StripLeadingZeros(digits.left(intLen));
    QString frac = digits.mid(intLen);
    // Only a value that lost decimals is trimmed: at scale 2 "1.501" becomes "1.5", while "1.50"
    // was returned above as it is.
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString out = whole;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    // "-0.004" at scale 2 comes out as "0", without the sign.
    if (d.Negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

namespace {

// One section of a number picture, its quoted texts unquoted: the literal
// text before and after the digit pattern, and the pattern itself.
struct TPicture {
    // Takes the whole text of a section that has no digits.
    QString Prefix;
    QString Pattern; // 0 # . , only; empty when the section has no digits
    QString Suffix;
};

// The sections of a picture: the ones for positive, negative and zero values,
// split at the semicolons that stand outside quotes.
QStringList PictureSections(const QString& format)
{
    // Starts with one empty section, so that the first one exists even for an empty format.
    QStringList sections(1);
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << QString();
            continue;
        }
        // The quotes stay in the section, because ParsePicture needs them to tell literal text
        // from pattern characters.
        sections.last() += c;
    }
    return sections;
}

// Marks each character as literal or pattern, then cuts at the first and last pattern character.
// "No. "#,##0.00 pcs, with No. in quotes, gives the prefix "No. ", the pattern "#,##0.00" and the
// suffix " pcs". A point or comma outside quotes counts as pattern, so text that holds one must be
// quoted.
TPicture ParsePicture(const QString& section)
{
    struct TChar {
        QChar C;
        bool Literal;
    };
    QList<TChar> chars;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                chars.append({c, true});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            const bool pattern = c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
                                 c == QLatin1Char(',');
            chars.append({c, !pattern});
        }
    }
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < chars.size(); ++i)
        if (!chars[i].Literal) {
            if (first < 0)
                first = i;
            last = i;
        }
    TPicture p;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (first < 0 || i < first)
            p.Prefix += chars[i].C;
        else if (i > last)
            p.Suffix += chars[i].C;
        else if (!chars[i].Literal) // text amid the digits is not kept
            p.Pattern += chars[i].C;
    }
    return p;
}

// The magnitude of a plain decimal in the digit pattern; zero tells whether
// it rounded to zero there.
QString FormatMagnitude(const QString& plain, const QString& pattern, bool* zero)
{
    // Expects a value without sign. For "1234567.5" in "#,##0.00", minInt is 1 and both minFrac
    // and maxFrac are 2, so the fraction is filled to "50" and the result is "1,234,567.50". Where
    // the commas stand in the pattern does not matter; one is enough for groups of three.
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool thousands = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int minFrac = int(fracPattern.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPattern.count(QLatin1Char('#')));

    TDecimal d;
    Split(RoundDecimalText(plain, maxFrac), &d);
    *zero = StripLeadingZeros(d.Int).isEmpty() && StripLeadingZeros(d.Frac).isEmpty();
    QString frac = d.Frac;
    // Places marked # show only when needed: 2.50 in "0.0#" is "2.5".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    while (frac.size() < minFrac)
        frac += QLatin1Char('0');
    QString whole = d.Int;
    // A pattern without a 0 before the point leaves the whole part of 0.5 empty: "#.##" gives
    // ".5".
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Grouping follows the padding, so filled-in zeros are grouped as well: 12 in "0,000" is
    // "0,012".
    if (thousands && whole.size() > 3) {
        QString grouped;
        const int n = int(whole.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += QLatin1Char(',');
            grouped += whole.at(i);
        }
        whole = grouped;
    }
    if (!frac.isEmpty())
        whole += QLatin1Char('.') + frac;
    return whole;
}

} // namespace

QString FormatDecimalText(const QString& text, const QString& format)
{
    QString plain = PlainDecimalText(text);
    if (plain.isEmpty())
        return text;
    const QStringList sections = PictureSections(format);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    // A negative value in a section of its own is written without its sign:
    // the section says how negatives look.
    const bool ownNegative = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    // From here on plain is a magnitude; the sign returns only through the section or at the end.
    // -12.5 is "-12.50" in "0.00" but "(12.50)" in "0.00;(0.00)".
    if (negative)
        plain.remove(0, 1);
    TPicture picture = ParsePicture(sections.at(ownNegative ? 1 : 0));
    // A section without digits replaces the number by its text, and no sign is added.
    if (picture.Pattern.isEmpty())
        return picture.Prefix;
    bool zero = false;
    QString body = FormatMagnitude(plain, picture.Pattern, &zero);
    // Zero is judged after rounding, so 0.004 in "0.00" takes the third section when there is one.
    if (zero && sections.size() > 2 && !sections.at(2).isEmpty()) {
        picture = ParsePicture(sections.at(2));
        if (picture.Pattern.isEmpty())
            return picture.Prefix;
        // Formats a true zero, since a finer pattern in this section would otherwise bring back
        // the decimals just rounded away.
        body = FormatMagnitude(QStringLiteral("0"), picture.Pattern, &zero);
    }
    // The sign stands before the prefix, and a value that rounded to zero gets none.
    const bool sign = negative && !ownNegative && !zero;
    return (sign ? QStringLiteral("-") : QString()) + picture.Prefix + body + picture.Suffix;
}
