#include "QZMoneyUnit.h"

double MoneyStrToFloat(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QChar(0xFFE5)); // ￥
    t.remove(QChar(0x00A5)); // ¥
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}
