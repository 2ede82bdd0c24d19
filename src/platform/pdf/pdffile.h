#pragma once
// The engine's "PDFFile" device type: a report printed with that type is generated into a
// PdfDevice on its text file name. The engine knows no PDF writer of its own; a program that
// prints to PDF files installs this output once (the windows do it with their printing, see
// reportviewer/printing.h). Errors are the device's: a reporting::ReportError, the target left as
// it was.

namespace keldo::reporting {
class Report;
}

namespace keldo::pdf {

// Generates `report` into the PDF file named by its text file name.
void printToPdfFile(reporting::Report& report);
// Makes printToPdfFile the engine's "PDFFile" output.
void installPdfOutput();

} // namespace keldo::pdf
