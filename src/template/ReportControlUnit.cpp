/*
 * Holds a report table as a widget: it sizes the page, lays out and paints the lines, keeps the
 * selection, and loads and saves the template. LineList owns the lines and through them the cells;
 * the selection, the editor, the drag and the current cell are plain references into it and must
 * be dropped before the lines are freed. Geometry is kept in page units, and Zoom enters only when
 * converting to or from window pixels. Changes go through UpdateLines, which invalidates what
 * moved, and paintEvent later redraws the area asked for.
 */
#include "ReportControlUnit.h"

#include "QZFileError.h"
#include "QZMsgUnit.h"
#include "QZPrinters.h"
#include "ReportPaintUnit.h"

#include <QFile>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {
const QString kFormatError = QStringLiteral("格式不正确");
constexpr int kMarginMarkLength = 25;
constexpr int kPictureInset = 3; // device pixels

// A page size of 800 at zoom 50 gives 400 pixels. The result is held between 0 and the largest
// size Qt accepts for a widget.
int WindowSize(int pageSize, int zoom)
{
    return std::clamp(TruncHalfUp(double(pageSize) * zoom / 100), 0, QWIDGETSIZE_MAX);
}
} // namespace

TReportControl::TReportControl(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent has to fill its whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cursor follows the borders under the mouse.
    setMouseTracking(true);
    // The new template's margins at the screen resolution (25 mm to the inch
    // as the designer always reckoned it), the horizontal one for all four.
    LeftMargin = ScreenMMToPixels(LeftMarginMM);
    RightMargin = ScreenMMToPixels(RightMarginMM);
    TopMargin = ScreenMMToPixels(TopMarginMM);
    BottomMargin = ScreenMMToPixels(BottomMarginMM);
    CalcPageSize();
}

TReportControl::~TReportControl()
{
    SelectedCells.clear();
    EditCell = LastSelectedCell = CurrentCell = nullptr;
    m_drag.reset();
    FreeLines();
}

void TReportControl::FreeLines()
{
    // Lines go from the last upwards, so slaves, which CombineCells puts below their master, are
    // freed before it.
    while (!LineList.empty())
        LineList.pop_back();
}

// --- page and margins ---------------------------------------------------------------

void TReportControl::CalcPageSize()
{
    // A stored width of 0 means the size is not yet known, and it is taken from the printer or the
    // fixed defaults. A known size is kept when there is a printer and put back from the stored
    // copy when there is none.
    const bool printer = PrinterInstalled();
    if (!printer && StoredPageWidth != 0) {
        PageWidth = StoredPageWidth;
        PageHeight = StoredPageHeight;
    }
    if (StoredPageWidth == 0) {
        QPrinter* current = printer ? PrinterService().CurrentPrinter() : nullptr;
        if (current) {
            const QRect page = current->pageLayout().paintRectPixels(current->resolution());
            const double dpi = current->resolution();
            // The printable area is converted from printer dots to screen units: 4800 dots at 600
            // dpi are 8 inches, so 8 times kScreenDpi.
            PageWidth = TruncHalfUp(page.width() / dpi * kScreenDpi);
            PageHeight = TruncHalfUp(page.height() / dpi * kScreenDpi);
        } else {
            PageWidth = kNoPrinterPageWidth;
            PageHeight = kNoPrinterPageHeight;
        }
    }
    // From here on the size counts as known, so a later call, such as the one from SetZoom, does
    // not ask the printer again.
    StoredPageWidth = PageWidth;
    StoredPageHeight = PageHeight;
    ApplyWindowSize();
}

void TReportControl::ApplyWindowSize() { setFixedSize(WindowSize(PageWidth, Zoom), WindowSize(PageHeight, Zoom)); }

void TReportControl::SetZoom(int zoom)
{
    Zoom = zoom;
    CalcPageSize();
    PlaceEditor();
    update();
}

void TReportControl::SetPageSize(int width, int height)
{
    // The stored copy is set as well; otherwise CalcPageSize without a printer would bring the old
    // size back.
    PageWidth = StoredPageWidth = width;
    PageHeight = StoredPageHeight = height;
    ApplyWindowSize();
}

// The margins in millimetres, not the pixel margins that layout and painting use.
TRect TReportControl::GetMargin() const { return {LeftMarginMM, TopMarginMM, RightMarginMM, BottomMarginMM}; }

void TReportControl::SetMargin(int left, int top, int right, int bottom)
{
    // A new template's pixel margins come from the screen rule, not from
    // these factors: the same millimetres still convert them.
    if (left == LeftMarginMM && top == TopMarginMM && right == RightMarginMM && bottom == BottomMarginMM &&
        LeftMargin == MMToPageX(left) && TopMargin == MMToPageY(top) && RightMargin == MMToPageX(right) &&
        BottomMargin == MMToPageY(bottom))
        return;
    LeftMarginMM = left;
    TopMarginMM = top;
    RightMarginMM = right;
    BottomMarginMM = bottom;
    LeftMargin = MMToPageX(left);
    TopMargin = MMToPageY(top);
    RightMargin = MMToPageX(right);
    BottomMargin = MMToPageY(bottom);
    UpdateLines();
    update();
}

// --- layout ---------------------------------------------------------------------------

void TReportControl::UpdateLines()
{
    // The lower edge of the window in page units: 600 pixels at zoom 50 reach down to 1200.
    const double clientBottom = Zoom > 0 ? double(height()) * 100 / Zoom : 0;
    LayoutReportLines(LineList, TopMargin, [&](TReportLine& line, const TRect& old) {
        const TRect& now = line.LineRect;
        // A line that only grew or shrank below the visible page needs no paint.
        if (old.Left == now.Left && old.Top == now.Top && old.Right == now.Right && now.Top > clientBottom)
            return;
        // A slave's area is painted by its master, so when the slave's line moves or grows the
        // master has to be repainted too.
        for (const auto& cell : line.Cells)
            if (cell->OwnerCell())
                InvalidatePage(cell->OwnerCell()->CellRect);
        // Both places are repainted: the old one to wipe what stood there, the new one to show the
        // line.
        InvalidatePage(old.Widened());
        InvalidatePage(now.Widened());
    });
}

// --- pictures -------------------------------------------------------------------------

void TReportControl::LoadBitmap(TReportCell* cell, const QString& fileName)
{
    QImageReader reader(fileName);
    const QImage image = reader.read();
    // Checked before the cell is touched, so a file that cannot be read leaves the cell's earlier
    // picture in place.
    if (image.isNull())
        throw EFileError::CannotOpen(fileName);
    cell->Bitmap.Assign(image);
    cell->HasBitmap = true;
    update();
}

void TReportControl::ClearBitmap(TReportCell* cell)
{
    cell->Bitmap.Clear();
    cell->HasBitmap = false;
}

// --- the template stream --------------------------------------------------------------

bool TReportControl::SaveToStream(QIODevice& stream, qint64 position, TStreamText text)
{
    Zoom = 100;
    return WriteTemplate(stream, position, *this, LineList, text);
}

bool TReportControl::LoadFromStream(QIODevice& stream, qint64 position, TStreamText text)
{
    // The stream is read into a separate template first, so refused data leaves the present table,
    // selection and page as they were.
    std::optional<TTemplate> t = ReadTemplate(stream, position, this, text);
    if (!t) {
        ShowPlainMsg(kFormatError);
        return false;
    }
    // ClearSelection reads the rectangle of each selected cell, so it has to run while the old
    // lines still exist.
    ClearSelection();
    m_drag.reset();
    FreeEdit();
    FreeLines();
    // Only the page part of the control is replaced; the lines follow separately below.
    static_cast<TTemplatePage&>(*this) = t->Page;
    Zoom = 100;
    StoredPageWidth = PageWidth;
    StoredPageHeight = PageHeight;
    ApplyWindowSize();
    LineList = std::move(t->Lines);
    // Runs after the window has its new size, because UpdateLines uses the height to decide what
    // needs painting.
    UpdateLines();
    update();
    return true;
}

void TReportControl::SaveToFile(const QString& fileName)
{
    // QSaveFile writes beside the target and replaces it only on commit, so a failed save leaves
    // the earlier file whole.
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a full disk) is seen here: a
    // buffered one is reported written and the shortened file committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError::CannotSave(fileName);
    if (!SaveToStream(file, 0)) {
        file.cancelWriting();
        throw EFileError::CannotSave(fileName);
    }
    if (!file.commit())
        throw EFileError::CannotSave(fileName);
}

bool TReportControl::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // Two kinds of failure: a file that cannot be opened throws, while one whose format is refused
    // shows a message and returns false.
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError::CannotOpen(fileName);
    return LoadFromStream(file, 0);
}

// --- selection ------------------------------------------------------------------------

bool TReportControl::IsCellSelected(const TReportCell* cell) const
{
    return cell && SelectedCells.contains(cell);
}

bool TReportControl::AddSelectedCell(TReportCell* cell)
{
    // Null and cells already selected are refused, so the list holds each cell once, in the order
    // of selection. The commands rely on that order when they take the first cell.
    if (!cell || IsCellSelected(cell))
        return false;
    SelectedCells.append(cell);
    LastSelectedCell = CurrentCell = cell;
    LastCellFont = cell->LogFont();
    InvalidatePage(cell->CellRect);
    return true;
}

bool TReportControl::RemoveSelectedCell(TReportCell* cell)
{
    if (!IsCellSelected(cell))
        return false;
    InvalidatePage(cell->CellRect);
    SelectedCells.removeAll(cell);
    return true;
}

void TReportControl::ClearSelection()
{
    // Each cell is still read for its rectangle, so it must be alive. LastSelectedCell and
    // CurrentCell keep their values.
    while (!SelectedCells.isEmpty())
        InvalidatePage(SelectedCells.takeFirst()->CellRect);
}

void TReportControl::FreeEdit()
{
    if (QWidget* editor = EditWindow.data()) {
        // The pointer and the connections go first, so that the focus change and hiding below
        // cannot call back into this control about an editor it has given up.
        EditWindow = nullptr;
        disconnect(editor, nullptr, this, nullptr);
        if (editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        editor->hide();
        // Deletion waits for the event loop, so the call may come from inside one of the editor's
        // own handlers.
        editor->deleteLater();
    }
    EditCell = nullptr;
}

void TReportControl::ForgetCell(const TReportCell* cell)
{
    // Removes every reference the control holds to the cell, ending a drag that moves it. The
    // cell's own fields are not read here.
    SelectedCells.removeAll(cell);
    // The editor of a cell that goes closes with it.
    if (EditCell == cell)
        FreeEdit();
    if (LastSelectedCell == cell)
        LastSelectedCell = nullptr;
    if (CurrentCell == cell)
        CurrentCell = nullptr;
    if (m_drag && (m_drag->Cell == cell || m_drag->Moving.contains(cell))) {
        InvalidateGuide();
        m_drag.reset();
    }
}

// --- painting -------------------------------------------------------------------------

TRect TReportControl::PageRectOf(const QRect& windowRect) const
{
    // QRect's right and bottom are the last pixels inside, while TRect's edges lie just past them,
    // hence the added 1. Pixels 0 to 99 at zoom 50 become 0 to 200.
    TRect r{windowRect.left(), windowRect.top(), windowRect.right() + 1, windowRect.bottom() + 1};
    if (Zoom != 100 && Zoom > 0) {
        auto page = [this](int v) { return TruncHalfUp(double(v) * 100 / Zoom); };
        r = {page(r.Left), page(r.Top), page(r.Right), page(r.Bottom)};
    }
    return r;
}

QRect TReportControl::WindowRectOf(const TRect& pageRect) const
{
    const double scale = Zoom / 100.0;
    // Rounds outwards so that no partly covered pixel is missed: 3 to 7 at zoom 50 is 1.5 to 3.5
    // and becomes 1 to 4.
    auto down = [scale](int v) { return ClampInt(std::floor(v * scale)); };
    auto up = [scale](int v) { return ClampInt(std::ceil(v * scale)); };
    return QRect(QPoint(down(pageRect.Left), down(pageRect.Top)), QPoint(up(pageRect.Right), up(pageRect.Bottom)));
}

void TReportControl::InvalidatePage(const TRect& pageRect) { update(WindowRectOf(pageRect)); }

void TReportControl::PaintCell(TReportCell& cell, QPainter& painter, bool previewMode)
{
    PaintReportCell(painter, cell, previewMode);
}

void TReportControl::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    if (PageWidth <= 0 || PageHeight <= 0 || Zoom <= 0)
        return;
    // Maps page units onto the widget, so everything below draws in page units and the painter
    // applies the zoom.
    p.setWindow(0, 0, PageWidth, PageHeight);
    p.setViewport(0, 0, width(), height());
    const TRect area = PageRectOf(event->rect());

    p.setPen(ReportPen(p, clBlack, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRect(0, 0, PageWidth - 1, PageHeight - 1));
    p.setBrush(Qt::NoBrush);

    // From each corner of the printable area two strokes pointing away from it.
    p.setPen(ReportPen(p, kMarginMarkColor, 1));
    const int left = LeftMargin, top = TopMargin;
    const int right = PageWidth - RightMargin, bottom = PageHeight - BottomMargin;
    const int m = kMarginMarkLength;
    p.drawLine(left, top, left, top - m);
    p.drawLine(left, top, left - m, top);
    p.drawLine(right, top, right, top - m);
    p.drawLine(right, top, right + m, top);
    p.drawLine(left, bottom, left, bottom + m);
    p.drawLine(left, bottom, left - m, bottom);
    p.drawLine(right, bottom, right, bottom + m);
    p.drawLine(right, bottom, right + m, bottom);

    for (const auto& line : LineList) {
        for (const auto& c : line->Cells) {
            TReportCell& cell = *c;
            const TRect& r = cell.CellRect;
            // The cells of a line run left to right from the same top, so once one lies past the
            // area the rest of the line does too. Only this line is left; the next is still
            // checked.
            if (r.Left >= area.Right || r.Top >= area.Bottom)
                break;
            if (r.Right < area.Left || r.Bottom < area.Top)
                continue;
            if (cell.HasBitmap) {
                const QImage image = cell.Bitmap.Image();
                // The target is in window pixels, so the page mapping is switched off while
                // drawing and the inset stays 3 pixels at any zoom. A cell too small for the inset
                // yields an invalid rectangle and shows no picture.
                const QRect target = WindowRectOf(r).adjusted(kPictureInset, kPictureInset, -kPictureInset,
                                                              -kPictureInset);
                if (!image.isNull() && target.isValid()) {
                    p.save();
                    p.setViewTransformEnabled(false);
                    p.drawImage(target, image);
                    p.restore();
                }
            }
            // Drawn after the picture, so text and borders lie on top of it. Slaves are skipped
            // because their master paints the whole merged area.
            if (!cell.OwnerCell())
                PaintCell(cell, p, PreviewMode);
        }
    }

    if (!PreviewMode) {
        p.save();
        // Difference with white inverts what is already painted, so this must come after the
        // cells. Clipping to the area keeps the inversion to pixels redrawn in this event.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        for (const TReportCell* cell : std::as_const(SelectedCells)) {
            const TRect r = cell->CellRect.Intersected(area);
            if (r.Left < r.Right && r.Top < r.Bottom)
                p.fillRect(r.ToQRect(), Qt::white);
        }
        p.restore();
    }

    // The guide line of a border drag, across the whole page.
    if (m_drag && m_drag->Mode != TDrag::Selection) {
        // A cosmetic pen keeps the guide one pixel wide whatever the zoom.
        QPen pen(Qt::black, 0, Qt::DotLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        if (m_drag->Mode == TDrag::Line)
            p.drawLine(0, DragPoint.y(), PageWidth, DragPoint.y());
        else
            p.drawLine(DragPoint.x(), 0, DragPoint.x(), PageHeight);
    }
}

QPrinter& SetPrinterPaper()
{
    // Hands out the current printer without changing its settings. Having none raises an
    // exception, so the returned reference is always valid at the time of the call.
    QPrinter* printer = PrinterService().CurrentPrinter();
    if (!printer)
        throw EPrinterError(QStringLiteral("打印机参数读取错误"));
    return *printer;
}
