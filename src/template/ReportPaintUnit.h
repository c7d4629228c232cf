#pragma once
// Drawing one template cell in page pixels, on screen and on paper: the
// background, the borders, the diagonals and the text. The painter's
// transformation maps page pixels to the device.
//
// Diagonal bits: 0x001 top-left to bottom-right, 0x002 top-left to the
// middle of the right edge, 0x004 top-left to the middle of the bottom edge;
// 0x100 top-right to bottom-left, 0x200 top-right to the middle of the left
// edge, 0x400 top-right to the middle of the bottom edge.
#include "ReportModelUnit.h"

class QPainter;
class QPen;

inline constexpr TColor kGuideColor = 0xC0C0C0;
inline constexpr TColor kMarginMarkColor = 0x808080;

// A solid pen `width` page pixels wide, at least one device pixel.
QPen ReportPen(const QPainter& painter, TColor color, int width);

// Nothing for a slave. In design mode the edges of a cell whose border is
// off show as light grey guides (the left edge only for the first cell of a
// line, the top edge only in the first line); in preview mode, as on paper,
// only the borders that are on are drawn.
void PaintReportCell(QPainter& painter, const TReportCell& cell, bool previewMode);
