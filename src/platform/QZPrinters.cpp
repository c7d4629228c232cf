/*
 * Answers printer requests through one replaceable service pointer, falling back to the system's
 * printers while it is null. The system service keeps one current printer, built on first demand,
 * but builds each job printer anew, so settings changed on the current one do not reach a job. The
 * paper functions translate between a QPrinter's layout and TPaperSettings. The pointer is a plain
 * global without a lock, and a service put there must outlive its stay.
 */
#include "QZPrinters.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

namespace {
TSystemPrinterService* SystemService()
{
    static TSystemPrinterService service;
    return &service;
}
IPrinterService* g_service = nullptr;
} // namespace

IPrinterService& PrinterService() { return g_service ? *g_service : *SystemService(); }

void SetPrinterService(IPrinterService* service) { g_service = service; }

bool PrinterInstalled() { return !PrinterService().InstalledPrinters().isEmpty(); }

QStringList TSystemPrinterService::InstalledPrinters() const { return QPrinterInfo::availablePrinterNames(); }

QString TSystemPrinterService::DefaultPrinter() const
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    // Printers can be installed with none marked as default; the first one listed then stands in.
    const QStringList all = InstalledPrinters();
    return all.isEmpty() ? QString() : all.first();
}

QPrinter* TSystemPrinterService::CurrentPrinter()
{
    // Once built, the printer stays even if the system's default changes. Finding none is not
    // remembered, so the next call looks again.
    if (!m_current) {
        const QString name = DefaultPrinter();
        if (name.isEmpty())
            return nullptr;
        m_current = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    }
    return m_current.get();
}

std::unique_ptr<QPrinter> TSystemPrinterService::DefaultPrinterJob()
{
    const QString name = DefaultPrinter();
    if (name.isEmpty())
        return nullptr;
    return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
}

namespace {
std::unique_ptr<QPrinter> PdfFilePrinter(const QString& fileName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}
} // namespace

TPdfPrinterService::TPdfPrinterService(const QString& fileName) : m_fileName(fileName), m_printer(PdfFilePrinter(fileName))
{
}

std::unique_ptr<QPrinter> TPdfPrinterService::DefaultPrinterJob() { return PdfFilePrinter(m_fileName); }

TScopedPrinterService::TScopedPrinterService(std::unique_ptr<IPrinterService> service)
    : m_service(std::move(service)), m_previous(g_service)
{
    // m_previous has already taken the old pointer in the initializer list; nested scopes must
    // therefore end in reverse order.
    SetPrinterService(m_service.get());
}

// The body runs before m_service is destroyed, so the pointer is moved off the service first.
TScopedPrinterService::~TScopedPrinterService() { SetPrinterService(m_previous); }

EPrinterError::EPrinterError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

TPaperSettings PaperOf(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    TPaperSettings paper;
    paper.PaperSize = size.id() == QPageSize::Custom || size.windowsId() == 0 ? kUserPaperSize : size.windowsId();
    paper.PaperOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    // QPageSize knows no orientation: A4 in landscape still gives 210 by 297 mm, hence width 2100
    // and length 2970.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    paper.PaperWidth = int(std::lround(mm.width() * 10));
    paper.PaperLength = int(std::lround(mm.height() * 10));
    return paper;
}

void ApplyPaper(QPrinter& printer, const TPaperSettings& paper)
{
    // Measures win over the code; code 256 without both measures leaves the size alone.
    if (paper.PaperLength > 0 && paper.PaperWidth > 0) {
        // A standard sheet given by its measures is still that sheet.
        printer.setPageSize(QPageSize(QSizeF(paper.PaperWidth / 10.0, paper.PaperLength / 10.0),
                                      QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    } else if (paper.PaperSize > 0 && paper.PaperSize != kUserPaperSize) {
        const QPageSize::PageSizeId id = QPageSize::id(paper.PaperSize);
        if (id != QPageSize::Custom)
            printer.setPageSize(QPageSize(id));
    }
    // Any other value, 0 included, keeps the printer's present orientation.
    if (paper.PaperOrientation == 1)
        printer.setPageOrientation(QPageLayout::Portrait);
    else if (paper.PaperOrientation == 2)
        printer.setPageOrientation(QPageLayout::Landscape);
}
