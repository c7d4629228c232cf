#pragma once
// Applying a report's printer settings: when the printer cannot be used (no
// printer installed, an unusable driver) the user is told and the report
// prints without its own settings.
#include <QPrinter>
#include <functional>

inline const QString kPrinterErrorText = QStringLiteral("打印机错误或打印机驱动程序错误 !");

// Whether the printer of a print job can be used (always true for a file).
bool PrinterUsable(const QPrinter& printer);
// Runs `apply` on the printer when it is usable; otherwise shows the
// printer error message and leaves the printer as it is. True when applied.
bool ApplyReportPrinterSettings(QPrinter& printer, const std::function<void(QPrinter&)>& apply);
