#include "printing.h"

#include "pagelist.h"
#include "pdffile.h"
#include "printerdevice.h"
#include "report.h"

#include <QPrinter>

#include <functional>

namespace keldo::reportviewer {

namespace {

// Common steps of both ways of printing; `render` sends the pages to the device.
void printWith(reporting::Report& report, const reporting::PageSetup& setup, int pageCount,
               const std::function<void(PrinterDevice&)>& render)
{
    PrinterDevice::requireInstalledPrinter();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(setup.documentName);
    if (report.showPrintDialog() && !runPrintDialog(report, printer, pageCount))
        return;
    PrinterDevice device(printer);
    render(device);
}

} // namespace

void installPrinting()
{
    reporting::Report::setPrinterOutput(&printReport);
    pdf::installPdfOutput();
}

void printReport(reporting::Report& report)
{
    printWith(report, report.pageSetup(), 0,
              [&report](PrinterDevice& device) { report.generate(device); });
}

void printPages(reporting::Report& report, const reporting::PageSetup& setup,
                const reporting::PageList& pages)
{
    printWith(report, setup, pages.pageCount(), [&](PrinterDevice& device) {
        device.startJob(setup, pages.sharedResources());
        for (int i = 0; i < pages.pageCount(); ++i) {
            reporting::Page copy = pages.page(i);
            device.receivePage(std::move(copy));
        }
        device.endJob();
    });
}

bool runPrintDialog(const reporting::Report& report, QPrinter& printer, int pageCount)
{
    if (report.printDialogFunction())
        return report.printDialogFunction()(printer);
    return PrinterDevice::execSystemDialog(printer, pageCount);
}

} // namespace keldo::reportviewer
