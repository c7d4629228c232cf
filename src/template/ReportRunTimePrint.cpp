// The runs: printing, the preview and what it calls back, the designer.
#include "ReportRunTimeUnit.h"

#include "QZDataSet.h"
#include "QZFormRegistry.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZPrinterErrorUnit.h"
#include "QZPrinters.h"
#include "QZTag.h"
#include "ReportControlUnit.h"
#include "ReportFormsUnit.h"
#include "ReportPreviewUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

// Builds a bound template's pages and sends them to the printer or to a modal preview window.
// Print, PrintPreview and PreviewReport clear the old pages, run the command lines where needed
// and call BuildPages, which fills m_pages in two passes. Print replays those pages through
// LoadPage and PrintPage, while a preview receives the whole list. m_previewForm is set while a
// preview is open, and Reload, RebuildPreview and AbortPrinting act on that shared state.
// KeepDataSets lets the bindings outlive a print started from PrintPreview's window.
void ShowNoPrinter()
{
    TMessageRequest r;
    r.kind = TMsgKind::Notice;
    r.caption = ReportMsg::NoPrinterCaption;
    r.text = ReportMsg::NoPrinter;
    r.owner = QApplication::activeWindow();
    MessageService().Show(r);
}

// --- running ----------------------------------------------------------------------------------

int TReportRunTime::BuildPages(bool showProgress)
{
    SeqNo = 0;
    // The counting pass leaves the detail data set at its end; the writing
    // pass starts where it started, so that the header lines show the same
    // records in both and the page count holds.
    std::vector<std::pair<TQZDataSet*, TQZBookmark>> positions;
    // Gone and closed data sets are left out, and one registered under two names is bookmarked
    // once.
    auto remember = [&positions](TQZDataSet* dataSet) {
        if (dataSet && dataSet->Active() &&
            std::none_of(positions.begin(), positions.end(), [dataSet](const auto& p) { return p.first == dataSet; }))
            positions.push_back({dataSet, dataSet->GetBookmark()});
    };
    for (const TDatasetItem& item : m_dataSets)
        remember(item.DataSet);
    remember(DefaultDataSet);
    // The first pass returns the page count, which the second pass takes as its total for the page
    // numbers.
    const int count = FillPages(false, 0);
    if (count <= 0)
        return -1; // "没有数据记录" has been said
    // A bookmark that is no longer valid is passed over, and that data set stays where the
    // counting pass left it.
    for (const auto& [dataSet, bookmark] : positions)
        if (dataSet->BookmarkValid(bookmark))
            dataSet->GotoBookmark(bookmark);
    // The guard hides the progress form on return and also when FillPages raises, so it cannot
    // stay on the screen.
    struct THideProgress {
        TREPmessform* Form;
        ~THideProgress() { Form->hide(); }
    } hide{m_progressForm.get()};
    if (showProgress)
        m_progressForm->ShowText(ReportMsg::Building);
    // This is the detail line's index, and 0 is a good result, so callers must test for below
    // zero.
    return FillPages(true, count);
}

void TReportRunTime::SetUpPaper(QPrinter& printer)
{
    TPaperSettings paper{PaperSize, PaperOrientation, PaperLength, PaperWidth};
    // A paper of the user's own, and a single page, measure the page itself.
    if (PaperSize == kUserPaperSize)
        paper.PaperOrientation = 1;
    // Pixels become tenths of a millimetre: a page 100 mm high gives a PaperLength of 1000.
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
        // CurrentPage is read after SetPages, so it is the number the preview holds once it has
        // the new list.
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
        // Pages are always rebuilt for a print, so those of an earlier run never mix with the new
        // ones.
        ClearPages();
        // Command lines run only when nothing is registered yet. Errors are not ignored here, so a
        // line naming no data set ends the print with BuildError; PrintPreview ignores such lines.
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
            // Without a chosen range the whole report is printed. With 5 pages, a range of 3 to 9
            // prints 3 to 5, and 4 to 2 prints page 4 alone.
            if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
                from = std::max(1, printer.fromPage());
                to = std::min(count, std::max(from, printer.toPage()));
            }
        }
        printer.setDocName(ReportTitle.isEmpty() ? ReportMsg::Untitled : ReportTitle);
        QPainter painter;
        if (!painter.begin(&printer))
            throw EPrinterError(kPrinterErrorText);
        // AbortPrinting reaches the job through this pointer, so it is set only while the job runs
        // and cleared on the error path too.
        m_printingOn = &printer;
        for (int page = from; page <= to; ++page) {
            if (LoadPage(page))
                PrintPage(painter, printer.width(), printer.height());
            if (m_previewForm) // lets "中止打印" be pressed
                QCoreApplication::processEvents();
            // Checked after the events have run and before newPage, so an abort during this page
            // starts no further one.
            if (printer.printerState() == QPrinter::Aborted)
                break;
            // A page break goes only between pages, since one after the last would add an empty
            // sheet: pages 2 to 4 need two.
            if (page < to)
                printer.newPage();
        }
        painter.end();
        m_printingOn = nullptr;
        if (!KeepDataSets)
            FreeDataSets();
        // BuildPages has replaced the pages that an open preview was showing, so it gets the new
        // list.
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
        // The data sets may already be bound here, so this exit has to release them.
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

        // Created after the build, so a report without records opens no window. OwnerWidget runs
        // before the assignment and still gives the calling window as parent.
        m_previewForm = std::make_unique<TPreviewForm>(this, OwnerWidget());
        SetUpPaper(SetPrinterPaper());
        TPreviewForm& form = *m_previewForm;
        form.Page()->setEnabled(EnableEdit);
        form.Page()->PreviewMode = previewMode;
        form.EditTemplateButton()->setVisible(EditTemplate);
        // Reload edits the margins in the template file, so without a file the button has nothing
        // to work on.
        form.PrintSetupButton()->setEnabled(!m_reportFile.isEmpty());
        SetQZTag(&form, dataLine);
        // Print frees the bindings when this is false. It stays true while the window is open, so
        // that printing twice or rebuilding still finds the data sets.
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
    // The registry hands back a plain widget, so a missing form and one of another kind both end
    // as false.
    auto* dialog = dynamic_cast<IMarginkForm*>(form.get());
    if (!dialog)
        return false;
    TReportControl page;
    page.LoadFromFile(m_reportFile);
    if (dialog->Execute(page) != 1)
        return false;
    // The file must be saved before the rebuild, because ReloadTemplate reads the template from it
    // again.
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
    // No running job counts as success, so false is left for an abort that the printer refused.
    if (!m_printingOn)
        return true;
    return m_printingOn->abort();
}

bool TReportRunTime::RunDesigner(bool fromPreview)
{
    std::unique_ptr<QWidget> form(
        CreateRegisteredForm(kReportDesignFormName, ApplicationOwned ? nullptr : OwnerWidget()));
    // The same object is needed in two roles: the interface takes the template, the QDialog is run
    // modally.
    auto* designer = dynamic_cast<IReportDesignForm*>(form.get());
    auto* dialog = qobject_cast<QDialog*>(form.get());
    if (!designer || !dialog)
        return false;
    QBuffer stream(&m_templateStream);
    if (!m_reportFile.isEmpty()) {
        designer->OpenTemplateFile(m_reportFile);
    } else if (fromPreview && !m_templateStream.isEmpty()) {
        // The buffer works directly on m_templateStream, so whatever the designer writes to it is
        // what ReloadTemplate reads next.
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
    // Earlier registrations are dropped, so m_dataSets holds just what the command lines below
    // bind.
    FreeDataSets();
    if (m_reportFile.isEmpty() && m_setData.isEmpty()) {
        ShowMsg(ReportMsg::NothingToPreview);
        return;
    }
    // Every data set bound here follows its controls again afterwards,
    // whatever happens in between.
    struct TResumeControls {
        TReportRunTime* RunTime;
        // With registering false, ExecCommandLine only enables the controls again. Each line has
        // its own catch, so one failure neither leaves the destructor nor keeps the other data
        // sets from resuming.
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
        // The controls are disabled before the passes move through the records, and stay so until
        // the preview has closed.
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
    // These sizes are set during the writing pass, so they must be read after BuildPages.
    page.StoredPageWidth = RecordedPageWidth;
    page.StoredPageHeight = RecordedPageHeight;
    form.SetZoom(PreviewZoom);
    page.PreviewEditLines = FirstSumLine;
    page.PreviewEditEnabled = true;
    form.SetPages(m_pages);
    form.ShowPage(1);
    RunModal(form);
    ClearPages();
    // The page belongs to the form, so it must not be touched after the reset below.
    page.PreviewEditEnabled = false;
    m_previewForm.reset();
}
