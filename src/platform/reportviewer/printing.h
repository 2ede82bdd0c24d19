#pragma once
// Printing a report: the one path behind a report printed with the device "Printer" and the
// viewer's print button. It runs the report's print dialog (its replacement when one is set,
// else the system dialog with the page range; cancelling prints nothing) and draws the pages
// through the printer device, or, when the dialog's choice is a PDF file (the module's dialog
// offers "Arquivo PDF"), writes them through the engine's file writer (reporting/reportfiles.h):
// the file the report command writes for the same run, written beside the target and moved over
// it when complete.
// Without an installed printer, a report printed without a dialog, or with the system dialog, is
// a ReportError "Nenhuma impressora instalada.".

class QPrinter;

namespace keldo::reporting {
class PageList;
class Report;
struct PageSetup;
} // namespace keldo::reporting

namespace keldo::reportviewer {

// Installs printReport as the engine's "Printer" output (idempotent). A program with windows
// calls it once when it starts: the module at its start-up.
void installPrinting();

// Generates the report into the printer.
void printReport(reporting::Report& report);
// Prints pages the report has already generated (the viewer's).
void printPages(reporting::Report& report, const reporting::PageSetup& setup,
                const reporting::PageList& pages);
// The report's print dialog: its replacement when set, else the system dialog.
bool runPrintDialog(const reporting::Report& report, QPrinter& printer, int pageCount);
// Whether the printer holds the choice of a PDF file rather than a printer.
bool printsToPdfFile(const QPrinter& printer);

} // namespace keldo::reportviewer
