#include "ReportRunTimeUnit.h"

#include "QZDataSet.h"
#include "QZFileError.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZPrinterErrorUnit.h"
#include "QZPrinters.h"
#include "QZTag.h"
#include "ReportControlUnit.h"
#include "ReportFormsUnit.h"
#include "ReportPaintUnit.h"
#include "ReportPreviewUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

namespace {
// The height limit of a single page: never reached by a real report.
constexpr int kSinglePageHeight = 50000;
// Blank rows a page can take at most (each row is at least 18 pixels high).
constexpr int kMaxBlankRows = 10000;

void ShowNoPrinter()
{
    TMessageRequest r;
    r.kind = TMsgKind::Notice;
    r.caption = ReportMsg::NoPrinterCaption;
    r.text = ReportMsg::NoPrinter;
    r.owner = QApplication::activeWindow();
    MessageService().Show(r);
}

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

TReportRunTime::TReportRunTime(QObject* owner) : QObject(owner)
{
    m_progressForm = std::make_unique<TREPmessform>();
}

TReportRunTime::~TReportRunTime()
{
    // The filled lines refer to the links' cells, the pages to nothing.
    PageLines.clear();
    m_cellLinks.clear();
}

QWidget* TReportRunTime::OwnerWidget() const
{
    if (auto* w = qobject_cast<QWidget*>(parent()))
        return w;
    return QApplication::activeWindow();
}

// --- the template ---------------------------------------------------------------------

void TReportRunTime::SetReportFile(const QString& fileName)
{
    m_reportFile = fileName;
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError::CannotOpen(fileName);
    std::optional<TTemplate> t = ReadTemplate(file, 0);
    if (!t) {
        ShowPlainMsg(ReportMsg::FileFormat);
        return;
    }
    m_templateStream.clear();
    LoadTemplate(std::move(*t));
}

bool TReportRunTime::LoadRunTimeTemplate(QIODevice& stream, qint64 position)
{
    QByteArray bytes;
    if (stream.seek(position))
        bytes = stream.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::optional<TTemplate> t = ReadTemplate(buffer, 0);
    if (!t) {
        ShowPlainMsg(ReportMsg::StreamFormat);
        return false;
    }
    m_templateStream = bytes;
    LoadTemplate(std::move(*t));
    return true;
}

void TReportRunTime::LoadTemplate(TTemplate t)
{
    m_templateLines = std::move(t.Lines);
    static_cast<TTemplatePage&>(*this) = t.Page;
    m_templatePage = t.Page;
    ViewWidth = PageWidth;
    ViewHeight = PageHeight;
    LayoutReportLines(m_templateLines, TopMargin);
    // Captions become references once, not for every row.
    for (const auto& line : m_templateLines)
        for (const auto& cell : line->Cells)
            cell->SetCellText(ExpandCellText(cell->CellText(), PrintFields));
}

void TReportRunTime::ReloadTemplate()
{
    if (!m_reportFile.isEmpty()) {
        SetReportFile(m_reportFile);
    } else if (!m_templateStream.isEmpty()) {
        QBuffer buffer(&m_templateStream);
        buffer.open(QIODevice::ReadOnly);
        LoadRunTimeTemplate(buffer, 0);
    }
}

// --- binding -----------------------------------------------------------------------------

void TReportRunTime::SetSetData(const QStringList& lines)
{
    m_setData = lines;
    for (const QString& line : lines)
        ExecCommandLine(line, true, false);
}

void TReportRunTime::SetDataset(const QString& name, TQZDataSet* dataSet)
{
    m_dataSets.push_back({dataSet, name.toUpper()});
}

void TReportRunTime::SetVarValue(const QString& name, const QString& value)
{
    const QString key = name.toUpper();
    bool found = false;
    for (TVarTableItem& v : m_variables)
        if (v.Name == key) {
            v.Value = value;
            found = true;
        }
    if (!found)
        m_variables.push_back({key, value});
}

TQZDataSet* TReportRunTime::FindDataSetByName(const QString& name) const
{
    for (auto it = m_dataSets.rbegin(); it != m_dataSets.rend(); ++it)
        if (it->Name == name)
            return it->DataSet;
    return nullptr;
}

TQZDataSet* TReportRunTime::ResolveDataSet(const QString& path) const
{
    TQZDataSet* dataSet = nullptr;
    if (path.contains(QLatin1Char('.')))
        dataSet = qobject_cast<TQZDataSet*>(FindNamedDataSet(path));
    else if (parent())
        dataSet = parent()->findChild<TQZDataSet*>(path);
    if (!dataSet)
        throw EReportRunError(QStringLiteral("没有找到数据集“%1”").arg(path));
    return dataSet;
}

void TReportRunTime::ExecCommandLine(const QString& line, bool registering, bool disableFirst)
{
    const TCommandLine command = ParseCommandLine(line);
    if (command.Kind == TCommandLine::SetDataSet) {
        TQZDataSet* dataSet = ResolveDataSet(command.Second);
        if (!registering) {
            dataSet->EnableControls();
            return;
        }
        if (disableFirst)
            dataSet->DisableControls();
        if (!dataSet->Active())
            dataSet->Open();
        SetDataset(command.First, dataSet);
    } else if (command.Kind == TCommandLine::SetVarValue && registering) {
        SetVarValue(command.First, command.Second);
    }
}

void TReportRunTime::RunSetDataLines(bool ignoreErrors)
{
    for (const QString& line : std::as_const(m_setData)) {
        if (!ignoreErrors) {
            ExecCommandLine(line, true, false);
            continue;
        }
        try {
            ExecCommandLine(line, true, false);
        } catch (const std::exception&) {
            // a line that binds nothing leaves its references empty
        }
    }
}

// --- one cell -----------------------------------------------------------------------------

QString TReportRunTime::EvalFunction(const QString& text) const
{
    if (text == kRowNumberText)
        return {}; // the filler numbers the rows
    QString result = DateTimeFunction(text);
    const QString name = text.mid(1).toUpper();
    for (const TVarTableItem& v : m_variables)
        if (v.Name == name)
            return v.Value;
    return result;
}

QString TReportRunTime::FieldText(const TQZField& field, const QString& format, TReportCell& cell) const
{
    if (field.IsNumeric()) {
        if (format.isEmpty())
            return field.DisplayText();
        return field.IsNull() ? QString() : FormatCellNumber(field.AsString(), format);
    }
    if (field.DataType() == TFieldType::Blob) {
        if (!field.IsNull()) {
            const QImage image = QImage::fromData(field.Value().toByteArray());
            if (!image.isNull()) {
                cell.Bitmap.Assign(image);
                cell.HasBitmap = true;
            }
        }
        return {};
    }
    return field.AsString();
}

void TReportRunTime::FillCell(bool blank, TReportCell& cell, TQZDataSet* dataSet, const TReportCell& templateCell)
{
    cell.CopyForPage(templateCell);
    const QString& t = templateCell.CellText();
    QString text;
    if (blank) {
    } else if (IsSingleValue(t)) {
        const TDataReference ref = ParseDataReference(t);
        TQZDataSet* from = FindDataSetByName(ref.DataSetName);
        if (!from)
            from = DefaultDataSet;
        if (from)
            text = FieldText(from->FieldByName(ref.FieldName), templateCell.DispFormat(), cell);
    } else if (IsDetailColumn(t) && dataSet) {
        text = FieldText(dataSet->FieldByName(ParseDataReference(t).FieldName), templateCell.DispFormat(), cell);
    } else if (IsPageTimeFunction(t)) {
        text = t; // the page writer's
    } else if (t.startsWith(QLatin1Char('`'))) {
        text = EvalFunction(t);
    } else {
        text = t;
    }
    cell.SetPageText(text);

    if (const TReportCell* master = templateCell.OwnerCell()) {
        auto link = std::find_if(m_cellLinks.rbegin(), m_cellLinks.rend(),
                                 [master](const TCellTable& l) { return l.TemplateCell == master; });
        if (link != m_cellLinks.rend())
            link->FilledCell->AddSlave(&cell);
        else
            m_cellLinks.push_back({master, &cell});
    }
    if (templateCell.SlaveCount() > 0)
        m_cellLinks.push_back({&templateCell, &cell});
    cell.CalcMinHeight();
}

std::unique_ptr<TReportLine> TReportRunTime::FillLine(const TReportLine& templateLine, TQZDataSet* dataSet,
                                                      bool blank)
{
    auto line = std::make_unique<TReportLine>();
    line->DragHeight = templateLine.DragHeight;
    line->MinHeight = templateLine.MinHeight;
    for (const auto& from : templateLine.Cells) {
        auto cell = std::make_unique<TReportCell>();
        cell->SetOwnerLine(line.get());
        TReportCell& filled = *cell;
        line->Cells.push_back(std::move(cell));
        FillCell(blank, filled, dataSet, *from);
    }
    line->UpdateLine();
    return line;
}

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
        if (IsGrandTotalText(text)) {
            const QString total = SumCellText(TSumKind::Grand, text, cell.DispFormat(), GrandTotals);
            return total.isEmpty() ? QStringLiteral("0") : total;
        }
        if (text.startsWith(QLatin1String("`SUMPAGE("), Qt::CaseInsensitive))
            return SumCellText(TSumKind::Page, text, cell.DispFormat(), PageSums);
        return PageNumberText(text, pageNo, pageCount);
    });
    m_pages.append(bytes);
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
        // lines whose merges refer to the working lines go first
        PageLines.clear();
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

// --- running ----------------------------------------------------------------------------------

int TReportRunTime::BuildPages(bool showProgress)
{
    SeqNo = 0;
    // The counting pass leaves the detail data set at its end; the writing
    // pass starts where it started, so that the header lines show the same
    // records in both and the page count holds.
    std::vector<std::pair<TQZDataSet*, TQZBookmark>> positions;
    auto remember = [&positions](TQZDataSet* dataSet) {
        if (dataSet && dataSet->Active() &&
            std::none_of(positions.begin(), positions.end(), [dataSet](const auto& p) { return p.first == dataSet; }))
            positions.push_back({dataSet, dataSet->GetBookmark()});
    };
    for (const TDatasetItem& item : m_dataSets)
        remember(item.DataSet);
    remember(DefaultDataSet);
    const int count = FillPages(false, 0);
    if (count <= 0)
        return -1; // "没有数据记录" has been said
    for (const auto& [dataSet, bookmark] : positions)
        if (dataSet->BookmarkValid(bookmark))
            dataSet->GotoBookmark(bookmark);
    struct THideProgress {
        TREPmessform* Form;
        ~THideProgress() { Form->hide(); }
    } hide{m_progressForm.get()};
    if (showProgress)
        m_progressForm->ShowText(ReportMsg::Building);
    return FillPages(true, count);
}

void TReportRunTime::SetUpPaper(QPrinter& printer)
{
    TPaperSettings paper{PaperSize, PaperOrientation, PaperLength, PaperWidth};
    // A paper of the user's own, and a single page, measure the page itself.
    if (PaperSize == kUserPaperSize)
        paper.PaperOrientation = 1;
    if (PaperSize == kUserPaperSize || SinglePage) {
        paper.PaperLength = RoundHalfEven(PageHeight / kPagePixelsPerMMY * 10);
        paper.PaperWidth = RoundHalfEven(PageWidth / kPagePixelsPerMMX * 10);
    }
    if (SinglePage)
        printer.setPaperSource(QPrinter::Manual);
    ::ApplyPaper(printer, paper);
}

void TReportRunTime::HandOverPages()
{
    if (m_previewForm) {
        m_previewForm->SetPages(m_pages);
        m_previewForm->ShowPage(m_previewForm->CurrentPage());
    }
}

void TReportRunTime::Print(bool noDialog)
{
    if (!PrinterInstalled()) {
        ShowNoPrinter();
        return;
    }
    try {
        ClearPages();
        if (m_dataSets.empty())
            RunSetDataLines(false);
        // Printing from an open preview rebuilds the pages it shows.
        const int dataLine = BuildPages(m_previewForm != nullptr);
        if (dataLine < 0) {
            if (!KeepDataSets)
                FreeDataSets();
            return;
        }
        const int count = int(m_pages.size());
        QPrinter& printer = SetPrinterPaper();
        SetUpPaper(printer);
        int from = 1, to = count;
        if (!noDialog) {
            printer.setFromTo(1, count);
            QPrintDialog dialog(&printer, OwnerWidget());
            dialog.setMinMax(1, count);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            dialog.setPrintRange(QAbstractPrintDialog::AllPages);
            if (RunModal(dialog) != QDialog::Accepted) {
                if (!KeepDataSets)
                    FreeDataSets();
                return;
            }
            if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
                from = std::max(1, printer.fromPage());
                to = std::min(count, std::max(from, printer.toPage()));
            }
        }
        printer.setDocName(ReportTitle.isEmpty() ? ReportMsg::Untitled : ReportTitle);
        QPainter painter;
        if (!painter.begin(&printer))
            throw EPrinterError(kPrinterErrorText);
        m_printingOn = &printer;
        for (int page = from; page <= to; ++page) {
            if (LoadPage(page))
                PrintPage(painter, printer.width(), printer.height());
            if (m_previewForm) // lets "中止打印" be pressed
                QCoreApplication::processEvents();
            if (printer.printerState() == QPrinter::Aborted)
                break;
            if (page < to)
                printer.newPage();
        }
        painter.end();
        m_printingOn = nullptr;
        if (!KeepDataSets)
            FreeDataSets();
        HandOverPages();
    } catch (const std::exception&) {
        m_printingOn = nullptr;
        ShowMsg(ReportMsg::BuildError);
        FreeDataSets();
    }
}

void TReportRunTime::PrintPreview(bool previewMode)
{
    try {
        ClearPages();
        if (m_dataSets.empty())
            RunSetDataLines(true);
        if (!PrinterInstalled()) {
            ShowNoPrinter();
            FreeDataSets();
            return;
        }
        const int dataLine = BuildPages(true);
        if (dataLine < 0) {
            FreeDataSets();
            return;
        }

        m_previewForm = std::make_unique<TPreviewForm>(this, OwnerWidget());
        SetUpPaper(SetPrinterPaper());
        TPreviewForm& form = *m_previewForm;
        form.Page()->setEnabled(EnableEdit);
        form.Page()->PreviewMode = previewMode;
        form.EditTemplateButton()->setVisible(EditTemplate);
        form.PrintSetupButton()->setEnabled(!m_reportFile.isEmpty());
        SetQZTag(&form, dataLine);
        KeepDataSets = true;
        form.SetPages(m_pages);
        form.ShowPage(1);
        RunModal(form);
        ClearPages();
        KeepDataSets = false;
    } catch (const std::exception&) {
        KeepDataSets = false;
        ShowMsg(ReportMsg::BuildError);
    }
    m_previewForm.reset();
    FreeDataSets();
}

bool TReportRunTime::Reload()
{
    // The margins live in the template file; a template from the database
    // has none to edit here.
    if (m_reportFile.isEmpty())
        return false;
    std::unique_ptr<QWidget> form(CreateRegisteredForm(kMarginkFormName, OwnerWidget()));
    auto* dialog = dynamic_cast<IMarginkForm*>(form.get());
    if (!dialog)
        return false;
    TReportControl page;
    page.LoadFromFile(m_reportFile);
    if (dialog->Execute(page) != 1)
        return false;
    page.SaveToFile(m_reportFile);
    RebuildPreview();
    return true;
}

void TReportRunTime::RebuildPreview()
{
    try {
        ReloadTemplate();
        BuildPages(true);
        HandOverPages();
    } catch (const std::exception&) {
        ShowMsg(ReportMsg::BuildError);
    }
}

bool TReportRunTime::AbortPrinting()
{
    if (!m_printingOn)
        return true;
    return m_printingOn->abort();
}

bool TReportRunTime::RunDesigner(bool fromPreview)
{
    std::unique_ptr<QWidget> form(
        CreateRegisteredForm(kReportDesignFormName, ApplicationOwned ? nullptr : OwnerWidget()));
    auto* designer = dynamic_cast<IReportDesignForm*>(form.get());
    auto* dialog = qobject_cast<QDialog*>(form.get());
    if (!designer || !dialog)
        return false;
    QBuffer stream(&m_templateStream);
    if (!m_reportFile.isEmpty()) {
        designer->OpenTemplateFile(m_reportFile);
    } else if (fromPreview && !m_templateStream.isEmpty()) {
        stream.open(QIODevice::ReadWrite);
        designer->OpenTemplateStream(stream);
    }
    if (fromPreview)
        designer->SetPreviewEnabled(false);
    RunModal(*dialog);
    return true;
}

void TReportRunTime::DesignReport() { RunDesigner(false); }

void TReportRunTime::PreviewReport()
{
    ClearPages();
    FreeDataSets();
    if (m_reportFile.isEmpty() && m_setData.isEmpty()) {
        ShowMsg(ReportMsg::NothingToPreview);
        return;
    }
    // Every data set bound here follows its controls again afterwards,
    // whatever happens in between.
    struct TResumeControls {
        TReportRunTime* RunTime;
        ~TResumeControls()
        {
            for (const QString& line : std::as_const(RunTime->m_setData)) {
                try {
                    RunTime->ExecCommandLine(line, false, false);
                } catch (const std::exception&) {
                }
            }
        }
    } resume{this};
    int dataLine = -1;
    try {
        SetReportFile(m_reportFile);
        for (const QString& line : std::as_const(m_setData))
            ExecCommandLine(line, true, true);
        dataLine = BuildPages(false);
    } catch (const std::exception&) {
        ShowMsg(ReportMsg::BuildError);
        return;
    }
    if (dataLine < 0)
        return;
    m_previewForm = std::make_unique<TPreviewForm>(this, ApplicationOwned ? nullptr : OwnerWidget());
    TPreviewForm& form = *m_previewForm;
    TReportControl& page = *form.Page();
    page.setEnabled(EnableEdit);
    page.PreviewMode = true;
    form.PrintSetupButton()->setEnabled(false);
    form.PrintButton()->setEnabled(false);
    form.EditTemplateButton()->setVisible(EditTemplate);
    SetQZTag(&form, dataLine);
    page.StoredPageWidth = RecordedPageWidth;
    page.StoredPageHeight = RecordedPageHeight;
    form.SetZoom(PreviewZoom);
    page.PreviewEditLines = FirstSumLine;
    page.PreviewEditEnabled = true;
    form.SetPages(m_pages);
    form.ShowPage(1);
    RunModal(form);
    ClearPages();
    page.PreviewEditEnabled = false;
    m_previewForm.reset();
}
