/*
 * Keeps the cell texts in one flat array and paints the visible part of it straight onto the
 * viewport. A paint goes from the dirty rectangle to a range of rows and columns, then cell by
 * cell through DrawCell, where the colour event may change the look before anything is drawn, and
 * last to the grid lines. Mouse moves run separately: they are compared with the remembered hot
 * cell and become enter and leave events.
 */
#include "QZStrGridUnit.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kGridLineWidth = 1;

bool IsTopAlignment(TCellAlignment a) { return a == caTopLeft || a == caTopCenter || a == caTopRight; }

int TextFlags(TCellAlignment a, bool multiLine)
{
    // Word wrap and single line exclude each other, so exactly one of them starts the flags and
    // the alignment is added to it.
    int flags = multiLine ? Qt::TextWordWrap : Qt::TextSingleLine;
    switch (a) {
    case caTopLeft: flags |= Qt::AlignLeft | Qt::AlignTop; break;
    case caTopCenter: flags |= Qt::AlignHCenter | Qt::AlignTop; break;
    case caTopRight: flags |= Qt::AlignRight | Qt::AlignTop; break;
    case caMiddleLeft: flags |= Qt::AlignLeft | Qt::AlignVCenter; break;
    case caCenter: flags |= Qt::AlignHCenter | Qt::AlignVCenter; break;
    case caMiddleRight: flags |= Qt::AlignRight | Qt::AlignVCenter; break;
    case caBottomLeft: flags |= Qt::AlignLeft | Qt::AlignBottom; break;
    case caBottomCenter: flags |= Qt::AlignHCenter | Qt::AlignBottom; break;
    case caBottomRight: flags |= Qt::AlignRight | Qt::AlignBottom; break;
    }
    return flags;
}
} // namespace

// --- model -------------------------------------------------------------------

QVariant TQZStrGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Cell(index.column(), index.row());
}

// Resizes the array and keeps the texts of the cells that exist in both sizes; new cells are empty
// and negative counts become 0.
void TQZStrGridModel::SetSize(int cols, int rows)
{
    cols = std::max(0, cols);
    rows = std::max(0, rows);
    // A reset makes the view forget its current cell and selection, so an unchanged size must not
    // cause one.
    if (cols == m_cols && rows == m_rows)
        return;
    beginResetModel();
    QVector<QString> cells(qsizetype(cols) * rows);
    // The two arrays have different strides. Going from 5 columns to 3, the text of column 1, row
    // 2 moves from 2 * 5 + 1 = 11 to 2 * 3 + 1 = 7.
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[qsizetype(r) * cols + c] = std::move(m_cells[qsizetype(r) * m_cols + c]);
    m_cells = std::move(cells);
    m_cols = cols;
    m_rows = rows;
    endResetModel();
}

QString TQZStrGridModel::Cell(int col, int row) const
{
    // Both coordinates are checked, since a column past the end would otherwise land in the next
    // row of the flat array.
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return {};
    return m_cells[qsizetype(row) * m_cols + col];
}

void TQZStrGridModel::SetCell(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    m_cells[qsizetype(row) * m_cols + col] = text;
    const QModelIndex i = index(row, col);
    // The view learns of a new text only through this signal.
    emit dataChanged(i, i, {Qt::DisplayRole});
}

// --- grid --------------------------------------------------------------------

TQZStrGrid::TQZStrGrid(QWidget* parent) : QTableView(parent)
{
    setModel(&m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without a minimum of 0 the style's own minimum would widen narrow columns, and likewise low
    // rows.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(m_defaultColWidth + kGridLineWidth);
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight + kGridLineWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events come only while a button is held, and the hot cell would not
    // follow the mouse.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    m_model.SetSize(5, 5);
}

void TQZStrGrid::SetDefaultCellsAlignment(TCellAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    // Wrapped text goes only with a top alignment; this setter gives up the wrapping, while
    // SetDefaultMultiLineCells gives up the alignment.
    if (!IsTopAlignment(alignment))
        m_multiLine = false;
    viewport()->update();
}

void TQZStrGrid::SetDefaultMultiLineCells(bool multiLine)
{
    if (multiLine == m_multiLine)
        return;
    m_multiLine = multiLine;
    if (multiLine) {
        // Only the vertical part changes: caBottomRight becomes caTopRight, and the top alignments
        // stay as they are.
        switch (m_alignment) {
        case caMiddleLeft:
        case caBottomLeft: m_alignment = caTopLeft; break;
        case caCenter:
        case caBottomCenter: m_alignment = caTopCenter; break;
        case caMiddleRight:
        case caBottomRight: m_alignment = caTopRight; break;
        default: break;
        }
    }
    viewport()->update();
}

void TQZStrGrid::SetColCount(int cols) { m_model.SetSize(cols, m_model.rowCount()); }
void TQZStrGrid::SetRowCount(int rows) { m_model.SetSize(m_model.columnCount(), rows); }

// A section holds the cell and the grid line after it, so that a cell is as
// wide and high as the grid's default sizes say.
void TQZStrGrid::SetDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    // A width of 80 makes sections of 81 pixels, from which the paint takes the line off again.
    horizontalHeader()->setDefaultSectionSize(width + kGridLineWidth);
    for (int c = 0; c < ColCount(); ++c)
        setColumnWidth(c, width + kGridLineWidth);
}

void TQZStrGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height + kGridLineWidth);
    for (int r = 0; r < RowCount(); ++r)
        setRowHeight(r, height + kGridLineWidth);
}

int TQZStrGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }
int TQZStrGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TQZStrGrid::SetCurrentCell(int col, int row)
{
    // The model takes row before column, the reverse of this class's own order; a cell outside the
    // grid gives an invalid index and the current cell stays.
    const QModelIndex i = m_model.index(row, col);
    if (i.isValid())
        setCurrentIndex(i);
}

QRect TQZStrGrid::CellRect(int col, int row) const
{
    const QModelIndex i = m_model.index(row, col);
    if (!i.isValid())
        return {};
    const QRect r = visualRect(i);
    // visualRect answers in viewport coordinates, so the corner is moved into those of the grid;
    // MouseToCell maps the other way.
    return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

bool TQZStrGrid::MouseToCell(const QPoint& pos, int& col, int& row) const
{
    const QModelIndex i = indexAt(viewport()->mapFrom(this, pos));
    // Both results are written on a miss too, as -1, so a caller's old values do not survive.
    col = i.isValid() ? i.column() : -1;
    row = i.isValid() ? i.row() : -1;
    return i.isValid();
}

void TQZStrGrid::RedrawCell(int row, int col)
{
    const QModelIndex i = m_model.index(row, col);
    // repaint draws before it returns, where update would wait for the event loop.
    if (i.isValid())
        viewport()->repaint(visualRect(i));
}

// Works in visual positions, the order on screen, and turns each into a logical index before
// asking for its size or cell.
void TQZStrGrid::paintEvent(QPaintEvent* event)
{
    QHeaderView* rows = verticalHeader();
    QHeaderView* cols = horizontalHeader();
    if (rows->count() == 0 || cols->count() == 0)
        return;
    QPainter painter(viewport());
    const int gridSize = showGrid() ? kGridLineWidth : 0;
    const bool rtl = isRightToLeft();
    const QRect dirty = event->rect();
    const int lastRow = rows->count() - 1, lastCol = cols->count() - 1;
    int top = rows->visualIndexAt(dirty.top()), bottom = rows->visualIndexAt(dirty.bottom());
    // In a right-to-left layout the first visual column is at the right edge, so the ends of the
    // dirty rectangle change places.
    int left = cols->visualIndexAt(rtl ? dirty.right() : dirty.left());
    int right = cols->visualIndexAt(rtl ? dirty.left() : dirty.right());
    if (top < 0 || left < 0)
        return; // below the last row or past the last column
    // An end of -1 means that the dirty area reaches past the last section, so the range stops at
    // that section.
    if (bottom < 0)
        bottom = lastRow;
    if (right < 0)
        right = lastCol;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    const QItemSelectionModel* selection = selectionModel();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const bool selectionPanel = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, this);
    const QBrush highlight = palette().brush(isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    for (int v = top; v <= bottom; ++v) {
        const int row = rows->logicalIndex(v);
        if (rows->isSectionHidden(row))
            continue;
        const int y = rows->sectionViewportPosition(row), h = rows->sectionSize(row) - gridSize;
        for (int u = left; u <= right; ++u) {
            const int col = cols->logicalIndex(u);
            if (cols->isSectionHidden(col))
                continue;
            const QModelIndex index = m_model.index(row, col);
            // The line takes one pixel of the section: the right one normally, the left one in a
            // right-to-left layout, where the cell starts a pixel later.
            const QRect rect(cols->sectionViewportPosition(col) + (rtl ? gridSize : 0), y,
                             cols->sectionSize(col) - gridSize, h);
            TGridDrawState state;
            // This highlight goes under the cell; the default drawing in DrawCell then fills the
            // same rectangle with the canvas brush.
            if (selection && selection->isSelected(index)) {
                state |= TGridDrawFlag::gdSelected;
                if (selectionPanel)
                    painter.fillRect(rect, highlight);
            }
            if (focused && index == current)
                state |= TGridDrawFlag::gdFocused;
            DrawCell(painter, col, row, rect, state);
        }
    }
    if (!gridSize)
        return;
    // The lines after every row and column, within the cells.
    const QColor line = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // Lines must not run into the empty space beyond the last cells, so their length is cut both
    // to the dirty area and to the edges of the painted range.
    const int lastBottom = rows->sectionViewportPosition(rows->logicalIndex(bottom))
                           + rows->sectionSize(rows->logicalIndex(bottom)) - 1;
    const int cellsTop = dirty.top(), cellsBottom = std::min(dirty.bottom(), lastBottom);
    const int leftEdge = cols->sectionViewportPosition(cols->logicalIndex(rtl ? right : left));
    const int rightCol = cols->logicalIndex(rtl ? left : right);
    const int rightEdge = cols->sectionViewportPosition(rightCol) + cols->sectionSize(rightCol) - 1;
    const int cellsLeft = std::max(dirty.left(), leftEdge), cellsRight = std::min(dirty.right(), rightEdge);
    for (int v = top; v <= bottom; ++v) {
        const int row = rows->logicalIndex(v);
        if (!rows->isSectionHidden(row)) {
            const int y = rows->sectionViewportPosition(row) + rows->sectionSize(row) - gridSize;
            painter.fillRect(QRect(cellsLeft, y, cellsRight - cellsLeft + 1, gridSize), line);
        }
    }
    for (int u = left; u <= right; ++u) {
        const int col = cols->logicalIndex(u);
        if (!cols->isSectionHidden(col)) {
            const int x = cols->sectionViewportPosition(col) + (rtl ? 0 : cols->sectionSize(col) - gridSize);
            painter.fillRect(QRect(x, cellsTop, gridSize, cellsBottom - cellsTop + 1), line);
        }
    }
}

// Prepares a canvas from the palette, lets the colour event change it, then either hands the cell
// to OnDrawCell or fills it and writes its text.
void TQZStrGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)
{
    TCellCanvas canvas;
    canvas.Font = font();
    // The focused cell keeps the normal colours even when selected; only other selected cells get
    // the highlight.
    if ((state & TGridDrawFlag::gdSelected) && !(state & TGridDrawFlag::gdFocused)) {
        canvas.Brush = palette().color(QPalette::Highlight);
        canvas.FontColor = palette().color(QPalette::HighlightedText);
    } else {
        canvas.Brush = viewport()->palette().color(QPalette::Base);
        canvas.FontColor = palette().color(QPalette::Text);
    }
    TCellAlignment alignment = m_alignment;
    bool multiLine = m_multiLine;
    if (OnGetCellColor)
        OnGetCellColor(this, row, col, state, alignment, multiLine, canvas);
    // Checked after the event, since the handler may have changed either value: multi-line with
    // caCenter is drawn as a single line.
    multiLine = multiLine && IsTopAlignment(alignment);
    if (!DefaultDrawing) {
        if (OnDrawCell) {
            // A window's own drawing leaves the painter as it found it.
            painter.save();
            OnDrawCell(this, col, row, rect, state, painter, canvas);
            painter.restore();
        }
        return;
    }
    // Every cell sets its own font and ink (a painter's state is costly to
    // save and set again at every cell of a page).
    painter.fillRect(rect, canvas.Brush);
    // The painter keeps its state from cell to cell, so the font and pen are set only where they
    // differ from the last cell's.
    if (painter.font() != canvas.Font)
        painter.setFont(canvas.Font);
    if (painter.pen().color() != canvas.FontColor || painter.pen().style() != Qt::SolidLine)
        painter.setPen(canvas.FontColor);
    // Two pixels stay free on each side: a cell of 64 by 24 leaves 60 by 20 for the text.
    painter.drawText(rect.adjusted(2, 2, -2, -2), TextFlags(alignment, multiLine), Cells(col, row));
}

void TQZStrGrid::MouseEntered()
{
    // A column of -1 marks that no cell has been reached since the mouse came in; MouseMovedTo and
    // MouseLeft both test for it.
    m_hotCol = -1;
    m_hotRow = -1;
}

void TQZStrGrid::MouseLeft()
{
    // With no cell reached there is none to leave, and neither event is sent.
    if (m_hotCol == -1)
        return;
    const int col = m_hotCol, row = m_hotRow;
    if (OnMouseLeaveCell)
        OnMouseLeaveCell(this, col, row);
    if (OnMouseLeave)
        OnMouseLeave(this, col, row);
}

// Sends events only when the cell changes. Over empty space the last hot cell stays, so coming
// back to it is no new entry.
void TQZStrGrid::MouseMovedTo(const QPoint& viewportPos)
{
    const QModelIndex i = indexAt(viewportPos);
    if (!i.isValid())
        return;
    const int col = i.column(), row = i.row();
    if (col == m_hotCol && row == m_hotRow)
        return;
    // The first cell after coming in sends OnMouseEnter, with -1 for both coordinates as the hot
    // cell has not moved yet; later changes send OnMouseLeaveCell for the old cell instead.
    if (m_hotCol == -1) {
        if (OnMouseEnter)
            OnMouseEnter(this, m_hotCol, m_hotRow);
    } else if (OnMouseLeaveCell) {
        OnMouseLeaveCell(this, m_hotCol, m_hotRow);
    }
    // Set between the two events, so a leave handler still reads the old cell from HotCol and an
    // enter handler the new one.
    m_hotCol = col;
    m_hotRow = row;
    if (OnMouseEnterCell)
        OnMouseEnterCell(this, col, row);
}

void TQZStrGrid::mouseMoveEvent(QMouseEvent* event)
{
    MouseMovedTo(event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

bool TQZStrGrid::viewportEvent(QEvent* event)
{
    // Enter and Leave of the cell area reach the viewport, not the grid's own event handlers, and
    // are caught here.
    if (event->type() == QEvent::Enter)
        MouseEntered();
    else if (event->type() == QEvent::Leave)
        MouseLeft();
    return QTableView::viewportEvent(event);
}
