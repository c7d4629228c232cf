#include "QZConvertError.h"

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
