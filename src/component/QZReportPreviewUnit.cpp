/*
 * Turns rows of text into ruled pages and paints them on whatever QPrinter it is given, be it
 * paper, a PDF or the preview. LoadRows follows Columns, so the columns are set before it is
 * called. Print is the common path: it paginates first to learn the total, then paints page by
 * page, and ExportPdf, FixedReport and the list constructor of the preview all end there. The
 * preview window knows nothing of lists; it keeps a paint function and one printer, and runs the
 * function again for the screen and for the print button.
 */
#include "QZReportPreviewUnit.h"

#include "QZErrorUnit.h"

#include "QZChildUnit.h"
#include "QZDataSet.h"
#include "QZModalRunner.h"
#include "QZScreenFit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
// Millimetres of the page margins.
constexpr qreal kMargin = 15.0;

// In device pixels at the printer's resolution, with the margins already taken off.
QRect PageArea(QPrinter& printer) { return printer.pageLayout().paintRectPixels(printer.resolution()); }

// One and a half times the font's height on that device, so a height of 40 gives a line of 60.
int LineHeight(const QFont& font, QPaintDevice* device) { return QFontMetrics(font, device).height() * 3 / 2; }

// The text as a cell `width` wide shows it: whole, or cut with "…".
QString FitCellText(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}
} // namespace

void DrawReportCells(QPainter& painter, const QList<QRect>& cells, const QStringList& texts, int padding,
                     Qt::Alignment alignment)
{
    // Measured on the painter's own device, since widths in screen pixels would not fit a
    // printer's cells.
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (int i = 0; i < cells.size(); ++i) {
        const QRect& cell = cells.at(i);
        painter.drawRect(cell);
        const qreal width = cell.width() - 2 * padding;
        // A row with fewer texts than cells yields empty strings here; their borders are still
        // drawn.
        const QString text = FitCellText(texts.value(i), metrics, width);
        if (text.isEmpty())
            continue;
        // The baseline comes from the font, not from the text: a text laid
        // out by itself would take the height of the fonts its characters
        // fall back to, and the preview replays it at another scale.
        const qreal baseline = cell.top() + (cell.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        // With 200 free, a text 80 wide moves 60 to the right when centred and 120 when
        // right-aligned.
        qreal x = cell.left() + padding;
        if (alignment & Qt::AlignHCenter)
            x += (width - metrics.horizontalAdvance(text)) / 2;
        else if (alignment & Qt::AlignRight)
            x += width - metrics.horizontalAdvance(text);
        painter.drawText(QPointF(x, baseline), text);
    }
}

void TQZListReport::SetLanguageFonts(const QString& language)
{
    BodyFont = QFont(LanguageFontName(language));
    // A printed list is a point larger than the windows: 10 for "宋体", 11
    // for the traditional-Chinese face.
    BodyFont.setPointSize(LanguageFontSize(language) + 1);
    TitleFont = BodyFont;
    TitleFont.setPointSize(16);
}

void TQZListReport::LoadRows(TQZDataSet& dataSet)
{
    Rows.clear();
    QList<int> fields;
    for (const TReportColumn& c : Columns) {
        const TQZField* f = dataSet.FindField(c.FieldName);
        // A column whose field is not found keeps its place as -1 and prints empty, so the texts
        // stay in step with Columns.
        fields << (f ? f->Index() : -1);
    }
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        QStringList texts;
        for (int f : fields)
            texts << (f < 0 ? QString() : dataSet.RowDisplayText(row, f));
        Rows << texts;
    }
}

QList<QList<int>> TQZListReport::Paginate(QPrinter& printer) const
{
    const QRect area = PageArea(printer);
    // Besides the title, three body lines are held back: the heading, the footer and one spare. An
    // area 3000 high with a title of 200 and lines of 60 leaves 2620, which is 43 rows. PaintPage
    // works out the same heights, so a change in one must be made in the other.
    const int title = LineHeight(TitleFont, &printer) * 2;
    const int line = LineHeight(BodyFont, &printer);
    // Title and heading on every page, the footer at the bottom.
    const int perPage = qMax(1, (area.height() - title - 3 * line) / line);
    QList<QList<int>> pages;
    QList<int> page;
    for (int i = 0; i < Rows.size(); ++i) {
        page << i;
        // A full page is closed at once, so 43 rows at 43 a page make one page and no blank second
        // one.
        if (page.size() == perPage) {
            pages << page;
            page.clear();
        }
    }
    if (!page.isEmpty() || pages.isEmpty())
        pages << page;
    return pages;
}

QString TQZListReport::FooterText(int page, int pages) const
{
    return QStringLiteral("共:%1页    第:%2页    打印日期:%3")
        .arg(pages)
        .arg(page)
        .arg(PrintDate.toString(QStringLiteral("yyyy-MM-dd")));
}

void TQZListReport::PaintPage(QPainter& painter, const QRect& area, const QList<int>& rows, int page, int pages) const
{
    QPaintDevice* device = painter.device();
    const int titleHeight = LineHeight(TitleFont, device) * 2;
    const int line = LineHeight(BodyFont, device);
    painter.setPen(Qt::black);
    painter.setFont(TitleFont);
    painter.drawText(QRect(area.left(), area.top(), area.width(), titleHeight), Qt::AlignCenter, Title);

    // A width below 1 counts as 1 here and in the shares below, which also keeps the divisor above
    // zero.
    int total = 0;
    for (const TReportColumn& c : Columns)
        total += qMax(1, c.Width);
    QList<QRect> cells;
    int x = area.left();
    for (int i = 0; i < Columns.size(); ++i) {
        // Shares are rounded down and the last column takes what is left, so the ruled edge does
        // not fall short. Widths 10, 20 and 30 over 1000 pixels give 166, 333 and 500.
        const int w = i + 1 == Columns.size() ? area.right() - x : area.width() * qMax(1, Columns[i].Width) / total;
        cells << QRect(x, 0, w, line);
        x += w;
    }
    painter.setFont(BodyFont);
    int y = area.top() + titleHeight;
    // The cells were made at height 0; each row shifts a copy of them down to y and then moves y
    // on by a line.
    auto drawRow = [&](const QStringList& texts) {
        QList<QRect> row;
        for (const QRect& c : cells)
            row << c.translated(0, y);
        DrawReportCells(painter, row, texts, line / 4);
        y += line;
    };
    QStringList heading;
    for (const TReportColumn& c : Columns)
        heading << c.Title;
    drawRow(heading);
    for (int r : rows)
        drawRow(Rows.value(r));
    painter.drawText(QRect(area.left(), area.bottom() - line, area.width(), line), Qt::AlignCenter,
                     FooterText(page, pages));
}

void TQZListReport::Print(QPrinter& printer) const
{
    const QList<QList<int>> pages = Paginate(printer);
    QPainter painter;
    // A printer that cannot be started prints nothing, and the caller is not told.
    if (!painter.begin(&printer))
        return;
    // The painter's origin already lies at the corner inside the margins, so only the size of the
    // area is used; its offset would count the margins twice.
    const QRect area(QPoint(0, 0), PageArea(printer).size());
    for (int p = 0; p < pages.size(); ++p) {
        // Only between pages, since begin has already opened the first.
        if (p > 0)
            printer.newPage();
        PaintPage(painter, area, pages[p], p + 1, int(pages.size()));
    }
    painter.end();
}

bool TQZListReport::ExportPdf(const QString& fileName) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
    // Print reports no failure, so a trial begin finds out whether the file can be written. It
    // must end before Print, because a device takes one painter at a time.
    QPainter probe;
    if (!probe.begin(&printer))
        return false;
    probe.end();
    Print(printer);
    return true;
}

TQZFixedReport TQZListReport::FixedReport(const QString& name) const
{
    // The lambda holds a copy of the report, so later changes to this one do not reach it.
    return {name, Title, QMarginsF(kMargin, kMargin, kMargin, kMargin),
            [report = *this](QPrinter& printer) { report.Print(printer); }};
}

// The report is captured by reference here, unlike in FixedReport, so it has to outlive the
// window.
TQZReportPreview::TQZReportPreview(const TQZListReport& report, QWidget* parent)
    : TQZReportPreview(report.Title, [&report](QPrinter& p) { report.Print(p); }, parent)
{
}

TQZReportPreview::TQZReportPreview(const QString& title, TPaint paint, QWidget* parent)
    : QDialog(parent), m_paint(std::move(paint)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_preview(nullptr)
{
    setWindowTitle(title);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("PreviewWidget"));
    // Runs whenever the preview needs its pages anew; the function has to paint all of them each
    // time.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { m_paint(*p); });
    m_print = new QPushButton(QStringLiteral("打印"), this);
    m_print->setObjectName(QStringLiteral("ButtonPrint"));
    m_zoomIn = new QPushButton(QStringLiteral("放大"), this);
    m_zoomOut = new QPushButton(QStringLiteral("缩小"), this);
    m_export = new QPushButton(QStringLiteral("导出"), this);
    m_export->setObjectName(QStringLiteral("ButtonExport"));
    m_export->setVisible(false);
    // The exporter is looked up at the click, so SetExport may be called after construction.
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_exporter)
            QZGuard(m_exporter, this);
    });
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("ButtonClose"));
    connect(m_zoomIn, &QPushButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    connect(m_zoomOut, &QPushButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog writes its choices into the same printer the preview uses, and the pages are then
    // painted on it once more.
    connect(m_print, &QPushButton::clicked, this, [this] {
        QPrintDialog dialog(m_printer.get(), this);
        if (RunModal(dialog) == QDialog::Accepted)
            m_paint(*m_printer);
    });
    m_buttons = new QHBoxLayout;
    for (QPushButton* b : {m_print, m_zoomIn, m_zoomOut, m_export, m_close})
        m_buttons->addWidget(b);
    m_buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_buttons);
    layout->addWidget(m_preview, 1);
    resize(800, 600);
}

// Left to the base class, the child widget would be destroyed only after m_printer.
TQZReportPreview::~TQZReportPreview()
{
    // The preview paints on the printer: it goes first.
    delete m_preview;
}

void TQZReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitWindowOnScreen(this);
}

void TQZReportPreview::SetExport(std::function<void()> exporter)
{
    // An empty function hides the button again.
    m_exporter = std::move(exporter);
    m_export->setVisible(bool(m_exporter));
}
