/*
 * Paints one laid-out cell in layers: background, edges, diagonals, then text, so that a later
 * layer lies over an earlier one. The strokes take their pens from ReportPen, which reads the
 * painter's transformation at that moment, so the caller must set window and viewport first.
 * CellRect and TextRect are used as they stand; nothing here lays the cell out.
 */
#include "ReportPaintUnit.h"

#include "ReportTextUnit.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
// A damaged template may ask for borders of any width; no stroke needs to
// be wider than this.
constexpr int kMaxPenWidth = 1000;

// The sum is made in double because two large coordinates could overflow an int.
int Mid(int a, int b) { return TruncHalfUp((double(a) + double(b)) / 2); }
} // namespace

QPen ReportPen(const QPainter& painter, TColor color, int width)
{
    const QTransform t = painter.combinedTransform();
    // The root of the determinant is the mean scale of both axes, and a rotation leaves it
    // unchanged. At a scale of 0.5 a width of 1 gives 0.5 and becomes a one-pixel cosmetic pen,
    // while a width of 3 gives 1.5 and stays 3 page pixels.
    const double scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    width = std::clamp(width, 0, kMaxPenWidth);
    QPen pen(ColorOf(color));
    pen.setStyle(Qt::SolidLine);
    // below one device pixel the stroke stays one pixel wide, as on paper
    pen.setWidth(width * scale < 1 ? 0 : width);
    pen.setCosmetic(width * scale < 1);
    return pen;
}

void PaintReportCell(QPainter& painter, const TReportCell& cell, bool previewMode)
{
    if (cell.OwnerCell())
        return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const TRect& r = cell.CellRect;
    // Both corners belong to the QRect, so a cell from 10 to 30 is filled from row 11 to row 29.
    // The qint64 steps keep extreme coordinates from overflowing.
    if (cell.BackColor != 0xFFFFFF)
        painter.fillRect(QRect(QPoint(r.Left, ClampInt(qint64(r.Top) + 1)), QPoint(r.Right, ClampInt(qint64(r.Bottom) - 1))),
                         ColorOf(cell.BackColor));

    const QPen guide = ReportPen(painter, kGuideColor, 1);
    const bool firstCell = cell.CellIndex == 0;
    const bool firstLine = cell.OwnerLine() && cell.OwnerLine()->Index == 0;
    auto edge = [&](bool on, int width, bool guideInDesign, QPoint from, QPoint to) {
        if (on)
            painter.setPen(ReportPen(painter, clBlack, width));
        else if (!previewMode && guideInDesign)
            painter.setPen(guide);
        else
            return;
        painter.drawLine(from, to);
    };
    edge(cell.LeftLine(), cell.LeftLineWidth(), firstCell, {r.Left, r.Top}, {r.Left, r.Bottom});
    edge(cell.TopLine(), cell.TopLineWidth(), firstLine, {r.Left, r.Top}, {r.Right, r.Top});
    edge(cell.RightLine(), cell.RightLineWidth(), true, {r.Right, r.Top}, {r.Right, r.Bottom});
    edge(cell.BottomLine(), cell.BottomLineWidth(), true, {r.Left, r.Bottom}, {r.Right, r.Bottom});

    if (cell.Diagonal != 0) {
        painter.setPen(ReportPen(painter, clBlack, 1));
        const int left = ClampInt(qint64(r.Left) + 1), right = ClampInt(qint64(r.Right) - 1);
        // The strokes end one pixel inside the borders. Bits combine: 0x101 draws both full
        // diagonals, a cross.
        const int top = ClampInt(qint64(r.Top) + 1), bottom = ClampInt(qint64(r.Bottom) - 1);
        const int midX = Mid(r.Left, r.Right), midY = Mid(r.Top, r.Bottom);
        const struct {
            int bit;
            QPoint from, to;
        } strokes[] = {
            {0x001, {left, top}, {right, bottom}},  {0x002, {left, top}, {right, midY}},
            {0x004, {left, top}, {midX, bottom}},   {0x100, {right, top}, {left, bottom}},
            {0x200, {right, top}, {left, midY}},    {0x400, {right, top}, {midX, bottom}},
        };
        for (const auto& s : strokes)
            if (cell.Diagonal & s.bit)
                painter.drawLine(s.from, s.to);
    }

    if (!cell.CellText().isEmpty()) {
        // The margin counts on both sides: a cell 100 wide with a margin of 5 leaves 90 for the
        // text.
        const int width = ClampInt(qint64(cell.CellWidth()) - 2 * qint64(cell.TextMargin));
        DrawReportText(painter, LayoutReportText(cell.CellText(), cell.LogFont(), width), cell.LogFont(),
                       cell.TextRect, cell.HorzAlign, ColorOf(cell.TextColor));
    }
    painter.restore();
}
