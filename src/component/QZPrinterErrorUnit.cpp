#include "QZPrinterErrorUnit.h"

#include "QZMsgUnit.h"

#include <QPrinterInfo>

bool PrinterUsable(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return true; // printing to a file needs no printer
    if (!printer.isValid())
        return false;
    return !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

bool ApplyReportPrinterSettings(QPrinter& printer, const std::function<void(QPrinter&)>& apply)
{
    if (!PrinterUsable(printer)) {
        // a notice: "提示信息", the exclamation icon and OK, over the active window
        ShowMsg(kPrinterErrorText);
        return false;
    }
    if (apply)
        apply(printer);
    return true;
}
