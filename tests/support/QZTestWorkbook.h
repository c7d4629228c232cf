#pragma once
// A written .xlsx workbook read back cell by cell (libzip and the sheet's
// XML), for tests of the exports.
#include <QMap>
#include <QPair>
#include <QString>

struct TWorkbookCell {
    QString Value;
    bool Number = false;
};

struct TReadWorkbook {
    bool Ok = false;
    // (row, column), counted from 0 as the exports place their cells.
    QMap<QPair<int, int>, TWorkbookCell> Cells;
    // Column (from 0) -> width in characters, where the sheet sets one.
    QMap<int, double> ColumnWidths;
    bool Has(int row, int column) const { return Cells.contains({row, column}); }
    TWorkbookCell At(int row, int column) const { return Cells.value({row, column}); }
    // "r,c=text" for a text cell, "r,c=#number" for a number, in order.
    QString Listing() const;
};

TReadWorkbook ReadWorkbookFile(const QString& path);
