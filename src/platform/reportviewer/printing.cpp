/*
 * Implements the one printing path that printing.h describes. printReport and printPages both go
 * through printWith and differ only in how pages reach the printer: generating the report into a
 * PrinterDevice, or replaying a PageList already made. They also differ in which file writer gets
 * the PDF case. printWith checks for a printer, runs the dialog, and then either passes the chosen
 * file and page range to the PDF callback or builds a PrinterDevice over a local QPrinter for the
 * render callback.
 */
#include "reportviewer/printing.h"

#include "reporting/pagelist.h"
#include "reporting/report.h"
#include "reporting/reportfiles.h"
#include "reportviewer/printerdevice.h"

#include <QPrinter>

#include <functional>

namespace keldo::reportviewer {

namespace {

// Common steps of both ways of printing: `render` sends the pages to the printer device, `toPdf`
// writes them (from, to: the page range, 0 for none) to a PDF file.
void printWith(reporting::Report& report, const reporting::PageSetup& setup, int pageCount,
               const std::function<void(PrinterDevice&)>& render,
               const std::function<void(const QString&, int, int)>& toPdf)
{
    // Only the module's own dialog offers a destination besides the printers.
    const bool ownDialog = report.showPrintDialog() && report.printDialogFunction();
    // With no replacement dialog to run, a missing printer fails here before any dialog shows.
    // With the module's dialog the check waits, because that dialog may choose a PDF file that
    // needs no printer.
    if (!ownDialog)
        PrinterDevice::requireInstalledPrinter();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(setup.documentName);
    // Without showPrintDialog the printer keeps its defaults. A false return (the user cancelled)
    // ends the call with nothing printed.
    if (report.showPrintDialog() && !runPrintDialog(report, printer, pageCount))
        return;
    if (printsToPdfFile(printer)) {
        // Only an explicit range is passed on. Otherwise 0, 0 means no range; a choice of pages 3
        // to 5 gives toPdf(file, 3, 5).
        const bool range = printer.printRange() == QPrinter::PageRange;
        toPdf(printer.outputFileName(), range ? printer.fromPage() : 0,
              range ? printer.toPage() : 0);
        return;
    }
    // Checked again because the first check is skipped when the module's own dialog runs.
    PrinterDevice::requireInstalledPrinter();
    // The device holds the printer by reference; as locals, the device is destroyed before the
    // printer.
    PrinterDevice device(printer);
    render(device);
}

} // namespace

void installPrinting()
{
    reporting::Report::setPrinterOutput(&printReport);
}

void printReport(reporting::Report& report)
{
    // No page count yet, since the pages are generated only after the dialog.
    printWith(
        report, report.pageSetup(), 0,
        [&report](PrinterDevice& device) { report.generate(device); },
        [&report](const QString& file, int from, int to) {
            reporting::writeReportFile(report, file,
                                       {.kind = reporting::PageFileKind::Pdf, .range = {from, to}});
        });
}

void printPages(reporting::Report& report, const reporting::PageSetup& setup,
                const reporting::PageList& pages)
{
    // The page list is already made, so its count goes to the system dialog's page range.
    printWith(
        report, setup, pages.pageCount(),
        [&](PrinterDevice& device) { reporting::sendPages(pages, setup, device); },
        [&](const QString& file, int from, int to) {
            reporting::writePageFile(pages, setup, file,
                                     {.kind = reporting::PageFileKind::Pdf, .range = {from, to}});
        });
}

bool printsToPdfFile(const QPrinter& printer)
{
    // A PDF format with an empty file name is not taken as a file choice.
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool runPrintDialog(const reporting::Report& report, QPrinter& printer, int pageCount)
{
    // The replacement's return value decides alone whether printing goes on.
    if (report.printDialogFunction())
        return report.printDialogFunction()(printer);
    return PrinterDevice::execSystemDialog(printer, pageCount);
}

} // namespace keldo::reportviewer
