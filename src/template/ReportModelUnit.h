#pragma once
// The cells and lines of a report template. The same objects hold a
// template wherever it is used: in TReportControl (designer, preview, page
// set-up) and, without a control, in the report run-time that fills it.
//
// Invariants kept by every operation:
// 1. A line's cells are contiguous from the control's left margin; a cell's
//    CellIndex is its position in the line.
// 2. Lines are stacked without gaps from the top margin; a line's Index is
//    its position.
// 3. A cell needs max(RequiredHeight, MinCellHeight) in its line; a line's
//    MinHeight is the largest need of its cells, its height
//    max(DragHeight, MinHeight).
// 4. Cells merged across lines: the top cell is the master, the covered
//    cells below stay in their lines as its slaves (OwnerCell set, listed in
//    the master's SlaveCells), unpainted and with empty text; no cell is
//    master and slave at once.
// 5. Only masters are hit and selected.
// 6. A freed cell is never referred to: its destructor takes it out of its
//    merge and out of the control's selection, editor and current cell.
#include "ReportBitmapUnit.h"
#include "ReportGeometryUnit.h"
#include "ReportLogFontUnit.h"

#include "QZColorUnit.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TReportControl;
class TReportLine;
class TTemplateReader;

// Texts and display formats hold at most this many GBK bytes.
inline constexpr int kMaxCellTextBytes = 3000;

class TReportCell {
public:
    TReportCell();
    ~TReportCell();
    TReportCell(const TReportCell&) = delete;
    TReportCell& operator=(const TReportCell&) = delete;

    int TextMargin = 5; // from the left and from the right edge

    TReportLine* OwnerLine() const { return m_ownerLine; }
    // Ignores none.
    void SetOwnerLine(TReportLine* line);
    // The master whose merge covers this cell, or none.
    TReportCell* OwnerCell() const { return m_ownerCell; }
    void SetOwnerCell(TReportCell* cell) { m_ownerCell = cell; }
    // The cells of the lines below that this master covers (not owned).
    const QList<TReportCell*>& SlaveCells() const { return m_slaves; }
    int SlaveCount() const { return int(m_slaves.size()); }

    int CellIndex = -1;
    int CellLeft() const { return m_left; }
    // Recomputes the rectangles only.
    void SetCellLeft(int x);
    int CellWidth() const { return m_width; }
    // Stores at least 10, then lays the cell out again.
    void SetCellWidth(int width);

    TRect CellRect; // painted extent (all lines of a merge)
    TRect TextRect; // where the text is drawn
    int MinCellHeight = 0;
    int RequiredHeight = 0; // what the cell needs in its own line
    int TextHeight = 0;     // what a master's text needs across its lines

    // Borders; each setter stores and lays the cell out again.
    bool LeftLine() const { return m_leftLine; }
    void SetLeftLine(bool on);
    int LeftLineWidth() const { return m_leftWidth; }
    void SetLeftLineWidth(int width);
    bool TopLine() const { return m_topLine; }
    void SetTopLine(bool on);
    int TopLineWidth() const { return m_topWidth; }
    void SetTopLineWidth(int width);
    bool RightLine() const { return m_rightLine; }
    void SetRightLine(bool on);
    int RightLineWidth() const { return m_rightWidth; }
    void SetRightLineWidth(int width);
    bool BottomLine() const { return m_bottomLine; }
    void SetBottomLine(bool on);
    int BottomLineWidth() const { return m_bottomWidth; }
    void SetBottomLineWidth(int width);

    int Diagonal = 0; // bits, see PaintReportCell
    TColor TextColor = 0x000000;
    TColor BackColor = 0xFFFFFF; // white is not filled
    int HorzAlign = 0;           // 0 left, 1 centred, 2 right
    int VertAlign = 1;           // 0 top, 1 centred, 2 bottom

    // Literal text, or at run time a data reference or function.
    const QString& CellText() const { return m_text; }
    // Keeps at most 3000 GBK bytes (cut at a character) and recomputes the
    // required height, not the rectangles.
    void SetCellText(const QString& text);
    // The text of a cell of a filled page, kept in GB 18030 terms (see
    // TStreamText) so that no value loses a character; always recomputes
    // the required height.
    void SetPageText(const QString& text);
    // Applied at run time, e.g. "0.00" or "大写金额"; at most 3000 GBK bytes.
    const QString& DispFormat() const { return m_dispFormat; }
    void SetDispFormat(const QString& format);

    TCellBitmap Bitmap;
    bool HasBitmap = false; // the picture is present and painted

    const TLogFont& LogFont() const { return m_logFont; }
    // Recomputes the required height.
    void SetLogFont(const TLogFont& font);

    // Of the owner line; 0 without one.
    int GetLineTop() const;
    int GetLineHeight() const;
    // max(RequiredHeight, MinCellHeight); 0 without a line.
    int GetRequiredHeight() const;
    // The height of the cell without text: the two horizontal borders' widths
    // (whether shown or not) and 18.
    int BaseHeight() const;

    // Makes the cell a slave of this one: its text is appended to this
    // cell's text and emptied, and its own slaves come over in their order.
    // Nothing for none, for this cell, or for a slave of this cell already.
    void AddSlave(TReportCell* cell);
    void RemoveSlave(TReportCell* cell);
    // The slaves become ordinary cells, each with its own required height.
    void RemoveAllSlaves();
    // The slave in the line furthest down (the first of one line), or none.
    TReportCell* LowestSlave() const;

    // Copies the layout and look, not text, format or picture; the
    // rectangles start empty. The copy of a slave joins its master: just
    // before it in the master's list when insertBeside, else at the end.
    void CopyCell(const TReportCell& source, bool insertBeside);
    // What a cell of a filled page takes of its template cell, without laying
    // it out: margin, index, position, width, required height, borders,
    // diagonals, colours, alignment, display format, picture and font. Not
    // the text, the least height or the merge; the rectangles start empty.
    void CopyForPage(const TReportCell& source);

    // RequiredHeight (and a master's TextHeight) from the text and font.
    void CalcMinHeight();
    // CellRect and TextRect from the line geometry.
    void CalcCellRect();

private:
    void LayoutSlaves();
    friend class TTemplateReader;
    void Relayout();
    void CopyLayoutAndLook(const TReportCell& source);
    template <class T>
    void StoreAndRelayout(T& member, T value);

    TReportLine* m_ownerLine = nullptr;
    TReportCell* m_ownerCell = nullptr;
    QList<TReportCell*> m_slaves;
    int m_left = 0;
    int m_width = 0;
    bool m_leftLine = true;
    int m_leftWidth = 1;
    bool m_topLine = true;
    int m_topWidth = 1;
    bool m_rightLine = true;
    int m_rightWidth = 1;
    bool m_bottomLine = true;
    int m_bottomWidth = 1;
    QString m_text;
    QString m_dispFormat;
    TLogFont m_logFont;
};

class TReportLine {
public:
    TReportLine() = default;
    ~TReportLine();
    TReportLine(const TReportLine&) = delete;
    TReportLine& operator=(const TReportLine&) = delete;

    // The control the line belongs to; none for the run-time's lines.
    TReportControl* ReportControl = nullptr;
    // Left to right; owned.
    std::vector<std::unique_ptr<TReportCell>> Cells;
    int Index = 0;
    int MinHeight = 0;
    int DragHeight = 0; // set by dragging the lower border
    int LineTop() const { return m_lineTop; }
    // Stores the top and recomputes the rectangles of every cell.
    void SetLineTop(int y);
    TRect LineRect;

    int CellCount() const { return int(Cells.size()); }
    TReportCell* Cell(int i) const { return Cells[size_t(i)].get(); }
    // The position of the cell in the line, -1 when not in it.
    int IndexOfCell(const TReportCell* cell) const;

    // Appends cellCount cells of the rounded share of totalWidth, from x
    // lineLeft on.
    void CreateLine(int lineLeft, int cellCount, int totalWidth);
    // Appends a copy of every cell of the source (CopyCell), with no dragged
    // height and a minimum height of 20.
    void CopyLine(const TReportLine& source, bool insertBeside);
    // max(DragHeight, MinHeight)
    int GetLineHeight() const;
    // MinHeight from the cells' needs; CellIndex and CellLeft of every cell.
    void UpdateLine();
    // Renumbers the cells, lays out their rectangles, sets and returns LineRect.
    TRect GetLineRect();

private:
    friend class TTemplateReader;
    int m_lineTop = 0;
};

using TReportLines = std::vector<std::unique_ptr<TReportLine>>;

// The whole table laid out from topMargin down: the heights of every merge,
// every line's height and cells, and the lines stacked with their
// rectangles. `changed` hears of every line whose rectangle moved or grew.
void LayoutReportLines(const TReportLines& lines, int topMargin,
                       const std::function<void(TReportLine& line, const TRect& oldRect)>& changed = {});

// A working record of the merge command: the span of the selected cells of
// one line (a left of 65535 means the line has none).
struct TMyRect {
    int Left = 65535;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
