// The table commands of TReportControl that the designer's menu and tool
// buttons call, and the column widths a preview records and writes into
// its stored pages. Every command works on SelectedCells, keeps the
// invariants of the template model (ReportModelUnit.h) and lays the table
// out again where its geometry may have changed.
#include "ReportControlUnit.h"

#include "QZMsgUnit.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {
// Grows the rectangle by one page unit on each side: {10, 10, 50, 30} becomes {9, 9, 51, 31}. The
// font and border setters repaint this larger area.
TRect Inflated(const TRect& r) { return {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}; }

// Takes a cell out of its line; the cell is freed.
void FreeCell(TReportCell* cell)
{
    // Erasing the owning pointer destroys the cell, so callers invalidate its rectangle first and
    // must not use the pointer afterwards. A cell with no line, or not found in it, is left alone.
    TReportLine* line = cell->OwnerLine();
    const int i = line ? line->IndexOfCell(cell) : -1;
    if (i >= 0)
        line->Cells.erase(line->Cells.begin() + i);
}

// The line takes ownership. The index is clamped, so -1 inserts at the front and a number past the
// end appends.
void InsertCellAt(TReportLine& line, int index, std::unique_ptr<TReportCell> cell)
{
    index = std::clamp(index, 0, line.CellCount());
    line.Cells.insert(line.Cells.begin() + index, std::move(cell));
}
} // namespace

// Only the back pointer is set here. The line is not yet in LineList; the caller gives it its top
// and Index before adding it.
std::unique_ptr<TReportLine> TReportControl::NewLine()
{
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = this;
    return line;
}

TReportLine& TReportControl::AppendLineCopy()
{
    // LineList must not be empty, which both callers see to.
    const TReportLine& last = *LineList.back();
    auto line = NewLine();
    // The copy starts where the last line ends: top 100 and height 30 give 130. The sum is taken
    // in 64 bits and then brought back to int by ClampInt.
    line->SetLineTop(ClampInt(qint64(last.LineTop()) + last.GetLineHeight()));
    line->CopyLine(last, false);
    line->Index = int(LineList.size());
    LineList.push_back(std::move(line));
    return *LineList.back();
}

void TReportControl::Remeasure(const QList<TReportCell*>& cells)
{
    // The cells must still be alive, so DeleteLine strikes the freed ones from its list before
    // passing it here.
    for (TReportCell* cell : cells)
        cell->CalcMinHeight();
}

// --- building the table ---------------------------------------------------------------------

void TReportControl::NewTable(int cellCount, int lineCount)
{
    if (!LineList.empty()) {
        ShowCaptionMsg(QStringLiteral("警告"), QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
        return;
    }
    if (cellCount < 1 || lineCount < 1)
        return;
    // Across the page's printable width, whatever the zoom shows.
    auto line = NewLine();
    line->SetLineTop(TopMargin);
    // A PageWidth of 800 with margins of 40 and 60 leaves 700 for the cells of the line.
    line->CreateLine(LeftMargin, cellCount, ClampInt(qint64(PageWidth) - LeftMargin - RightMargin));
    line->Index = 0;
    LineList.push_back(std::move(line));
    UpdateLines();
    InvalidatePage(LineList.front()->LineRect.Widened());
    // Each pass lays the table out before the next, because AppendLineCopy reads the top and
    // height of the line just added and the repaint needs its final rectangle.
    for (int i = 1; i < lineCount; ++i) {
        AppendLineCopy();
        UpdateLines();
        InvalidatePage(LineList.back()->LineRect.Widened());
    }
}

void TReportControl::AddLine()
{
    // The new line goes to the end of the table wherever the selection is. No selection or a
    // single selected cell is accepted; two or more cells make the command do nothing.
    if (SelectedCells.size() >= 2 || LineList.empty())
        return;
    AppendLineCopy();
    UpdateLines();
}

void TReportControl::InsertLine()
{
    if (SelectedCells.isEmpty())
        return;
    // The first cell in selection order decides the place, and its line moves down below the new
    // one.
    TReportLine* at = SelectedCells.first()->OwnerLine();
    const auto pos = std::find_if(LineList.begin(), LineList.end(), [at](const auto& l) { return l.get() == at; });
    if (pos == LineList.end())
        return;
    auto line = NewLine();
    line->SetLineTop(at->LineTop());
    line->CopyLine(*at, true);
    // Computed before the insert, which invalidates pos.
    line->Index = int(pos - LineList.begin());
    LineList.insert(pos, std::move(line));
    UpdateLines();
}

void TReportControl::DeleteLine()
{
    // The lines are gathered before ClearSelection empties the list they come from, each once even
    // when several of its cells are selected.
    QList<TReportLine*> noted;
    for (TReportCell* cell : std::as_const(SelectedCells))
        if (cell->OwnerLine() && !noted.contains(cell->OwnerLine()))
            noted << cell->OwnerLine();
    ClearSelection();
    // Bottom-up, so that a master and its slaves deleted together never
    // leave a link to a freed cell.
    QList<TReportCell*> remeasure;
    // Counting down also keeps the indices of the lines still to be visited valid after an erase.
    for (qsizetype i = qsizetype(LineList.size()) - 1; i >= 0; --i) {
        TReportLine* line = LineList[size_t(i)].get();
        if (!noted.contains(line))
            continue;
        InvalidatePage(line->LineRect.Widened());
        for (const auto& cell : line->Cells) {
            remeasure.removeAll(cell.get());
            // The master loses a slave and with it part of its height, so it is measured again
            // once all deletions are done.
            if (TReportCell* master = cell->OwnerCell()) {
                master->RemoveSlave(cell.get());
                if (!remeasure.contains(master))
                    remeasure << master;
            }
            // Slaves in lines that stay become cells of their own and have to be painted, since a
            // slave's text is not painted while it has a master.
            if (cell->SlaveCount() > 0) {
                for (TReportCell* slave : cell->SlaveCells())
                    InvalidatePage(slave->CellRect.Widened());
                cell->RemoveAllSlaves();
            }
        }
        LineList.erase(LineList.begin() + i);
    }
    Remeasure(remeasure);
    UpdateLines();
}

void TReportControl::AddCell()
{
    if (SelectedCells.size() != 1)
        return;
    TReportLine* line = SelectedCells.first()->OwnerLine();
    if (!line || line->Cells.empty())
        return;
    // The pattern is the last cell of the line, not the selected one; the selection only says
    // which line grows. The new cell starts at the old last cell's right edge.
    const TReportCell& last = *line->Cells.back();
    auto cell = std::make_unique<TReportCell>();
    cell->SetOwnerLine(line);
    cell->CopyCell(last, false);
    cell->SetCellLeft(last.CellRect.Right);
    line->Cells.push_back(std::move(cell));
    UpdateLines();
}

void TReportControl::InsertCell()
{
    if (SelectedCells.size() != 1)
        return;
    TReportCell* selected = SelectedCells.first();
    TReportLine* line = selected->OwnerLine();
    if (!line)
        return;
    auto cell = std::make_unique<TReportCell>();
    cell->SetOwnerLine(line);
    cell->CopyCell(*selected, false);
    // The copy takes the selected cell's index, so it stands before that cell, which shifts one
    // place on and stays selected.
    InsertCellAt(*line, line->IndexOfCell(selected), std::move(cell));
    UpdateLines();
}

void TReportControl::DeleteCell()
{
    if (SelectedCells.isEmpty())
        return;
    // A copy, because RemoveSelectedCell shortens SelectedCells while the loop runs.
    const QList<TReportCell*> chosen = SelectedCells;
    for (qsizetype i = chosen.size() - 1; i >= 0; --i) {
        TReportCell* cell = chosen.at(i);
        // A master takes its slaves along, each out of its own line: a cell merged over three
        // lines disappears from all three. DeleteLine, by contrast, releases the slaves in lines
        // that stay.
        const QList<TReportCell*> slaves = cell->SlaveCells();
        for (qsizetype j = slaves.size() - 1; j >= 0; --j) {
            InvalidatePage(slaves.at(j)->CellRect.Widened());
            FreeCell(slaves.at(j));
        }
        cell->RemoveAllSlaves();
        RemoveSelectedCell(cell);
        InvalidatePage(cell->CellRect.Widened());
        FreeCell(cell);
    }
    SelectedCells.clear();
    // A line that lost its last cell goes too, counting down so that erasing does not shift the
    // lines still to be checked.
    for (qsizetype i = qsizetype(LineList.size()) - 1; i >= 0; --i)
        if (LineList[size_t(i)]->Cells.empty()) {
            InvalidatePage(LineList[size_t(i)]->LineRect.Widened());
            LineList.erase(LineList.begin() + i);
        }
    UpdateLines();
}

// --- merging and splitting ---------------------------------------------------------------------

void TReportControl::CombineCells()
{
    // Merging runs in two steps: within each line the selected cells fuse into one wide cell, then
    // the uppermost of these becomes the master of those below it.
    if (SelectedCells.size() < 2)
        return;
    // The cells a selected master covers merge with it.
    QList<TReportCell*> covered;
    // The loop walks a copy because its body appends to SelectedCells. What it appends is also
    // noted in covered, so that a refused merge can take it out again.
    for (TReportCell* cell : QList<TReportCell*>(SelectedCells))
        for (TReportCell* slave : cell->SlaveCells())
            if (!SelectedCells.contains(slave)) {
                SelectedCells << slave;
                covered << slave;
            }
    // One span for each line involved, compared below by its left and right edges. Lines ending at
    // 200 and 180 do not match, and the merge is refused before any cell has been touched.
    QHash<const TReportLine*, TMyRect> spans;
    for (const TReportCell* cell : std::as_const(SelectedCells)) {
        TMyRect& span = spans[cell->OwnerLine()];
        span.Left = std::min(span.Left, cell->CellLeft());
        span.Right = std::max(span.Right, cell->CellRect.Right);
    }
    const TMyRect first = spans.begin().value();
    for (const TMyRect& span : std::as_const(spans))
        if (span.Left != first.Left || span.Right != first.Right) {
            // Not a rectangle: nothing changes, and the selection holds only
            // what the user selected.
            for (TReportCell* slave : std::as_const(covered))
                SelectedCells.removeAll(slave);
            return;
        }
    QList<TReportCell*> survivors;
    for (const auto& line : LineList) {
        TReportCell* survivor = nullptr;
        QList<TReportCell*> merged;
        for (const auto& cell : line->Cells) {
            if (!SelectedCells.contains(cell.get()))
                continue;
            if (!survivor) {
                survivor = cell.get();
                continue;
            }
            // The leftmost selected cell takes over the widths of the others: 60, 40 and 50 give
            // 150. Their text is not carried over.
            survivor->SetCellWidth(survivor->CellWidth() + cell->CellWidth());
            merged << cell.get();
        }
        // Erasing waits until the walk over line->Cells is finished, since it would invalidate
        // that loop's iterators. Each cell leaves the selection before it is freed.
        for (qsizetype k = merged.size() - 1; k >= 0; --k) {
            RemoveSelectedCell(merged.at(k));
            InvalidatePage(merged.at(k)->CellRect.Widened());
            FreeCell(merged.at(k));
        }
        if (survivor)
            survivors << survivor;
    }
    // Survivors were collected in line order, so the first is the uppermost. With only one line
    // involved no slave is added, and the result is simply a wider cell.
    TReportCell* top = survivors.first();
    for (qsizetype i = 1; i < survivors.size(); ++i)
        top->AddSlave(survivors.at(i));
    for (const TReportCell* cell : std::as_const(SelectedCells))
        InvalidatePage(cell->CellRect.Widened());
    ClearSelection();
    AddSelectedCell(top);
    UpdateLines();
    InvalidatePage(top->CellRect.Widened());
}

void TReportControl::SplitCell()
{
    // Undoes only the link between lines: each slave becomes a cell again, while cells that
    // CombineCells fused within one line stay fused.
    if (SelectedCells.size() != 1 || SelectedCells.first()->SlaveCount() == 0)
        return;
    TReportCell* cell = SelectedCells.first();
    ClearSelection();
    AddSelectedCell(cell);
    const QList<TReportCell*> slaves = cell->SlaveCells();
    for (const TReportCell* slave : slaves)
        InvalidatePage(slave->CellRect.Widened());
    cell->RemoveAllSlaves();
    // No longer a master: its height is its own text's again.
    cell->CalcMinHeight();
    UpdateLines();
}

void TReportControl::VSplitCell(int count)
{
    if (SelectedCells.size() != 1)
        return;
    TReportCell* cell = SelectedCells.first();
    TReportLine* line = cell->OwnerLine();
    const int width = cell->CellRect.Right - cell->CellRect.Left;
    // Limits the number of parts to what the width allows at 12 units each: a cell 120 wide asked
    // for 20 parts gets 10. A count below one, or a cell too narrow for a single part, changes
    // nothing.
    const int parts = std::min(count, TruncHalfUp(width / 12.0));
    if (parts < 1 || !line)
        return;
    InvalidatePage(cell->CellRect.Widened());
    // A width of 100 in 3 parts gives 33 with remainder 1. The cells then read 33, 34, 33 from
    // left to right, and the total stays 100.
    const int part = width / parts;
    const int remainder = width % parts;
    const QList<TReportCell*> slaves = cell->SlaveCells();
    // Narrowed before the loop, because the new columns are copied from this cell and only the
    // last one made is given a width of its own.
    cell->SetCellWidth(part);
    for (TReportCell* slave : slaves)
        slave->SetCellWidth(part);
    // Each new column goes directly after the cell, so the one with the
    // remainder (made last) ends up second.
    for (int i = 1; i < parts; ++i) {
        auto column = std::make_unique<TReportCell>();
        column->SetOwnerLine(line);
        column->CopyCell(*cell, false);
        if (i == parts - 1)
            column->SetCellWidth(part + remainder);
        // The plain pointer is kept because column is empty once it has been moved into the line.
        TReportCell* made = column.get();
        InsertCellAt(*line, line->IndexOfCell(cell) + 1, std::move(column));
        // Every new column covers the same lines as the cell did. Its slaves are copied from made,
        // remainder included, and go directly after the old slave, so the column edges stay in
        // step from line to line.
        for (TReportCell* slave : slaves) {
            TReportLine* below = slave->OwnerLine();
            auto copy = std::make_unique<TReportCell>();
            copy->CopyCell(*made, false);
            made->AddSlave(copy.get());
            copy->SetOwnerLine(below);
            InsertCellAt(*below, below->IndexOfCell(slave) + 1, std::move(copy));
        }
    }
    UpdateLines();
}

void TReportControl::ClearTable()
{
    // The selection, the editor and a running drag all refer to cells, so they are dropped before
    // the lines are freed.
    SelectedCells.clear();
    FreeEdit();
    m_drag.reset();
    FreeLines();
    EditCell = LastSelectedCell = CurrentCell = nullptr;
    update();
}

// --- the setters of the selection -------------------------------------------------------------

void TReportControl::SetSelectedCellText(const QString& text)
{
    for (TReportCell* cell : std::as_const(SelectedCells))
        cell->SetCellText(text);
}

void TReportControl::SetSelectedCellDispFormat(const QString& format)
{
    for (TReportCell* cell : std::as_const(SelectedCells))
        cell->SetDispFormat(format);
}

void TReportControl::SetSelectedCellFont(TColor textColor)
{
    // Colour does not affect the size of a cell, so a repaint is enough and the table is not laid
    // out again.
    for (TReportCell* cell : std::as_const(SelectedCells)) {
        cell->TextColor = textColor;
        InvalidatePage(cell->CellRect);
    }
}

void TReportControl::SetSelectedCellColor(TColor textColor, TColor backColor)
{
    // No repaint is asked for here, because SetSelectedCellFont goes over the same cells and
    // invalidates each one.
    for (TReportCell* cell : std::as_const(SelectedCells))
        cell->BackColor = backColor;
    SetSelectedCellFont(textColor);
}

void TReportControl::SetSelectedCellLogFont(const TLogFont& font)
{
    // A different font can change the height the text needs, hence the new layout after the loop.
    for (TReportCell* cell : std::as_const(SelectedCells)) {
        cell->SetLogFont(font);
        InvalidatePage(Inflated(cell->CellRect));
    }
    UpdateLines();
}

void TReportControl::SetSelectedCellAlign(int horzAlign, int vertAlign)
{
    for (TReportCell* cell : std::as_const(SelectedCells)) {
        cell->HorzAlign = horzAlign;
        cell->VertAlign = vertAlign;
        InvalidatePage(cell->CellRect);
    }
    UpdateLines();
}

void TReportControl::SetSelectedCellDiagonal(int diagonal)
{
    for (TReportCell* cell : std::as_const(SelectedCells)) {
        cell->Diagonal = diagonal;
        InvalidatePage(cell->CellRect);
    }
}

void TReportControl::SetSelectedCellBorder(bool leftLine, bool topLine, bool rightLine, bool bottomLine,
                                           int leftLineWidth, int topLineWidth, int rightLineWidth,
                                           int bottomLineWidth)
{
    for (TReportCell* cell : std::as_const(SelectedCells)) {
        cell->SetLeftLine(leftLine);
        cell->SetLeftLineWidth(leftLineWidth);
        cell->SetTopLine(topLine);
        cell->SetTopLineWidth(topLineWidth);
        cell->SetRightLine(rightLine);
        cell->SetRightLineWidth(rightLineWidth);
        cell->SetBottomLine(bottomLine);
        cell->SetBottomLineWidth(bottomLineWidth);
        InvalidatePage(Inflated(cell->CellRect));
    }
    UpdateLines();
}

// --- column widths edited in a preview ------------------------------------------------------------

namespace {
// Row 39 of the recorded widths holds the count; 40 cells a line.
constexpr int kWidthRows = 40;
// Rows 0 to 38 hold the widths of lines. Column 0 of this row holds the index of the last recorded
// row, one less than the number of rows.
constexpr int kCountRow = 39;
} // namespace

void TReportControl::RecordPreviewWidths(int dataLine)
{
    if (dataLine < 0)
        return;
    PreviewWidths.resize(kWidthRows);
    auto record = [this](int row, const TReportLine& line) {
        // Keeps long tables from overwriting the count row. Such lines still count in the stored
        // number but have no widths recorded.
        if (row >= kCountRow)
            return;
        for (int j = 0; j < std::min(line.CellCount(), kWidthRows); ++j)
            PreviewWidths[size_t(row)][size_t(j)] = line.Cell(j)->CellWidth();
    };
    const int lines = int(LineList.size());
    for (int i = 0; i <= dataLine && i < lines; ++i)
        record(i, *LineList[size_t(i)]);
    int row = dataLine + 1;
    for (int i = std::max(TailLineIndex, 0); i < lines; ++i)
        record(row++, *LineList[size_t(i)]);
    PreviewWidths[kCountRow][0] = row - 1;
}

void TReportControl::ApplyPreviewWidths()
{
    // Nothing has been recorded yet, so the table keeps its widths.
    if (int(PreviewWidths.size()) != kWidthRows)
        return;
    const int last = int(LineList.size()) - 1;
    const int n = last == PreviewWidths[kCountRow][0] ? last : PreviewEditLines - 1;
    for (int i = 0; i <= std::min({n, last, kCountRow - 1}); ++i) {
        TReportLine& line = *LineList[size_t(i)];
        for (int j = 0; j < std::min(line.CellCount(), kWidthRows); ++j)
            line.Cell(j)->SetCellWidth(PreviewWidths[size_t(i)][size_t(j)]);
    }
    UpdateLines();
    update();
}

bool TReportControl::ApplyPreviewWidthsToFile(const QString& fileName)
{
    // A stored page the reader refuses is left as it is.
    if (!LoadFromFile(fileName))
        return false;
    ApplyPreviewWidths();
    // A failed save throws, so true is returned only after the page has been written. The stored
    // page has by then replaced the table this control held.
    SaveToFile(fileName);
    return true;
}

bool TReportControl::ApplyPreviewWidthsToStream(QIODevice& stream, TStreamText text)
{
    // Reading and writing both use position 0 of the same stream, so it must be open for both.
    if (!LoadFromStream(stream, 0, text))
        return false;
    ApplyPreviewWidths();
    return SaveToStream(stream, 0, text);
}

bool TReportControl::KeepPreviewWidths(int dataLine, QIODevice& storedPage, TStreamText text)
{
    if (!PreviewEditEnabled || DesignerEdit || dataLine == 0)
        return false;
    // Recording comes first, because applying loads the stored page and so frees the lines the
    // widths are read from.
    RecordPreviewWidths(dataLine);
    return ApplyPreviewWidthsToStream(storedPage, text);
}

bool TReportControl::KeepPreviewWidths(int dataLine, const QString& storedPageFile)
{
    // The same conditions as for a stream, but here a file that cannot be opened or saved raises
    // EFileError instead of returning false.
    if (!PreviewEditEnabled || DesignerEdit || dataLine == 0)
        return false;
    RecordPreviewWidths(dataLine);
    return ApplyPreviewWidthsToFile(storedPageFile);
}
