// Mouse editing of TReportControl: the selection by click, Shift and band,
// the drags of a column's right border and of a line's lower border, the
// in-place text editor and the cursors. Everything works in page pixels at a
// zoom of 100: the first click at another zoom only switches back to 100.
//
// A drag is a small state machine over press, move and release (m_drag);
// the guide line of a border drag is painted over the page by paintEvent,
// so it leaves nothing behind when it moves or goes.
#include "ReportCellEditorUnit.h"
#include "ReportControlUnit.h"
#include "ReportTextUnit.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {
// A border is hit within this many pixels.
constexpr int kBorderHit = 3;
// A dragged column border keeps this far from the borders of the cells it
// moves, a dragged line border this far above the page's bottom.
constexpr int kColumnGap = 10;
constexpr int kLineTopGap = 5;
constexpr int kPageBottomGap = 10;
// Cells this narrow or narrower are not edited in place.
constexpr int kMinEditWidth = 10;

bool NearBottom(const TReportCell& cell, const QPoint& p) { return std::abs(p.y() - cell.CellRect.Bottom) <= kBorderHit; }
bool NearRight(const TReportCell& cell, const QPoint& p) { return std::abs(p.x() - cell.CellRect.Right) <= kBorderHit; }

// Exactly the left button and Shift: the selection is extended.
bool Extends(const QMouseEvent* event)
{
    return event->modifiers() == Qt::ShiftModifier && event->buttons() == Qt::LeftButton;
}

TReportCell* RightNeighbour(const TReportCell* cell)
{
    const TReportLine* line = cell ? cell->OwnerLine() : nullptr;
    if (!line)
        return nullptr;
    const int i = line->IndexOfCell(cell);
    return i >= 0 && i + 1 < line->CellCount() ? line->Cell(i + 1) : nullptr;
}
} // namespace

QPoint TReportControl::PagePoint(const QPoint& windowPoint) const
{
    if (Zoom == 100 || Zoom <= 0)
        return windowPoint;
    return {TruncHalfUp(double(windowPoint.x()) * 100 / Zoom), TruncHalfUp(double(windowPoint.y()) * 100 / Zoom)};
}

TReportCell* TReportControl::CellFromPoint(const QPoint& p) const
{
    TReportCell* hit = nullptr;
    for (const auto& line : LineList) {
        const qint64 top = line->LineTop();
        if (p.y() < top || p.y() > top + line->GetLineHeight())
            continue;
        for (const auto& cell : line->Cells) {
            const TRect& r = cell->CellRect;
            if (p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom) {
                hit = cell->OwnerCell() ? cell->OwnerCell() : cell.get();
                break;
            }
        }
    }
    return hit;
}

// --- the left button ----------------------------------------------------------------------

void TReportControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (Zoom != 100) {
        SetZoom(100);
        repaint();
        return;
    }
    const QPoint p = event->position().toPoint();
    TReportCell* cell = CellFromPoint(p);
    if (EditWindow && EditWindow->isVisible()) {
        TakeEditorText();
        FreeEdit();
    }
    if (cell && (NearBottom(*cell, p) || NearRight(*cell, p)))
        StartBorderDrag(p, cell);
    else
        StartSelectionDrag(p, cell, Extends(event));
    QWidget::mousePressEvent(event);
}

void TReportControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = PagePoint(event->position().toPoint());
    // A drag whose release went elsewhere ends without changing anything.
    if (m_drag && !(event->buttons() & Qt::LeftButton)) {
        InvalidateGuide();
        m_drag.reset();
    }
    if (m_drag) {
        m_drag->Moved = true;
        if (m_drag->Mode == TDrag::Selection)
            ExtendSelectionBand(p, Extends(event));
        else
            MoveGuide(p);
        return;
    }
    TReportCell* cell = CellFromPoint(p);
    if (!cell)
        setCursor(Qt::ArrowCursor);
    else if (NearRight(*cell, p))
        setCursor(Qt::SizeHorCursor);
    else if (NearBottom(*cell, p))
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::IBeamCursor);
    QWidget::mouseMoveEvent(event);
}

void TReportControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_drag) {
        if (m_drag->Mode == TDrag::Selection)
            m_drag.reset();
        else
            FinishBorderDrag();
    }
    QWidget::mouseReleaseEvent(event);
}

void TReportControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_drag.reset();
    ClearSelection();
    TReportCell* cell = CellFromPoint(PagePoint(event->position().toPoint()));
    if (cell && cell->CellWidth() > kMinEditWidth)
        OpenEditor(cell);
    // Not the widget's own handling: it would take the second click for a
    // press, which closes the editor again.
    event->accept();
}

void TReportControl::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click on a selected cell keeps the whole selection.
    TReportCell* cell = CellFromPoint(PagePoint(event->pos()));
    if (!IsCellSelected(cell)) {
        ClearSelection();
        AddSelectedCell(cell);
    }
    emit CellMenuRequested(event->globalPos());
    event->accept();
}

// --- selection drag ------------------------------------------------------------------------

void TReportControl::StartSelectionDrag(const QPoint& point, TReportCell* cell, bool extend)
{
    if (!extend)
        ClearSelection();
    AddSelectedCell(cell);
    DragPoint = point;
    m_drag = TDrag{};
}

void TReportControl::ExtendSelectionBand(const QPoint& point, bool extend)
{
    TRect band{std::min(DragPoint.x(), point.x()), std::min(DragPoint.y(), point.y()),
               std::max(DragPoint.x(), point.x()), std::max(DragPoint.y(), point.y())};
    if (band.Left == band.Right)
        ++band.Right;
    if (band.Top == band.Bottom)
        ++band.Bottom;
    if (!extend)
        for (qsizetype i = SelectedCells.size() - 1; i >= 0; --i)
            if (!SelectedCells.at(i)->CellRect.Meets(band))
                RemoveSelectedCell(SelectedCells.at(i));
    for (const auto& line : LineList) {
        if (!line->GetLineRect().Meets(band))
            continue;
        for (const auto& cell : line->Cells)
            if (!IsCellSelected(cell.get()) && cell->CellRect.Meets(band))
                AddSelectedCell(cell->OwnerCell() ? cell->OwnerCell() : cell.get());
    }
}

// --- border drags ----------------------------------------------------------------------------

void TReportControl::StartBorderDrag(const QPoint& point, TReportCell* cell)
{
    TDrag drag;
    drag.Cell = cell;
    if (NearBottom(*cell, point)) {
        drag.Mode = TDrag::Line;
        drag.Min = cell->GetLineTop() + kLineTopGap;
        drag.Max = height() - kPageBottomGap;
    } else {
        drag.Mode = TDrag::Column;
        TReportCell* next = RightNeighbour(cell);
        drag.Min = cell->CellLeft() + kColumnGap;
        drag.Max = next ? next->CellLeft() + next->CellWidth() - kColumnGap : width() - kColumnGap;
        // With nothing of the border selected the border moves in every line
        // where a cell ends there; else only in the lines whose cell at the
        // border, or the cell after it, is selected.
        const bool everyLine = SelectedCells.isEmpty()
                               || !(IsCellSelected(cell) || IsCellSelected(next)
                                    || (next && IsCellSelected(next->OwnerCell())));
        const int right = cell->CellRect.Right;
        for (const auto& line : LineList) {
            for (const auto& c : line->Cells) {
                if (c->CellRect.Right != right)
                    continue;
                TReportCell* after = RightNeighbour(c.get());
                if (everyLine || IsCellSelected(c.get()) || IsCellSelected(after)) {
                    drag.Moving << c.get();
                    drag.Min = std::max(drag.Min, c->CellLeft() + kColumnGap);
                    if (after)
                        drag.Max = std::min(drag.Max, after->CellRect.Right - kColumnGap);
                }
                break;
            }
        }
    }
    m_drag = drag;
    MoveGuide(point);
    m_drag->Moved = false;
    setCursor(drag.Mode == TDrag::Line ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void TReportControl::InvalidateGuide()
{
    if (!m_drag || m_drag->Mode == TDrag::Selection)
        return;
    if (m_drag->Mode == TDrag::Line)
        InvalidatePage({0, DragPoint.y() - 1, PageWidth, DragPoint.y() + 2});
    else
        InvalidatePage({DragPoint.x() - 1, 0, DragPoint.x() + 2, PageHeight});
}

void TReportControl::MoveGuide(const QPoint& point)
{
    InvalidateGuide();
    // Bounded the way the border may go (the upper bound wins a conflict).
    auto bound = [this](int v) { return std::min(std::max(v, m_drag->Min), m_drag->Max); };
    DragPoint = m_drag->Mode == TDrag::Line ? QPoint(point.x(), bound(point.y())) : QPoint(bound(point.x()), point.y());
    InvalidateGuide();
}

void TReportControl::FinishBorderDrag()
{
    InvalidateGuide();
    const TDrag drag = *m_drag;
    m_drag.reset();
    // A press on a border that is released without moving changes nothing.
    if (!drag.Moved)
        return;
    if (drag.Mode == TDrag::Line) {
        // A merged cell's height is its lowest line's.
        TReportCell* target = drag.Cell->LowestSlave() ? drag.Cell->LowestSlave() : drag.Cell;
        target->CalcMinHeight();
        if (TReportLine* line = target->OwnerLine())
            line->DragHeight = DragPoint.y() - line->LineTop();
        UpdateLines();
        emit Edited();
        return;
    }
    ApplyColumnDrag(drag.Moving);
}

void TReportControl::ApplyColumnDrag(QList<TReportCell*> moving)
{
    const qsizetype chosen = moving.size();
    for (qsizetype i = 0; i < chosen; ++i)
        for (TReportCell* slave : moving.at(i)->SlaveCells())
            if (!moving.contains(slave))
                moving << slave;
    if (moving.isEmpty())
        return;
    int lowest = moving.first()->CellRect.Bottom;
    for (const TReportCell* cell : std::as_const(moving))
        lowest = std::max(lowest, cell->CellRect.Bottom);
    QList<TReportCell*> neighbours;
    for (const TReportCell* cell : std::as_const(moving))
        if (TReportCell* next = RightNeighbour(cell))
            neighbours << next;
    // Dropped when a merged cell beside the border would lose its shape: a
    // master reaching below the moved cells, or a slave whose master does not
    // move with it.
    for (const TReportCell* next : std::as_const(neighbours)) {
        if (next->CellRect.Bottom > lowest)
            return;
        if (next->OwnerCell() && !neighbours.contains(next->OwnerCell()))
            return;
    }
    const int x = DragPoint.x();
    for (TReportCell* cell : std::as_const(moving)) {
        const int delta = x - cell->CellLeft() - cell->CellWidth();
        TReportCell* next = RightNeighbour(cell);
        InvalidatePage(cell->CellRect.Widened());
        cell->SetCellWidth(x - cell->CellLeft());
        InvalidatePage(cell->CellRect.Widened());
        if (next) {
            InvalidatePage(next->CellRect.Widened());
            next->SetCellLeft(next->CellLeft() + delta);
            next->SetCellWidth(next->CellWidth() - delta);
            InvalidatePage(next->CellRect.Widened());
        }
    }
    UpdateLines();
    emit ColumnDragged();
}

// --- the in-place editor ---------------------------------------------------------------------

TReportCellEditor* TReportControl::Editor() const { return qobject_cast<TReportCellEditor*>(EditWindow.data()); }

void TReportControl::OpenEditor(TReportCell* cell)
{
    FreeEdit();
    EditCell = cell;
    auto* editor = new TReportCellEditor(this);
    EditWindow = editor;
    QTextOption option = editor->document()->defaultTextOption();
    option.setAlignment(cell->HorzAlign == 1 ? Qt::AlignHCenter : cell->HorzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->document()->setDefaultTextOption(option);
    editor->SetCellText(cell->CellText());
    editor->moveCursor(QTextCursor::End);
    PlaceEditor();
    connect(editor, &QPlainTextEdit::textChanged, this, [this] { EditorTextChanged(); });
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
}

void TReportControl::PlaceEditor()
{
    TReportCellEditor* editor = Editor();
    if (!editor || !EditCell)
        return;
    const TRect& r = EditCell->TextRect;
    const double scale = Zoom / 100.0;
    editor->setGeometry(QRect(TruncHalfUp(r.Left * scale), TruncHalfUp(r.Top * scale),
                              std::max(1, TruncHalfUp((double(r.Right) - r.Left) * scale)),
                              std::max(1, TruncHalfUp((double(r.Bottom) - r.Top) * scale))));
    const TLogFont& font = EditCell->LogFont();
    editor->setFont(ReportFont(font, std::max(1, TruncHalfUp(ReportLineHeight(font) * scale))));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ColorOf(EditCell->BackColor));
    palette.setColor(QPalette::Text, ColorOf(EditCell->TextColor));
    editor->setPalette(palette);
}

void TReportControl::EditorTextChanged()
{
    TReportCellEditor* editor = Editor();
    if (!editor || !EditCell)
        return;
    const TRect before = EditCell->TextRect;
    EditCell->SetCellText(editor->CellText());
    UpdateLines();
    if (EditCell && EditCell->TextRect != before)
        PlaceEditor();
    emit Edited();
}

void TReportControl::TakeEditorText()
{
    if (TReportCellEditor* editor = Editor(); editor && EditCell) {
        EditCell->SetCellText(editor->CellText());
        UpdateLines();
    }
}
