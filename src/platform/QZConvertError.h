#pragma once
// Failures of converting a typed text into a value, and of a value outside
// its range. The application's exception handler answers an impossible date
// with the program's date-format hint.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

class ERangeError : public std::runtime_error {
public:
    explicit ERangeError(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// The texts of the conversion errors; the handler recognises a date by the
// words "is not a valid date".
QString InvalidDateMessage(const QString& text);    // "'2024-02-30' is not a valid date"
QString InvalidIntegerMessage(const QString& text); // "'abc' is not a valid integer value"

// The program's two-digit-year century window: a year typed with two digits
// falls in the hundred years that begin this many years before the current
// year (in 2026 "56" is 1956 and "55" is 2055).
constexpr int kCenturyWindow = 70;
int WindowedYear(int twoDigitYear, int currentYear);

// A date as the program reads typed and stored texts: year, month and day
// separated by "-", "/" or ".", the year in four digits or in two (century
// window, counted from the workstation clock's year), optionally followed
// by a time. False when the text is no date.
bool TryStrToDateTime(const QString& text, QDateTime* value, bool* hasTime = nullptr);
// The same read into a date and a time of day (midnight without one), with
// no time-zone look-up: for texts that are only shown again.
bool TryStrToDateAndTime(const QString& text, QDate* date, QTime* time, bool* hasTime = nullptr);

// A date as "yyyy-MM-dd" (QDate::toString's text), empty when it is invalid.
QString IsoDateText(const QDate& date);

// A date written "yyyy-M-d" with the given separator (blanks around it are
// ignored); throws EConvertError when it is no date.
QDate StrToDate(const QString& text, const QString& separator = QStringLiteral("-"));
// A whole number (blanks around it are ignored); throws EConvertError.
int StrToInt(const QString& text);
