#pragma once
// Rows written a group at a time: one statement for many rows, the rows'
// values in "(VALUES (...), (...), ...)". A statement takes a fixed number of
// rows (2, 4, 8 ... up to kGroupedRowsMost, fewer where the back-end binds
// fewer values), a short group filled up with rows of NULLs that the
// statement matches or inserts nothing for, so that a run prepares a few
// texts, not one for every size its last group may have.
#include "QZDialect.h"

#include <vector>

inline constexpr int kGroupedRowsMost = 128;

// The most rows a statement of `valuesPerRow` values a row takes, a power of
// two; below 2 when the back-end cannot send rows so.
int GroupedRowsMost(const TSqlDialect& dialect, int valuesPerRow);
// The rows of the statement that sends a group of `rows` rows: the power of
// two at or above (2 at least).
int GroupedRowsPadded(int rows);
// "(?, ?), (?, ?) ..." for `rows` rows of values of these kinds, the first
// row's markers typed (TSqlDialect::ValueOfType) for the rows after it.
QString GroupedRowsValues(const TSqlDialect& dialect, const std::vector<TColumnType>& types, int rows);
