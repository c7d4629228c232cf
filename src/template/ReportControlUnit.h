#pragma once
// TReportControl: the page of one report template as a widget. The template
// designer edits it, the print preview shows filled pages in it (in preview
// mode) and the page set-up dialogs change its margins and paper. It owns
// the lines of the table (ReportModelUnit), lays them out, reads and writes
// them as the template stream (ReportStreamUnit) and paints the page at any
// zoom: all drawing is in page pixels, which the zoom only scales.
//
// The designer edits the page with the mouse (ReportEditUnit.cpp: the
// selection, border drags, the in-place editor) and with the table commands
// (ReportCommandsUnit.cpp), which also hold the column widths a preview
// records.
#include "ReportModelUnit.h"
#include "ReportStreamUnit.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QIODevice;
class QPainter;
class QPrinter;
class TReportCellEditor;

class TReportControl : public QWidget, public TTemplatePage {
    Q_OBJECT
public:
    explicit TReportControl(QWidget* parent = nullptr);
    ~TReportControl() override;

    // While set, column widths edited in a preview are not recorded.
    bool DesignerEdit = false;
    // Set on the preview's page: cells as printed, no selection shown.
    bool PreviewMode = false;
    TReportLines LineList; // top to bottom; owned
    // In the order added; not owned. Only masters and plain cells.
    QList<TReportCell*> SelectedCells;
    TReportCell* EditCell = nullptr; // the cell in the in-place editor
    // The page, margins and paper are the TTemplatePage fields.
    TLogFont LastCellFont; // of the cell selected last; presets the font dialog
    QPoint DragPoint;
    QPointer<QWidget> EditWindow; // the in-place editor
    // The page size once known; while 0 the printer gives it.
    int StoredPageWidth = 0;
    int StoredPageHeight = 0;
    std::vector<std::array<int, 40>> PreviewWidths; // widths recorded in a preview
    int PreviewEditLines = 0;
    bool PreviewEditEnabled = false;
    TReportCell* LastSelectedCell = nullptr;
    TReportCell* CurrentCell = nullptr;

    // --- page and margins -----------------------------------------------------------
    // The page from the stored size, the printer, or 758 × 1037; the window
    // at the zoom.
    void CalcPageSize();
    void SetZoom(int zoom);
    void SetPageSize(int width, int height);
    // The margins in millimetres: left, top, right, bottom.
    TRect GetMargin() const;
    // Millimetres; 3.6095238 page pixels each across, 3.49158249158 down
    // (halves to even). Nothing when margins and pixels already agree.
    void SetMargin(int left, int top, int right, int bottom);

    // --- layout ---------------------------------------------------------------------
    // The whole table; repaints only the lines whose rectangles changed.
    void UpdateLines();

    // --- pictures ---------------------------------------------------------------
    // Any picture the platform reads (bmp, jpg, ico, ...), kept as a 24-bit
    // BMP. Raises EFileError naming a file it cannot read.
    void LoadBitmap(TReportCell* cell, const QString& fileName);
    TCellBitmap& GetCellBitmap(TReportCell* cell) { return cell->Bitmap; }
    // Without repainting.
    void ClearBitmap(TReportCell* cell);

    // --- the template stream ----------------------------------------------------
    // Templates are read and written in GBK; the filled pages of a preview
    // in GB 18030 (see TStreamText).
    // Writes the template at `position` with a zoom of 100 (the window keeps
    // its size). False when the device refused a write.
    bool SaveToStream(QIODevice& stream, qint64 position, TStreamText text = TStreamText::Gbk);
    // Reads a template at `position` in place of the current one. A stream
    // the reader refuses shows "格式不正确" and leaves everything as it was;
    // the result tells which.
    bool LoadFromStream(QIODevice& stream, qint64 position, TStreamText text = TStreamText::Gbk);
    // Through a temporary file that replaces the file only once complete, so
    // a failed save never destroys a template file. Raises EFileError.
    void SaveToFile(const QString& fileName);
    // Raises EFileError naming a file it cannot open.
    bool LoadFromFile(const QString& fileName);

    // --- selection --------------------------------------------------------------
    bool IsCellSelected(const TReportCell* cell) const;
    // False for none or a cell already selected; the cell becomes the last
    // selected and current cell and lends its font to LastCellFont.
    bool AddSelectedCell(TReportCell* cell);
    bool RemoveSelectedCell(TReportCell* cell);
    void ClearSelection();
    // The cell under a point of the page (page pixels), or none; a slave
    // answers for its master. Of two lines that meet at the point the lower
    // one decides.
    TReportCell* CellFromPoint(const QPoint& point) const;
    // Closes the in-place editor (its text has been taken on every change).
    void FreeEdit();
    // The in-place editor, while it is open.
    TReportCellEditor* Editor() const;

    // Called by every cell when it is freed: no selection, editor or current
    // cell keeps referring to it.
    void ForgetCell(const TReportCell* cell);

    // --- table commands -------------------------------------------------------
    // Each works on the selection, keeps the table's invariants and lays the
    // table out again; a command whose precondition fails does nothing.
    // On an empty table: lineCount lines of cellCount equal cells across the
    // printable width. On a table with lines only the warning
    // "关闭正在编辑的报表后，才能建立新表格。" ("警告").
    void NewTable(int cellCount, int lineCount);
    // With fewer than 2 cells selected: a copy of the last line below it
    // (cells under a merge join the same master). Nothing on an empty table.
    void AddLine();
    // A copy of the first selected cell's line, before that line.
    void InsertLine();
    // Every line holding a selected cell; slaves of a deleted master become
    // ordinary cells.
    void DeleteLine();
    // Exactly one cell selected: a copy of its line's last cell at the end of
    // the line.
    void AddCell();
    // Exactly one cell selected: a copy of it just before it.
    void InsertCell();
    // The selected cells with their slaves; lines left empty go too.
    void DeleteCell();
    // At least two cells whose lines span the same columns: one cell per line
    // takes the widths of the others of its line, and the top one masters the
    // lines below, holding their texts after its own. Any other shape
    // changes nothing.
    void CombineCells();
    // Exactly one selected cell that masters others: the merge is undone
    // (the joined text stays in it).
    void SplitCell();
    // Exactly one cell selected: cut into `count` columns (at most one per 12
    // pixels), the remainder in the second one, each merged over the same
    // lines. Fewer than one part: nothing.
    void VSplitCell(int count);
    // No lines, no selection, no editor.
    void ClearTable();
    // Setters of every selected cell. Text and format neither repaint nor lay
    // out (the designer does that after them).
    void SetSelectedCellText(const QString& text);
    void SetSelectedCellDispFormat(const QString& format);
    void SetSelectedCellFont(TColor textColor);
    void SetSelectedCellColor(TColor textColor, TColor backColor);
    void SetSelectedCellLogFont(const TLogFont& font);
    void SetSelectedCellAlign(int horzAlign, int vertAlign);
    void SetSelectedCellDiagonal(int diagonal);
    void SetSelectedCellBorder(bool leftLine, bool topLine, bool rightLine, bool bottomLine, int leftLineWidth,
                               int topLineWidth, int rightLineWidth, int bottomLineWidth);

    // --- column widths edited in a preview ----------------------------------------
    // Rows 0..dataLine of PreviewWidths from the heading lines and the first
    // data row, then the closing lines from TailLineIndex on; row 39, column
    // 0 holds the index of the last row recorded. Lines past the 39th and
    // cells past the 40th are not recorded.
    void RecordPreviewWidths(int dataLine);
    // Loads the stored page, gives it the recorded widths (all its lines when
    // its last index is the recorded count, else its first PreviewEditLines)
    // and writes it back. False when the reader refused the stored page (it
    // is then left as it was) or the stream took no write; a file that
    // cannot be opened or saved raises EFileError.
    bool ApplyPreviewWidthsToFile(const QString& fileName);
    bool ApplyPreviewWidthsToStream(QIODevice& stream, TStreamText text = TStreamText::Gbk);
    // What a preview calls after ColumnDragged: when PreviewEditEnabled is set,
    // DesignerEdit is off and the page has heading lines (dataLine, the index
    // of the template's data line, is not 0), records the widths and writes
    // them into the stored copy of the page shown (opened for reading and
    // writing; the run-time keeps its pages in GB 18030). True when it did.
    bool KeepPreviewWidths(int dataLine, QIODevice& storedPage, TStreamText text = TStreamText::Gbk);
    bool KeepPreviewWidths(int dataLine, const QString& storedPageFile);

    // --- painting ---------------------------------------------------------------
    virtual void PaintCell(TReportCell& cell, QPainter& painter, bool previewMode);
    // The page pixels a window rectangle shows (the repaint area).
    TRect PageRectOf(const QRect& windowRect) const;
    // The window rectangle that shows a page rectangle.
    QRect WindowRectOf(const TRect& pageRect) const;

signals:
    // A column border was dragged to a new place (not a line border, not a
    // selection).
    void ColumnDragged();
    // The user changed the template with the mouse or the in-place editor
    // (a text typed, a line border dragged; a column drag says ColumnDragged).
    void Edited();
    // The context menu was asked for at a global position; the cell under it
    // is selected by then. The control shows no menu itself.
    void CellMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A drag of the left button, from press to release.
    struct TDrag {
        enum TMode { Selection, Line, Column } Mode = Selection;
        TReportCell* Cell = nullptr;      // under the press (border drags)
        QList<TReportCell*> Moving;       // column mode: the cells whose right edge moves
        int Min = 0;                      // bounds of the guide line
        int Max = 0;
        bool Moved = false;
    };

    void ApplyWindowSize();
    void FreeLines();
    void InvalidatePage(const TRect& pageRect);
    QPoint PagePoint(const QPoint& windowPoint) const;
    // Mouse editing (ReportEditUnit.cpp).
    void StartSelectionDrag(const QPoint& point, TReportCell* cell, bool extend);
    void ExtendSelectionBand(const QPoint& point, bool extend);
    void StartBorderDrag(const QPoint& point, TReportCell* cell);
    void MoveGuide(const QPoint& point);
    void FinishBorderDrag();
    void ApplyColumnDrag(QList<TReportCell*> moving);
    void InvalidateGuide();
    void OpenEditor(TReportCell* cell);
    void PlaceEditor();
    void EditorTextChanged();
    void TakeEditorText();
    // Table commands (ReportCommandsUnit.cpp).
    TReportLine& AppendLineCopy();
    std::unique_ptr<TReportLine> NewLine();
    void ApplyPreviewWidths();
    // Lays out cells whose merge changed: their heights were a merge's.
    void Remeasure(const QList<TReportCell*>& cells);

    std::optional<TDrag> m_drag;
};

// The printer templates print on, for the page set-up and the printing run
// to set its paper. Raises EPrinterError "打印机参数读取错误" when there is
// none.
QPrinter& SetPrinterPaper();
