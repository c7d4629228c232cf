#pragma once
// A text grid whose cells a window colours, aligns and wraps cell by cell
// through one event, and which reports the cell under the mouse. The grid
// paints its visible cells itself, in one pass over the rows and columns with
// the grid lines filled at the end, without the per-cell style options and
// item panels of a table view (a sales chart draws thousands of cells a page).
#include "QZGridCellUnit.h"

#include <QAbstractTableModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>

class TQZStrGrid;

enum TCellAlignment {
    caTopLeft,
    caTopCenter,
    caTopRight,
    caMiddleLeft,
    caCenter,
    caMiddleRight,
    caBottomLeft,
    caBottomCenter,
    caBottomRight
};

// Asked for every cell before it is drawn: the handler may change the
// alignment, the multi-line flag and the canvas (brush and font) of the cell.
using TColorEvent = std::function<void(TQZStrGrid* sender, int row, int col, TGridDrawState state,
                                       TCellAlignment& alignment, bool& multiLine, TCellCanvas& canvas)>;
using TMouseCellEvent = std::function<void(TQZStrGrid* sender, int col, int row)>;
// Draws a cell itself (DefaultDrawing off).
using TDrawCellEvent = std::function<void(TQZStrGrid* sender, int col, int row, const QRect& rect,
                                          TGridDrawState state, QPainter& painter, const TCellCanvas& canvas)>;

// The cells' texts, column by column; rows and columns as the grid has them.
class TQZStrGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex& index, int role) const override;

    void SetSize(int cols, int rows);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

private:
    int m_cols = 0;
    int m_rows = 0;
    QVector<QString> m_cells; // row-major
};

class TQZStrGrid : public QTableView {
    Q_OBJECT
public:
    explicit TQZStrGrid(QWidget* parent = nullptr);

    // Events (one handler each, as a window binds them).
    TColorEvent OnGetCellColor;
    TMouseCellEvent OnMouseEnterCell;
    TMouseCellEvent OnMouseLeaveCell;
    TMouseCellEvent OnMouseEnter;
    TMouseCellEvent OnMouseLeave;
    TDrawCellEvent OnDrawCell;

    TCellAlignment DefaultCellsAlignment() const { return m_alignment; }
    // A middle or bottom alignment switches multi-line cells off.
    void SetDefaultCellsAlignment(TCellAlignment alignment);
    bool DefaultMultiLineCells() const { return m_multiLine; }
    // Multi-line cells move a middle or bottom alignment to the top of its column.
    void SetDefaultMultiLineCells(bool multiLine);
    bool DefaultDrawing = true;

    int ColCount() const { return m_model.columnCount(); }
    int RowCount() const { return m_model.rowCount(); }
    void SetColCount(int cols);
    void SetRowCount(int rows);
    QString Cells(int col, int row) const { return m_model.Cell(col, row); }
    void SetCells(int col, int row, const QString& text) { m_model.SetCell(col, row, text); }
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    // The grid's background colour (TColor).
    quint32 Color() const { return TGridFocusColor::Color(this); }
    void SetColor(quint32 color) { TGridFocusColor::SetColor(this, color); }

    // The current cell.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);
    // The rectangle of a cell in the grid's own coordinates (empty when the
    // cell is out of the grid).
    QRect CellRect(int col, int row) const;
    // The cell at a point of the grid's own coordinates; false outside the cells.
    bool MouseToCell(const QPoint& pos, int& col, int& row) const;
    // Repaints one cell at once.
    void RedrawCell(int row, int col);

    // The hot cell: (-1, -1) after the mouse came in until it is over a cell.
    int HotCol() const { return m_hotCol; }
    int HotRow() const { return m_hotRow; }

    // Draws one cell; the grid's paint calls it for every cell it shows.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void MouseEntered();
    void MouseLeft();
    void MouseMovedTo(const QPoint& viewportPos);

    TQZStrGridModel m_model;
    TCellAlignment m_alignment = caTopLeft;
    bool m_multiLine = false;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_hotCol = 0;
    int m_hotRow = 0;
};
