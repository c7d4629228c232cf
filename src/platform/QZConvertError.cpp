#include "QZConvertError.h"

#include "QZClock.h"

#include <QRegularExpression>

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
    const int first = currentYear - kCenturyWindow;
    int year = first - first % 100 + twoDigitYear;
    if (year < first)
        year += 100;
    return year;
}

bool TryStrToDateAndTime(const QString& text, QDate* date, QTime* time, bool* hasTime)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4}|\\d{2})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    int year = m.captured(1).toInt();
    if (m.capturedLength(1) == 2)
        year = WindowedYear(year, LocalNow().date().year());
    const QDate d(year, m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    const bool timed = m.capturedLength(4) > 0;
    if (timed) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid())
            return false;
    }
    if (date)
        *date = d;
    if (time)
        *time = t;
    if (hasTime)
        *hasTime = timed;
    return true;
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
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(InvalidIntegerMessage(text));
    return v;
}
