#pragma once
// TReportControl: the page of one report template as a widget. The template
// designer edits it, the print preview shows filled pages in it (in preview
// mode) and the page set-up dialogs change its margins and paper. It owns
// the lines of the table (ReportModelUnit), lays them out, reads and writes
// them as the template stream (ReportStreamUnit) and paints the page at any
// zoom: all drawing is in page pixels, which the zoom only scales.
//
// Mouse editing and the table commands of the designer build on the
// selection list and the layout here.
#include "ReportModelUnit.h"
#include "ReportStreamUnit.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QIODevice;
class QPainter;
class QPrinter;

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
    // Closes the in-place editor (its text has been taken on every change).
    void FreeEdit();

    // Called by every cell when it is freed: no selection, editor or current
    // cell keeps referring to it.
    void ForgetCell(const TReportCell* cell);

    // --- painting ---------------------------------------------------------------
    virtual void PaintCell(TReportCell& cell, QPainter& painter, bool previewMode);
    // The page pixels a window rectangle shows (the repaint area).
    TRect PageRectOf(const QRect& windowRect) const;
    // The window rectangle that shows a page rectangle.
    QRect WindowRectOf(const TRect& pageRect) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyWindowSize();
    void FreeLines();
    void InvalidatePage(const TRect& pageRect);
};

// The printer templates print on, for the page set-up and the printing run
// to set its paper. Raises EPrinterError "打印机参数读取错误" when there is
// none.
QPrinter& SetPrinterPaper();
