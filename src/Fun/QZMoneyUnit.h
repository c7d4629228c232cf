#pragma once
// Money and number routines.
#include <QString>

// Reads an amount typed or shown on screen ("￥1,234.50", "-￥12", "1234.5");
// a text that is no number gives 0.
double MoneyStrToFloat(const QString& text);
