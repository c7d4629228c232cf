#pragma once
// The printers of this workstation, behind one seam: which printers are
// installed, which one is the default, the printer that print jobs go to
// (the default one until a print dialog chooses another), and a job of its
// own on the default printer for what prints without a dialog. The program
// asks the installed printers through QPrinterInfo; tests install no
// printer at all, or one that writes a PDF file.
//
// Paper is described as stored report templates describe it, in the terms
// of a Windows printer's device mode: a paper code (9 is A4, 256 a size of
// the user's own), an orientation (1 portrait, 2 landscape) and the paper's
// length and width in tenths of a millimetre.
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class IPrinterService {
public:
    virtual ~IPrinterService() = default;
    virtual QStringList InstalledPrinters() const = 0;
    // Empty when no printer is installed.
    virtual QString DefaultPrinter() const = 0;
    // The printer jobs go to; owned by the service, nullptr without printers.
    virtual QPrinter* CurrentPrinter() = 0;
    // A printer for one job on the default printer as the system sets it
    // up, whatever a print dialog has since chosen for CurrentPrinter
    // (another printer, or a file that a job printed without asking would
    // overwrite); nullptr without printers.
    virtual std::unique_ptr<QPrinter> DefaultPrinterJob() = 0;
};

// The service in force; never null.
IPrinterService& PrinterService();
// Installs a service (not owned); nullptr restores the system's printers.
void SetPrinterService(IPrinterService* service);
// True when at least one printer is installed.
bool PrinterInstalled();

class TSystemPrinterService final : public IPrinterService {
public:
    QStringList InstalledPrinters() const override;
    QString DefaultPrinter() const override;
    QPrinter* CurrentPrinter() override;
    std::unique_ptr<QPrinter> DefaultPrinterJob() override;

private:
    std::unique_ptr<QPrinter> m_current;
};

class TNoPrinterService final : public IPrinterService {
public:
    QStringList InstalledPrinters() const override { return {}; }
    QString DefaultPrinter() const override { return {}; }
    QPrinter* CurrentPrinter() override { return nullptr; }
    std::unique_ptr<QPrinter> DefaultPrinterJob() override { return nullptr; }
};

// One printer that writes every job into a PDF file (A4 unless changed);
// a dialog may point the current printer at another file, the default
// printer's jobs still go into this one.
class TPdfPrinterService final : public IPrinterService {
public:
    explicit TPdfPrinterService(const QString& fileName);
    QStringList InstalledPrinters() const override { return {m_fileName}; }
    QString DefaultPrinter() const override { return m_fileName; }
    QPrinter* CurrentPrinter() override { return m_printer.get(); }
    std::unique_ptr<QPrinter> DefaultPrinterJob() override;

private:
    QString m_fileName;
    std::unique_ptr<QPrinter> m_printer;
};

// Puts a service in force for the lifetime of the object (tests).
class TScopedPrinterService {
public:
    explicit TScopedPrinterService(std::unique_ptr<IPrinterService> service);
    ~TScopedPrinterService();
    IPrinterService& Service() { return *m_service; }

private:
    std::unique_ptr<IPrinterService> m_service;
    IPrinterService* m_previous;
};

// A printer that cannot serve a job, e.g. no printer to take its paper.
class EPrinterError : public std::runtime_error {
public:
    explicit EPrinterError(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr int kUserPaperSize = 256;

struct TPaperSettings {
    int PaperSize = 0;        // paper code; 256 a size of the user's own
    int PaperOrientation = 0; // 1 portrait, 2 landscape, 0 unchanged
    int PaperLength = 0;      // tenths of a millimetre, portrait
    int PaperWidth = 0;
};

// The paper the printer is set to.
TPaperSettings PaperOf(const QPrinter& printer);
// Sets the printer's paper: a length and width (both above 0) give the size,
// otherwise the paper code does; an unknown code leaves the size as it is.
void ApplyPaper(QPrinter& printer, const TPaperSettings& paper);
