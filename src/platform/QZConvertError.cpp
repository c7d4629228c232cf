/*
 * Turns typed and stored texts into dates and whole numbers and builds the messages for the
 * failures. TryStrToDateAndTime does the date work: a cursor object walks the text once, the
 * numbers it yields are checked by QDate and QTime, and TryStrToDateTime only joins the result
 * into one value. Those two report a bad text by returning false, while StrToDate and StrToInt
 * throw EConvertError quoting the text as it was given, before trimming.
 */
#include "QZConvertError.h"

#include "QZClock.h"

#include <climits>

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

ERangeError::ERangeError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

QString InvalidDateMessage(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid date");
}

QString InvalidIntegerMessage(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value");
}

int WindowedYear(int twoDigitYear, int currentYear)
{
    // In 2026 the window starts at 1956, so 80 becomes 1900 + 80 = 1980 and stays, while 26
    // becomes 1926, lies before the window and moves to 2026.
    const int first = currentYear - kCenturyWindow;
    int year = first - first % 100 + twoDigitYear;
    if (year < first)
        year += 100;
    return year;
}

namespace {

// Reads the texts of TryStrToDateAndTime, the pattern
//   \s*(\d{4}|\d{2})[-/.](\d{1,2})[-/.](\d{1,2})
//   (?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*
// (ASCII digits and blanks), written out: every date of a list or a save
// passes here.
class TDateTextReader {
public:
    // Holds bare pointers into the text, so the text must outlive the reader and stay unchanged.
    explicit TDateTextReader(const QString& text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

    static bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
    static bool IsBlank(QChar c)
    {
        const char16_t u = c.unicode();
        return u == ' ' || (u >= '\t' && u <= '\r');
    }
    void SkipBlanks()
    {
        while (m_p < m_end && IsBlank(*m_p))
            ++m_p;
    }
    bool AtEnd() const { return m_p == m_end; }
    // A run of digits of `min` to `max` digits that no further digit follows.
    bool Number(int min, int max, int* value, int* digits = nullptr)
    {
        int n = 0, v = 0;
        // Counts up to one digit beyond max, so that a longer run is noticed and refused: "123"
        // with max 2 stops at n = 3 and fails. The cursor moves only on success.
        while (m_p + n < m_end && IsDigit(m_p[n]) && n <= max) {
            if (n < 9) // a fraction's digits are only skipped
                v = v * 10 + (m_p[n].unicode() - '0');
            ++n;
        }
        if (n < min || n > max)
            return false;
        m_p += n;
        *value = v;
        if (digits)
            *digits = n;
        return true;
    }
    bool Take(const char* any)
    {
        if (m_p == m_end)
            return false;
        for (const char* a = any; *a; ++a)
            if (m_p->unicode() == char16_t(*a)) {
                ++m_p;
                return true;
            }
        return false;
    }
    const QChar* Position() const { return m_p; }
    void Reset(const QChar* p) { m_p = p; }

private:
    const QChar* m_p;
    const QChar* m_end;
};

// The time part after the date, "[ T]h:m[:s[.f]]"; false (and nothing
// read) when there is none.
bool ReadTimePart(TDateTextReader& r, int* h, int* m, int* s)
{
    const QChar* start = r.Position();
    *s = 0;
    // Each successful step moves the cursor, and h may be set although a later step fails, so
    // callers use the values only after true.
    if (r.Take(" T") && r.Number(1, 2, h) && r.Take(":") && r.Number(1, 2, m)) {
        const QChar* afterMinutes = r.Position();
        if (r.Take(":") && r.Number(1, 2, s)) {
            const QChar* afterSeconds = r.Position();
            int fraction = 0, digits = 0;
            // A point without digits is given back; the caller then finds text left over and
            // refuses "10:20:30." as a whole.
            if (!(r.Take(".") && r.Number(1, INT_MAX - 1, &fraction, &digits)))
                r.Reset(afterSeconds);
        } else {
            *s = 0;
            r.Reset(afterMinutes);
        }
        return true;
    }
    // Gives back a blank taken as the separator, so that a date followed by blanks alone still
    // reads as a date.
    r.Reset(start);
    return false;
}

} // namespace

bool TryStrToDateAndTime(const QString& text, QDate* date, QTime* time, bool* hasTime)
{
    TDateTextReader r(text);
    r.SkipBlanks();
    int year = 0, yearDigits = 0, month = 0, day = 0;
    // Number(2, 4) also lets three digits through, hence the separate test. The two separators
    // need not be the same: "2024-1/5" reads as 2024-01-05.
    if (!r.Number(2, 4, &year, &yearDigits) || yearDigits == 3 || !r.Take("-/.") || !r.Number(1, 2, &month)
        || !r.Take("-/.") || !r.Number(1, 2, &day))
        return false;
    int h = 0, m = 0, s = 0;
    const bool timed = ReadTimePart(r, &h, &m, &s);
    r.SkipBlanks();
    if (!r.AtEnd())
        return false;
    if (yearDigits == 2)
        year = WindowedYear(year, LocalNow().date().year());
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (timed) {
        t = QTime(h, m, s);
        if (!t.isValid())
            return false;
    }
    // The results are written only after every check has passed, so a failed call leaves the
    // caller's variables as they were; each pointer may be null.
    if (date)
        *date = d;
    if (time)
        *time = t;
    if (hasTime)
        *hasTime = timed;
    return true;
}

QString IsoDateText(const QDate& date)
{
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    char16_t out[10];
    const int parts[3] = {date.year(), date.month(), date.day()};
    const int widths[3] = {4, 2, 2};
    int at = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            out[at++] = u'-';
        // Fills each part from its last digit backwards, which gives the leading zeros: 7 in width
        // 2 writes '7', then '0'.
        for (int i = widths[k] - 1, v = parts[k]; i >= 0; --i, v /= 10)
            out[at + i] = char16_t(u'0' + v % 10);
        at += widths[k];
    }
    return QString(reinterpret_cast<const QChar*>(out), 10);
}

bool TryStrToDateTime(const QString& text, QDateTime* value, bool* hasTime)
{
    QDate d;
    QTime t;
    if (!TryStrToDateAndTime(text, &d, &t, hasTime))
        return false;
    if (value)
        *value = QDateTime(d, t);
    return true;
}

QDate StrToDate(const QString& text, const QString& separator)
{
    const QString t = text.trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy%1M%1d").arg(separator));
    if (!d.isValid())
        throw EConvertError(InvalidDateMessage(text));
    return d;
}

int StrToInt(const QString& text)
{
    bool ok = false;
    // toInt also fails on an empty text and outside the int range, so "2147483648" throws like
    // "abc".
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(InvalidIntegerMessage(text));
    return v;
}
