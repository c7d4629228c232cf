// The pages of a run: the filler's passes, the stored page streams and the
// drawing of one stored page.
#include "ReportRunTimeUnit.h"

#include "QZDataSet.h"
#include "QZMsgUnit.h"
#include "ReportPaintUnit.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>

namespace {
// The height limit of a single page: never reached by a real report.
constexpr int kSinglePageHeight = 50000;
// Blank rows a page can take at most (each row is at least 18 pixels high).
constexpr int kMaxBlankRows = 10000;

qint64 HeightOf(const TReportLines& lines)
{
    qint64 h = 0;
    for (const auto& line : lines)
        h += line->GetLineHeight();
    return h;
}

// Moves the lines to the end of `to`.
void MoveLines(TReportLines& from, TReportLines& to)
{
    for (auto& line : from)
        to.push_back(std::move(line));
    from.clear();
}

// Takes the last `count` lines of `from` back into `to`, in order.
void TakeBackLines(TReportLines& from, size_t count, TReportLines& to)
{
    to.clear();
    const size_t first = from.size() - count;
    for (size_t i = first; i < from.size(); ++i)
        to.push_back(std::move(from[i]));
    from.resize(first);
}
} // namespace

// --- the pages ------------------------------------------------------------------------------

void TReportRunTime::SetPageSize(int width, int height)
{
    PageWidth = RecordedPageWidth = width;
    PageHeight = RecordedPageHeight = height;
    ViewWidth = TruncHalfUp(double(width) * Zoom / 100);
    ViewHeight = TruncHalfUp(double(height) * Zoom / 100);
}

void TReportRunTime::SavePage(int pageNo, int pageCount)
{
    if (SinglePage)
        SetPageSize(PageWidth, ClampInt(qint64(TopMargin) + HeightOf(PageLines) + BottomMargin));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteTemplate(buffer, 0, *this, PageLines, TStreamText::Gb18030, [&](const TReportCell& cell) {
        const QString& text = cell.CellText();
        if (!IsPageTimeFunction(text))
            return text;
        if (IsGrandTotalText(text))
            return EvalGrandTotal(cell.DispFormat(), text);
        if (IsPageSumText(text))
            return EvalPageSum(cell.DispFormat(), text);
        return PageNumberText(text, pageNo, pageCount);
    });
    m_pages.append(bytes);
}

QString TReportRunTime::EvalGrandTotal(const QString& format, const QString& text) const
{
    const QString total = SumCellText(TSumKind::Grand, text, format, GrandTotals);
    return total.isEmpty() ? QStringLiteral("0") : total;
}

QString TReportRunTime::EvalPageSum(const QString& format, const QString& text) const
{
    return SumCellText(TSumKind::Page, text, format, PageSums);
}

bool TReportRunTime::LoadPage(int pageNo)
{
    PageLines.clear();
    m_cellLinks.clear();
    if (pageNo < 1 || pageNo > m_pages.size())
        return false;
    QByteArray bytes = m_pages.at(pageNo - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::optional<TTemplate> t = ReadTemplate(buffer, 0, nullptr, TStreamText::Gb18030);
    if (!t) {
        ShowPlainMsg(ReportMsg::StreamFormat);
        return false;
    }
    static_cast<TTemplatePage&>(*this) = t->Page;
    ViewWidth = PageWidth;
    ViewHeight = PageHeight;
    PageLines = std::move(t->Lines);
    LayoutReportLines(PageLines, TopMargin);
    return true;
}

int TReportRunTime::FillPages(bool write, int pageCount)
{
    ClearPages();
    PageSums.fill(TQZDecimal());
    GrandTotals.fill(TQZDecimal());
    FirstSumLine = 0;
    PageNo = 1;
    PageLines.clear();
    m_cellLinks.clear();
    // Every pass starts from the template's page: a page read back or made
    // as long as its content must not change the next run.
    static_cast<TTemplatePage&>(*this) = m_templatePage;
    ViewWidth = PageWidth;
    ViewHeight = PageHeight;
    TailLineIndex = 0;

    struct TEndOfPass {
        TReportRunTime* RunTime;
        ~TEndOfPass()
        {
            RunTime->PageLines.clear();
            RunTime->m_cellLinks.clear();
        }
    } endOfPass{this};

    // The header: every line above the first with a detail column.
    TReportLines header;
    TReportLines footer, closing, rows;
    const TReportLine* dataLine = nullptr;
    size_t dataLineIndex = 0;
    TQZDataSet* dataSet = nullptr;
    for (; dataLineIndex < m_templateLines.size(); ++dataLineIndex) {
        const TReportLine& line = *m_templateLines[dataLineIndex];
        const auto detail = std::find_if(line.Cells.begin(), line.Cells.end(),
                                         [](const auto& c) { return IsDetailColumn(c->CellText()); });
        if (detail != line.Cells.end()) {
            dataLine = &line;
            dataSet = FindDataSetByName(ParseDataReference((*detail)->CellText()).DataSetName);
            if (!dataSet)
                dataSet = DefaultDataSet;
            break;
        }
        header.push_back(FillLine(line, nullptr, false));
    }

    if (!dataLine) {
        PageLines = std::move(header);
        LayoutReportLines(PageLines, TopMargin);
        if (write)
            SavePage(1, pageCount);
        return write ? 0 : 1;
    }

    const int recordCount = dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
    if (recordCount > 0)
        dataSet->First();

    // Below the detail line: the closing lines close the last page, the
    // footer lines (those without a grand total) every other one.
    for (size_t i = dataLineIndex + 1; i < m_templateLines.size(); ++i)
        closing.push_back(FillLine(*m_templateLines[i], dataSet, false));
    for (size_t i = dataLineIndex + 1; i < m_templateLines.size(); ++i) {
        const TReportLine& line = *m_templateLines[i];
        const bool grand = std::any_of(line.Cells.begin(), line.Cells.end(),
                                       [](const auto& c) { return IsGrandTotalText(c->CellText()); });
        if (!grand)
            footer.push_back(FillLine(line, dataSet, false));
        else if (FirstSumLine == 0)
            FirstSumLine = int(i);
    }
    const qint64 headerHeight = HeightOf(header);
    const qint64 footerHeight = HeightOf(footer);
    const qint64 closingHeight = HeightOf(closing);

    bool addSpace = AddSpace;
    if (SinglePage) {
        ViewHeight = kSinglePageHeight;
        addSpace = false;
    }

    // The detail columns, and the sum slot of each (its cell's position).
    struct TSummed {
        int Slot;
        QString FieldName;
    };
    std::vector<TSummed> summed;
    for (int i = 0; i < dataLine->CellCount() && i < kSumSlots; ++i) {
        const QString& text = dataLine->Cell(i)->CellText();
        if (IsDetailColumn(text))
            summed.push_back({i + 1, ParseDataReference(text).FieldName});
    }
    // A freed row leaves no link to its cells behind.
    auto forgetLinks = [this](const TReportLine& line) {
        if (!m_cellLinks.empty())
            std::erase_if(m_cellLinks, [&line](const TCellTable& l) { return l.FilledCell->OwnerLine() == &line; });
    };
    std::vector<std::pair<int, TQZDecimal>> lastRowAmounts;
    auto takeBackLastRow = [&] {
        forgetLinks(*rows.back());
        rows.pop_back();
        for (const auto& [slot, amount] : lastRowAmounts) {
            PageSums[size_t(slot)] = PageSums[size_t(slot)] - amount;
            GrandTotals[size_t(slot)] = GrandTotals[size_t(slot)] - amount;
        }
        lastRowAmounts.clear();
        if (write)
            --SeqNo;
    };

    qint64 dataHeight = 0;
    auto pageHeightWith = [&](qint64 tail) { return TopMargin + headerHeight + dataHeight + tail + BottomMargin; };
    bool blankFilled = false;
    bool stopped = false; // the last record moved to a page of its own
    for (int r = 0; r <= recordCount; ++r) {
        // a. the last page topped up with blank rows
        if (addSpace && recordCount > 0 && r == recordCount && pageHeightWith(closingHeight) < ViewHeight) {
            for (int n = 0; n < kMaxBlankRows && pageHeightWith(closingHeight) <= ViewHeight; ++n) {
                rows.push_back(FillLine(*dataLine, dataSet, true));
                dataHeight += rows.back()->GetLineHeight();
            }
            if (pageHeightWith(closingHeight) > ViewHeight) {
                dataHeight -= rows.back()->GetLineHeight();
                forgetLinks(*rows.back());
                rows.pop_back();
            }
            blankFilled = true;
        }
        // b. the end of a page
        const bool pageEnds = pageHeightWith(footerHeight) > ViewHeight || r == recordCount;
        // c. the row that did not fit opens the next page; a page keeps at
        // least one row, cut off at its foot when it is taller than the page
        if (pageEnds && r < recordCount && rows.size() > 1) {
            dataHeight -= rows.back()->GetLineHeight();
            takeBackLastRow();
            dataSet->Prior();
            --r;
        }
        // d. room for the closing lines: the last row moves to a page of its own
        if (r == recordCount && pageHeightWith(closingHeight) > ViewHeight && !blankFilled && rows.size() > 1) {
            dataHeight -= rows.back()->GetLineHeight();
            takeBackLastRow();
            dataSet->Last();
            stopped = true;
            --r;
        }
        // e. the page
        if (pageEnds) {
            if (rows.empty()) {
                ShowMsg(ReportMsg::NoRecords);
                break;
            }
            // The header and tail lines lend themselves to every page.
            const size_t headerCount = header.size();
            MoveLines(header, PageLines);
            MoveLines(rows, PageLines);
            TailLineIndex = int(PageLines.size());
            TReportLines& tail = r == recordCount ? closing : footer;
            const size_t tailCount = tail.size();
            MoveLines(tail, PageLines);
            LayoutReportLines(PageLines, TopMargin);
            if (write)
                SavePage(PageNo, pageCount);
            TakeBackLines(PageLines, tailCount, tail);
            for (size_t i = 0; i < headerCount; ++i)
                header.push_back(std::move(PageLines[i]));
            for (size_t i = headerCount; i < PageLines.size(); ++i)
                forgetLinks(*PageLines[i]);
            PageLines.clear();
            PageSums.fill(TQZDecimal());
            ++PageNo;
            dataHeight = 0;
        }
        // f. the row of the current record
        if (r < recordCount) {
            auto row = FillLine(*dataLine, dataSet, false);
            if (write) {
                ++SeqNo;
                for (int i = 0; i < dataLine->CellCount(); ++i)
                    if (dataLine->Cell(i)->CellText() == kRowNumberText)
                        row->Cell(i)->SetPageText(QString::number(SeqNo));
                row->UpdateLine();
            }
            lastRowAmounts.clear();
            for (const TSummed& s : summed) {
                const TQZField* field = dataSet->FindField(s.FieldName);
                if (!field || !field->IsNumeric() || field->IsNull())
                    continue;
                const std::optional<TQZDecimal> amount = TQZDecimal::Parse(field->AsString());
                if (!amount) {
                    ShowMsg(ReportMsg::SumRowError);
                    return write ? int(dataLineIndex) : PageNo - 1;
                }
                PageSums[size_t(s.Slot)] = PageSums[size_t(s.Slot)] + *amount;
                GrandTotals[size_t(s.Slot)] = GrandTotals[size_t(s.Slot)] + *amount;
                lastRowAmounts.push_back({s.Slot, *amount});
            }
            dataHeight += row->GetLineHeight();
            rows.push_back(std::move(row));
        }
        // g. the next record
        if (!stopped && r < recordCount)
            dataSet->Next();
    }
    --PageNo;
    return write ? int(dataLineIndex) : PageNo;
}

void TReportRunTime::PrintPage(QPainter& painter, int deviceWidth, int deviceHeight)
{
    if (PageLines.empty())
        return;
    if (ViewWidth > 0 && ViewHeight > 0 && deviceWidth > 0 && deviceHeight > 0) {
        // The whole page, its proportions kept, from the sheet's top left.
        const double scale = std::min(double(deviceWidth) / ViewWidth, double(deviceHeight) / ViewHeight);
        painter.save();
        painter.setWindow(0, 0, ViewWidth, ViewHeight);
        painter.setViewport(0, 0, TruncHalfUp(ViewWidth * scale), TruncHalfUp(ViewHeight * scale));
        for (const auto& line : PageLines) {
            for (const auto& c : line->Cells) {
                const TReportCell& cell = *c;
                if (cell.OwnerCell())
                    continue;
                if (cell.HasBitmap) {
                    const QImage image = cell.Bitmap.Image();
                    if (!image.isNull()) {
                        const TRect& r = cell.CellRect;
                        const int left = r.Left + RoundHalfEven((double(cell.CellWidth()) - image.width()) / 2 + 0.5);
                        const int top = r.Top + std::min(RoundHalfEven((double(r.Bottom) - r.Top - image.height()) / 2), 3);
                        const int right = std::min(left + image.width(), r.Right);
                        const int bottom = std::min(top + image.height(), r.Bottom);
                        if (right > left && bottom > top)
                            painter.drawImage(QRect(left, top, right - left, bottom - top), image);
                    }
                }
                PaintReportCell(painter, cell, true);
            }
        }
        painter.restore();
    }
    PageLines.clear();
    m_cellLinks.clear();
}

