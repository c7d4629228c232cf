/*
 * Chooses how many rows one statement takes, rounds a group up to such a size and writes the
 * matching VALUES text with its markers.
 */
#include "QZGroupedRows.h"

#include <QStringList>

int GroupedRowsMost(const TSqlDialect& dialect, int valuesPerRow)
{
    if (!dialect.GroupsRows() || valuesPerRow <= 0)
        return 1;
    // With 2100 bindable values and 30 a row, 70 rows would fit, and the doubling below stops at
    // 64.
    const int most = qMin(kGroupedRowsMost, dialect.MaxBoundValues() / valuesPerRow);
    int rows = 1;
    while (rows * 2 <= most)
        rows *= 2;
    return rows;
}

int GroupedRowsPadded(int rows)
{
    int padded = 2;
    while (padded < rows)
        padded *= 2;
    return padded;
}

QString GroupedRowsValues(const TSqlDialect& dialect, const std::vector<TColumnType>& types, int rows)
{
    QStringList first, other;
    for (const TColumnType type : types) {
        // Typed markers go into the first row only.
        first << dialect.ValueOfType(QStringLiteral("?"), type);
        other << QStringLiteral("?");
    }
    const QString row = QLatin1Char('(') + other.join(QStringLiteral(", ")) + QLatin1Char(')');
    QString out = QLatin1Char('(') + first.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (int i = 1; i < rows; ++i)
        out += QStringLiteral(", ") + row;
    return out;
}
