#pragma once
// What the query component needs of the grids that show it. The plain data
// grid (TQZDBGrid) and the grid with per-user layouts (TQZNDBGrid) implement
// these, so that the query can set up their columns when it opens, merge the
// user's layout into its field definitions, switch them off while a record is
// edited and have the footers recalculated.
#include <QString>
#include <QStringList>
#include <QWidget>

// The user's saved layout of one grid: parallel lists of field names, widths
// (pixels, as text) and orders (positions, as text).
struct TQZGridLayoutRows {
    QStringList Names;
    QStringList Widths;
    QStringList Orders;
    bool IsEmpty() const { return Names.isEmpty(); }
};

class IQZDBGrid {
public:
    virtual ~IQZDBGrid() = default;
    virtual QWidget* GridWidget() = 0;
    // Forget that the columns are set up, so the next open sets them up again.
    virtual void ClearColumnsSetUp() = 0;
    // Build the columns again from the data set's fields.
    virtual void ApplyFieldInfos() = 0;
};

class IQZNDBGrid {
public:
    virtual ~IQZNDBGrid() = default;
    virtual QWidget* GridWidget() = 0;
    virtual void ClearColumnsSetUp() = 0;
    // Titles, visibility and footers from the field definitions.
    virtual void SetupColumns() = 0;
    // Reads this user's layout rows (once per window).
    virtual void LoadColumnSettings() = 0;
    // The loaded layout, null when the grid has no layout lists.
    virtual TQZGridLayoutRows* LayoutRows() = 0;
    virtual bool UseFieldOrder() const = 0;
    // Deletes this user's layout row of one field.
    virtual void DeleteHiddenField(const QString& fieldName) = 0;
    // Width tracking of the user's changes on or off.
    virtual void SetColWidthChange(bool on) = 0;
    virtual bool FooterSumsActive() const = 0;
    virtual void RecalculateFooters() = 0;
};
