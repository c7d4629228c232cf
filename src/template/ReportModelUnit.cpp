/*
 * Computes the heights, positions and merges of a report table. Lines own their cells; merged
 * cells are tied by plain pointers, the master listing its slaves and each slave pointing back, so
 * both sides must change together. Text, font and border changes lead to CalcMinHeight, which sets
 * the height a cell asks for and hands merges to LayoutSlaves; UpdateLine takes the largest demand
 * in a line, and CalcCellRect turns line tops and heights into rectangles. LayoutReportLines runs
 * these steps over the whole table, in the order they depend on each other.
 */
#include "ReportModelUnit.h"

#include "QZGbkText.h"
#include "ReportControlUnit.h"
#include "ReportTextUnit.h"

#include <algorithm>
#include <cmath>
#include <utility>

// --- TReportCell ----------------------------------------------------------------

TReportCell::TReportCell() : m_logFont(TLogFont::Default()) {}

TReportCell::~TReportCell()
{
    // Out of its merge, whichever side it is on, so that no cell keeps a
    // link to it. A table is taken down from its last line: the slave going
    // is then the master's last, and a long merge goes in linear time.
    if (m_ownerCell) {
        QList<TReportCell*>& slaves = m_ownerCell->m_slaves;
        if (!slaves.isEmpty() && slaves.constLast() == this)
            slaves.removeLast();
        else
            slaves.removeAll(this);
    }
    // The slaves become plain cells again but keep their present heights until they are next laid
    // out.
    for (TReportCell* slave : std::as_const(m_slaves))
        if (slave->m_ownerCell == this)
            slave->m_ownerCell = nullptr;
    if (m_ownerLine && m_ownerLine->ReportControl)
        m_ownerLine->ReportControl->ForgetCell(this);
}

void TReportCell::SetOwnerLine(TReportLine* line)
{
    // Null is ignored: a cell can be given another line here, but not be detached from its line.
    if (line)
        m_ownerLine = line;
}

void TReportCell::Relayout()
{
    // The height comes first, because CalcCellRect places the text by the RequiredHeight or
    // TextHeight set here.
    CalcMinHeight();
    CalcCellRect();
}

void TReportCell::SetCellLeft(int x)
{
    if (x == m_left)
        return;
    m_left = x;
    // A sideways move leaves the wrapping width alone, so the height need not be measured again.
    CalcCellRect();
}

void TReportCell::SetCellWidth(int width)
{
    // Raised to 10 before the comparison, so asking for 4 on a cell already 10 wide changes
    // nothing.
    width = std::max(width, 10);
    if (width == m_width)
        return;
    m_width = width;
    Relayout();
}

template <class T>
void TReportCell::StoreAndRelayout(T& member, T value)
{
    if (member == value)
        return;
    member = value;
    Relayout();
}

void TReportCell::SetLeftLine(bool on) { StoreAndRelayout(m_leftLine, on); }
void TReportCell::SetLeftLineWidth(int width) { StoreAndRelayout(m_leftWidth, width); }
void TReportCell::SetTopLine(bool on) { StoreAndRelayout(m_topLine, on); }
void TReportCell::SetTopLineWidth(int width) { StoreAndRelayout(m_topWidth, width); }
void TReportCell::SetRightLine(bool on) { StoreAndRelayout(m_rightLine, on); }
void TReportCell::SetRightLineWidth(int width) { StoreAndRelayout(m_rightWidth, width); }
void TReportCell::SetBottomLine(bool on) { StoreAndRelayout(m_bottomLine, on); }
void TReportCell::SetBottomLineWidth(int width) { StoreAndRelayout(m_bottomWidth, width); }

void TReportCell::SetCellText(const QString& text)
{
    // What the stream can carry: the reader refuses more than 3000 bytes.
    const QString fitted = FitGbk(text, kMaxCellTextBytes);
    if (fitted == m_text)
        return;
    m_text = fitted;
    // The rectangles are not refreshed for the new height here; LayoutReportLines does that for
    // the whole table.
    CalcMinHeight();
}

void TReportCell::SetPageText(const QString& text)
{
    // Fitted in GB18030, not in GBK as SetCellText does, and measured again even when the text is
    // the same.
    m_text = FitGb18030(text, kMaxCellTextBytes);
    CalcMinHeight();
}

void TReportCell::SetDispFormat(const QString& format) { m_dispFormat = FitGbk(format, kMaxCellTextBytes); }

void TReportCell::SetLogFont(const TLogFont& font)
{
    if (font == m_logFont)
        return;
    m_logFont = font;
    CalcMinHeight();
}

int TReportCell::GetLineTop() const { return m_ownerLine ? m_ownerLine->LineTop() : 0; }

int TReportCell::GetLineHeight() const { return m_ownerLine ? m_ownerLine->GetLineHeight() : 0; }

int TReportCell::GetRequiredHeight() const
{
    return m_ownerLine ? std::max(RequiredHeight, MinCellHeight) : 0;
}

// The height of a cell with a 16-pixel text: with both border widths 1 it is 1 + 18 + 1 = 20, the
// same as CalcMinHeight's 16 + 2 + 1 + 1.
int TReportCell::BaseHeight() const { return ClampInt(qint64(m_topWidth) + 18 + m_bottomWidth); }

void TReportCell::AddSlave(TReportCell* cell)
{
    if (!cell || cell == this || cell->m_ownerCell == this)
        return;
    if (cell->m_ownerCell) // never listed by two masters
        cell->m_ownerCell->m_slaves.removeAll(cell);
    cell->m_ownerCell = this;
    if (!cell->m_text.isEmpty()) { // a filled master keeps its text untouched
        // The texts are joined in the order of merging: "A" taking in "B" holds "AB", cut to the
        // stored limit, and the slave is left empty.
        SetCellText(m_text + cell->m_text);
        cell->SetCellText(QString());
    }
    m_slaves.append(cell);
    // The list is copied first because RemoveAllSlaves empties it. The slaves of the absorbed cell
    // then hang directly on this one: A taking in B, which holds C and D, lists B, C and D. The
    // joined heights are settled by the next CalcMinHeight of this cell or by LayoutReportLines.
    const QList<TReportCell*> taken = cell->m_slaves;
    cell->RemoveAllSlaves();
    for (TReportCell* slave : taken) {
        m_slaves.append(slave);
        slave->m_ownerCell = this;
    }
}

void TReportCell::RemoveSlave(TReportCell* cell)
{
    if (!cell)
        return;
    // Only the links are cut; unlike RemoveAllSlaves, this does not measure the freed cell again.
    m_slaves.removeAll(cell);
    if (cell->m_ownerCell == this)
        cell->m_ownerCell = nullptr;
}

void TReportCell::RemoveAllSlaves()
{
    const QList<TReportCell*> slaves = std::exchange(m_slaves, {});
    for (TReportCell* slave : slaves) {
        // The link must be cut before measuring, or CalcMinHeight would send the slave back to its
        // old master's LayoutSlaves.
        slave->m_ownerCell = nullptr;
        slave->CalcMinHeight();
    }
}

TReportCell* TReportCell::LowestSlave() const
{
    TReportCell* lowest = nullptr;
    int lowestIndex = 0;
    for (TReportCell* slave : m_slaves) {
        const int index = slave->m_ownerLine ? slave->m_ownerLine->Index : 0;
        if (!lowest || index > lowestIndex) {
            lowest = slave;
            lowestIndex = index;
        }
    }
    return lowest;
}

void TReportCell::CopyLayoutAndLook(const TReportCell& source)
{
    TextMargin = source.TextMargin;
    CellIndex = source.CellIndex;
    m_left = source.m_left;
    m_width = source.m_width;
    RequiredHeight = source.RequiredHeight;
    m_leftLine = source.m_leftLine;
    m_leftWidth = source.m_leftWidth;
    m_topLine = source.m_topLine;
    m_topWidth = source.m_topWidth;
    m_rightLine = source.m_rightLine;
    m_rightWidth = source.m_rightWidth;
    m_bottomLine = source.m_bottomLine;
    m_bottomWidth = source.m_bottomWidth;
    Diagonal = source.Diagonal;
    TextColor = source.TextColor;
    BackColor = source.BackColor;
    HorzAlign = source.HorzAlign;
    VertAlign = source.VertAlign;
    m_logFont = source.m_logFont;
    // The rectangles depend on the line a cell sits in, so the copy starts with empty ones. Text
    // and merge links are left out as well.
    CellRect = TRect();
    TextRect = TRect();
}

void TReportCell::CopyCell(const TReportCell& source, bool insertBeside)
{
    CopyLayoutAndLook(source);
    MinCellHeight = source.MinCellHeight;
    if (TReportCell* master = source.m_ownerCell) {
        if (insertBeside) {
            const qsizetype at = master->m_slaves.indexOf(&source);
            // The copy goes directly before its source in the master's list, or to the end when
            // the source is not listed there. Unlike AddSlave, this leaves texts and heights
            // alone.
            master->m_slaves.insert(at < 0 ? master->m_slaves.size() : at, this);
            m_ownerCell = master;
        } else {
            master->AddSlave(this);
        }
    }
}

void TReportCell::CopyForPage(const TReportCell& source)
{
    // The copy joins no merge and gets neither the source's text nor its MinCellHeight.
    CopyLayoutAndLook(source);
    m_dispFormat = source.m_dispFormat;
    Bitmap = source.Bitmap;
    HasBitmap = source.HasBitmap;
}

void TReportCell::CalcMinHeight()
{
    const int base = BaseHeight();
    // No room is left between the text margins, as with a width of 10 and margins of 5, so nothing
    // can be wrapped and the base height stands.
    if (qint64(m_width) <= 2 * qint64(TextMargin)) {
        RequiredHeight = base;
        return;
    }
    if (TReportCell* master = m_ownerCell) {
        // A slave: its merge is laid out as a whole.
        master->LayoutSlaves();
        return;
    }
    // An empty cell is measured with one sample character, so that it stays one text line high in
    // its own font.
    const QString text = m_text.isEmpty() ? QStringLiteral("汉") : m_text;
    const int width = ClampInt(qint64(m_width) - 2 * qint64(TextMargin));
    qint64 h = LayoutReportText(text, m_logFont, width).Height();
    if (text.size() >= 2 && text.endsWith(QLatin1Char('\n')))
        h += ReportLineHeight(m_logFont); // the empty line after a closing line break
    const qint64 need = (h > 0 ? h : 16) + 2 + m_topWidth + m_bottomWidth;
    if (m_slaves.isEmpty()) {
        RequiredHeight = ClampInt(need);
        return;
    }
    // A master keeps the full need of its text apart in TextHeight and asks its own line for the
    // base height only; the merged lines below contribute the rest.
    TextHeight = ClampInt(need);
    RequiredHeight = base;
    // The line must have its new height before LayoutSlaves counts it as covered.
    if (m_ownerLine)
        m_ownerLine->UpdateLine();
    LayoutSlaves();
}

void TReportCell::LayoutSlaves()
{
    // Once for the whole merge (not once a slave, which made a long merged
    // column load in quadratic time): every slave at its base height, and
    // the lowest one taking what the master's text needs beyond the heights
    // of the merged lines.
    TReportCell* lowest = LowestSlave();
    qint64 total = 0;
    for (TReportCell* slave : std::as_const(m_slaves)) {
        // Takes back the stretch of an earlier layout, which would otherwise count as covered
        // height and never shrink with the text.
        slave->RequiredHeight = slave->BaseHeight();
        if (slave->m_ownerLine)
            slave->m_ownerLine->UpdateLine();
        total += slave->GetLineHeight();
    }
    const qint64 covered = GetLineHeight() + total;
    // With a need of 70, a master line of 20 and two slave lines of 20, 60 is covered and the
    // lowest slave asks for 20 + 10 = 30. Its line grows only at its next UpdateLine.
    if (lowest && qint64(lowest->m_width) > 2 * qint64(lowest->TextMargin) && covered < TextHeight)
        lowest->RequiredHeight = ClampInt(lowest->GetLineHeight() + (TextHeight - covered));
}

void TReportCell::CalcCellRect()
{
    const qint64 top = GetLineTop();
    qint64 height = GetLineHeight();
    // A master's rectangle spans its own line and those of its slaves, so their line heights must
    // be settled before this runs.
    for (const TReportCell* slave : std::as_const(m_slaves))
        height += slave->GetLineHeight();
    CellRect = {m_left, ClampInt(top), ClampInt(qint64(m_left) + m_width), ClampInt(top + height)};
    const bool master = !m_slaves.isEmpty();
    const qint64 need = master ? TextHeight : RequiredHeight;
    // For a top of 100, a height of 40, a need of 20 and border widths of 1, the text runs from
    // 102 to 118. Centring shifts it by 10, to 112 and 128; bottom alignment by 20, to 122 and
    // 138.
    qint64 textTop = qint64(CellRect.Top) + m_topWidth + 1;
    qint64 textBottom = textTop + need - 2 - m_topWidth - m_bottomWidth;
    qint64 shift = 0;
    if (VertAlign == 1)
        shift = qint64(std::trunc((double(height) - double(need)) / 2 + 0.5));
    else if (VertAlign == 2)
        shift = height - need;
    TextRect = {ClampInt(qint64(CellRect.Left) + TextMargin + 1), ClampInt(textTop + shift),
                ClampInt(qint64(CellRect.Right) - TextMargin - (master ? 0 : 1)), ClampInt(textBottom + shift)};
}

// --- TReportLine ----------------------------------------------------------------

TReportLine::~TReportLine()
{
    // The last cell goes first, in step with the end-of-list shortcut in ~TReportCell, and while
    // the line's own members can still be read by the cells.
    while (!Cells.empty())
        Cells.pop_back();
}

void TReportLine::SetLineTop(int y)
{
    m_lineTop = y;
    for (const auto& cell : Cells)
        cell->CalcCellRect();
}

int TReportLine::IndexOfCell(const TReportCell* cell) const
{
    for (size_t i = 0; i < Cells.size(); ++i)
        if (Cells[i].get() == cell)
            return int(i);
    return -1;
}

void TReportLine::CreateLine(int lineLeft, int cellCount, int totalWidth)
{
    if (cellCount <= 0)
        return;
    // Each width is rounded alike, so the sum can miss the total: 200 over three cells gives 67
    // each, 201 together. SetCellWidth may raise narrow cells to 10; UpdateLine later sets the
    // cells end to end.
    const int width = TruncHalfUp(double(totalWidth) / cellCount);
    for (int i = 0; i < cellCount; ++i) {
        auto cell = std::make_unique<TReportCell>();
        cell->SetOwnerLine(this);
        cell->CellIndex = i;
        cell->SetCellLeft(ClampInt(qint64(lineLeft) + qint64(i) * width));
        cell->SetCellWidth(width);
        Cells.push_back(std::move(cell));
    }
}

void TReportLine::CopyLine(const TReportLine& source, bool insertBeside)
{
    // The copy does not take over a dragged height; 20 serves until UpdateLine measures the cells.
    DragHeight = 0;
    MinHeight = 20;
    ReportControl = source.ReportControl;
    for (const auto& from : source.Cells) {
        auto cell = std::make_unique<TReportCell>();
        cell->SetOwnerLine(this);
        cell->CopyCell(*from, insertBeside);
        Cells.push_back(std::move(cell));
    }
}

// A dragged height counts only above what the cells need: 15 dragged against 20 needed gives 20.
int TReportLine::GetLineHeight() const { return std::max(DragHeight, MinHeight); }

void TReportLine::UpdateLine()
{
    // Starts from zero so that the line can also shrink.
    MinHeight = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        TReportCell& cell = *Cells[i];
        MinHeight = std::max(MinHeight, cell.GetRequiredHeight());
        cell.CellIndex = int(i);
        if (i == 0) {
            // Without a control the first cell stays where it is, and the others still follow it
            // edge to edge.
            if (ReportControl)
                cell.SetCellLeft(ReportControl->LeftMargin);
        } else {
            const TReportCell& before = *Cells[i - 1];
            cell.SetCellLeft(ClampInt(qint64(before.CellLeft()) + before.CellWidth()));
        }
    }
}

TRect TReportLine::GetLineRect()
{
    qint64 width = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        // More than a getter: it renumbers the cells, refreshes their rectangles and stores the
        // result in LineRect.
        Cells[i]->CellIndex = int(i);
        Cells[i]->CalcCellRect();
        width += Cells[i]->CellWidth();
    }
    const int left = Cells.empty() ? LineRect.Left : Cells.front()->CellLeft();
    LineRect = {left, m_lineTop, ClampInt(left + width), ClampInt(qint64(m_lineTop) + GetLineHeight())};
    return LineRect;
}

// --- the whole table --------------------------------------------------------------

void LayoutReportLines(const TReportLines& lines, int topMargin,
                       const std::function<void(TReportLine& line, const TRect& oldRect)>& changed)
{
    // Every merge starts from the base heights, so that the layout depends
    // on the template alone and not on the heights an earlier layout gave
    // neighbouring merges; the lines are numbered first, since the lowest
    // slave of a merge is the one furthest down.
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->Index = int(i);
        for (const auto& cell : lines[i]->Cells) {
            if (cell->SlaveCount() == 0)
                continue;
            cell->RequiredHeight = cell->BaseHeight();
            for (TReportCell* slave : cell->SlaveCells())
                slave->RequiredHeight = slave->BaseHeight();
        }
    }
    // Merges are settled from the top down, so height an earlier merge added to a line counts as
    // covered for a later one.
    for (const auto& line : lines)
        for (const auto& cell : line->Cells)
            if (cell->SlaveCount() > 0)
                cell->CalcMinHeight();
    // Needed again for every line, because LayoutSlaves raises the lowest slave after its line was
    // last updated.
    for (const auto& line : lines)
        line->UpdateLine();
    qint64 top = topMargin;
    for (size_t i = 0; i < lines.size(); ++i) {
        TReportLine& line = *lines[i];
        line.Index = int(i);
        if (i > 0)
            top += lines[i - 1]->GetLineHeight();
        line.SetLineTop(ClampInt(top));
        // Goes on from the top as stored, so a clamped value carries over to the lines below.
        top = line.LineTop();
        const TRect old = line.LineRect;
        // GetLineRect stands first in the condition because it must run even without a callback:
        // it is what updates LineRect. The old rectangle is copied before that.
        if (line.GetLineRect() != old && changed)
            changed(line, old);
    }
}
