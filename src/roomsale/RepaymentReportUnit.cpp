/*
 * Lays out and prints the comparison of two repayment schedules as a table with a period column
 * and four money columns per schedule. Print has Paginate divide the row indexes among pages and
 * then calls PaintPage for each; the sums of SumTexts go under the last rows. Paginate measures
 * what PaintPage draws, so both depend on the same line heights and on HeaderHeight. The rows are
 * ready display texts, and the fonts must be set before pages are measured.
 */
#include "RepaymentReportUnit.h"

#include "QZChildUnit.h"
#include "QZFooterUnit.h"
#include "QZMoneyUnit.h"
#include "QZReportPreviewUnit.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {
// The period column and the eight money columns, in shares of the width.
constexpr int kPeriodShare = 6;
// The shares add up to 6 + 8 * 12 = 102, so a width of 1020 pixels gives the period 60 and each
// money column 120.
constexpr int kMoneyShare = 12;
constexpr int kColumns = 9;
// The columns whose sums the summary line shows (balances have none).
constexpr int kSummed[] = {1, 2, 3, 5, 6, 7};

const QString kInstalmentCaption = QStringLiteral("等额还款方式(等额本息还款方式)");
const QString kPrincipalCaption = QStringLiteral("按月递减还款方式(等额本金还款方式)");

// The printable area is moved to the origin, because the painter counts from that area's corner
// and not from the edge of the sheet.
QRect PageArea(QPrinter& printer)
{
    const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
    return QRect(QPoint(0, 0), r.size());
}

// Measured for the given device, since a font's pixel height depends on the resolution. A height
// of 20 gives a line of 30.
int LineHeight(const QFont& font, QPaintDevice* device) { return QFontMetrics(font, device).height() * 3 / 2; }

// The left edges of the nine columns and the right edge of the last.
QList<int> ColumnEdges(const QRect& area)
{
    const int total = kPeriodShare + (kColumns - 1) * kMoneyShare;
    QList<int> edges{area.left()};
    int share = 0;
    for (int c = 0; c < kColumns; ++c) {
        share += c == 0 ? kPeriodShare : kMoneyShare;
        // Each edge comes from the running share, not from adding rounded widths, so rounding
        // errors do not pile up and the last edge meets the full width. The 64-bit product cannot
        // overflow at high resolutions.
        edges << area.left() + int(qint64(area.width()) * share / total);
    }
    return edges;
}

// Both column numbers are inclusive; the right side is the edge after last, which is why
// ColumnEdges returns ten values for nine columns.
QRect Span(const QList<int>& edges, int first, int last, int top, int height)
{
    return QRect(edges[first], top, edges[last + 1] - edges[first], height);
}

// The header lines above the columns: company, title, heading, then two rows of column heads.
int HeaderHeight(const TRepaymentReport& r, QPaintDevice* device)
{
    // Five body lines: company, heading, the ruled line and two rows of column heads. They must
    // match the steps by which PaintPage moves y.
    const int line = LineHeight(r.BodyFont, device);
    return line * 5 + LineHeight(r.TitleFont, device);
}
} // namespace

void TRepaymentReport::SetLanguageFonts(const QString& language)
{
    BodyFont = QFont(LanguageFontName(language));
    BodyFont.setPointSize(8);
    TitleFont = BodyFont;
    TitleFont.setPointSize(16);
    TitleFont.setBold(true);
}

// Adds up the display texts of the rows and returns six sums in the order of kSummed: three for
// the first schedule, then three for the second.
QStringList TRepaymentReport::SumTexts() const
{
    QStringList sums;
    for (int column : kSummed) {
        TQZDecimal sum;
        for (const QStringList& row : Rows)
            sum = sum + MoneyTextToDecimal(row.value(column));
        sums << FormatMoney(10, false, sum.ToString());
    }
    return sums;
}

QList<QList<int>> TRepaymentReport::Paginate(QPrinter& printer) const
{
    const QRect area = PageArea(printer);
    const int line = LineHeight(BodyFont, &printer);
    // The foot of the page takes a line; the detail lines share the rest.
    const int perPage = qMax(1, (area.height() - HeaderHeight(*this, &printer) - 2 * line) / line);
    QList<QList<int>> pages;
    QList<int> page;
    for (int i = 0; i < Rows.size(); ++i) {
        page << i;
        if (page.size() == perPage) {
            pages << page;
            page.clear();
        }
    }
    // The sums follow the last period on its page, or on a page of their own.
    if (!page.isEmpty() || pages.isEmpty() || pages.last().size() == perPage)
        pages << page;
    return pages;
}

QString TRepaymentReport::FooterText(int page, int pages) const
{
    return QStringLiteral("共%1页第%2页").arg(pages).arg(page);
}

void TRepaymentReport::PaintPage(QPainter& painter, const QList<int>& rows, int page, int pages, bool last) const
{
    QPaintDevice* device = painter.device();
    const QRect area(0, 0, device->width(), device->height());
    const int line = LineHeight(BodyFont, device);
    const int titleLine = LineHeight(TitleFont, device);
    const int padding = line / 6;
    painter.setPen(Qt::black);
    int y = area.top();
    painter.setFont(BodyFont);
    painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignCenter, CompanyName);
    y += line;
    painter.setFont(TitleFont);
    painter.drawText(QRect(area.left(), y, area.width(), titleLine), Qt::AlignCenter, Title);
    y += titleLine;
    painter.setFont(BodyFont);
    painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignCenter, Heading);
    y += line;
    // The rule runs through the middle of a line of its own.
    painter.drawLine(area.left(), y + line / 2, area.right(), y + line / 2);
    y += line;

    const QList<int> edges = ColumnEdges(area);
    // This cell is two lines high and stands beside both rows of heads, so y moves on only after
    // the captions.
    DrawReportCells(painter, {Span(edges, 0, 0, y, 2 * line)}, {QStringLiteral("期号")}, padding, Qt::AlignHCenter);
    DrawReportCells(painter, {Span(edges, 1, 4, y, line), Span(edges, 5, 8, y, line)},
                    {kInstalmentCaption, kPrincipalCaption}, padding, Qt::AlignHCenter);
    y += line;
    QList<QRect> heads;
    QStringList headTexts;
    for (int c = 1; c < kColumns; ++c) {
        heads << Span(edges, c, c, y, line);
        static const QString titles[] = {QStringLiteral("应还本金"), QStringLiteral("应还利息"),
                                         QStringLiteral("月还款额"), QStringLiteral("贷款余额")};
        // Columns 1 to 4 and 5 to 8 repeat the same four heads: column 5 gives (5 - 1) % 4 = 0
        // again.
        headTexts << titles[(c - 1) % 4];
    }
    DrawReportCells(painter, heads, headTexts, padding, Qt::AlignHCenter);
    y += line;

    // Draws one line of nine texts and moves y below it. A missing text becomes an empty cell.
    auto drawLine = [&](const QStringList& texts) {
        DrawReportCells(painter, {Span(edges, 0, 0, y, line)}, {texts.value(0)}, padding, Qt::AlignHCenter);
        QList<QRect> cells;
        QStringList money;
        for (int c = 1; c < kColumns; ++c) {
            cells << Span(edges, c, c, y, line);
            money << texts.value(c);
        }
        DrawReportCells(painter, cells, money, padding, Qt::AlignRight);
        y += line;
    };
    for (int r : rows)
        drawLine(Rows.value(r));
    if (last) {
        const QStringList sums = SumTexts();
        // The empty texts fall on columns 4 and 8, the balances, and keep the second schedule's
        // sums under their own columns.
        drawLine({QStringLiteral("合计"), sums[0], sums[1], sums[2], QString(), sums[3], sums[4], sums[5], QString()});
    }

    const QRect foot(area.left(), area.bottom() - line, area.width(), line);
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, FooterText(page, pages));
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("打印日期:") + PrintDate.toString(QStringLiteral("yyyy-MM-dd")));
}

// Returns without output if the printer cannot be started. A new page is requested before every
// page but the first, which begin has already opened.
void TRepaymentReport::Print(QPrinter& printer) const
{
    const QList<QList<int>> pages = Paginate(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer.newPage();
        PaintPage(painter, pages[p], p + 1, int(pages.size()), p + 1 == pages.size());
    }
    painter.end();
}
