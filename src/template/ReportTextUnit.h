#pragma once
// The one routine by which a cell's text is measured and drawn, on screen
// and on paper alike: the text is broken into lines at its line breaks, at
// word boundaries and between CJK characters (a word wider than the cell is
// broken between characters; a TAB counts as a blank), and every line is
// |height| page pixels high (16 for a height of 0). The breaks are found once, at the page's own
// scale, so a template prints with the lines it shows. A text is as wide as
// its characters' advances together (no kerning between them).
//
// The font is drawn by its stored face name; which installed family stands
// in for a Windows face such as "宋体" is the program's font table's choice.
#include "ReportGeometryUnit.h"
#include "ReportLogFontUnit.h"

#include <QFont>
#include <QList>
#include <QStringList>

class QPainter;
class QColor;

// The font of a record, at the given pixel size.
QFont ReportFont(const TLogFont& font, int pixelSize);
// The height of one line of text in page pixels.
int ReportLineHeight(const TLogFont& font);

struct TReportTextLayout {
    QStringList Lines;
    QList<qreal> Widths; // page pixels, per line
    int LineHeight = 0;
    qint64 Height() const { return qint64(Lines.size()) * LineHeight; }
};

// The lines of the text within `width` page pixels. A line break that ends
// the text starts no further line.
TReportTextLayout LayoutReportText(const QString& text, const TLogFont& font, int width);
// Draws the lines from the top of `rect`, each aligned within it: 0 left,
// 1 centred, 2 right (any other value left).
void DrawReportText(QPainter& painter, const TReportTextLayout& layout, const TLogFont& font, const TRect& rect,
                    int horzAlign, const QColor& color);
