#pragma once
// Printing a report on a printer: the one path behind a report printed with the device
// "Printer" and the viewer's print button. It checks that a printer is installed (ReportError
// "Nenhuma impressora instalada." otherwise), runs the report's print dialog (its replacement
// when one is set, else the system dialog with the page range; cancelling prints nothing), and
// draws the pages through the printer device.

class QPrinter;

namespace keldo::reporting {
class PageList;
class Report;
struct PageSetup;
} // namespace keldo::reporting

namespace keldo::reportviewer {

// Installs printReport as the engine's printer output and the PDF writer as its "PDFFile"
// output (idempotent). Programs with windows call it once at start; the viewer does it when it
// is created.
void installPrinting();

// Generates the report into the printer.
void printReport(reporting::Report& report);
// Prints pages the report has already generated (the viewer's).
void printPages(reporting::Report& report, const reporting::PageSetup& setup,
                const reporting::PageList& pages);
// The report's print dialog: its replacement when set, else the system dialog.
bool runPrintDialog(const reporting::Report& report, QPrinter& printer, int pageCount);

} // namespace keldo::reportviewer
