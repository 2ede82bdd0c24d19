/*
 * Opens a PdfDevice on the report's text file name and generates the report into it;
 * installPdfOutput registers this routine as the engine's output.
 */
#include "pdffile.h"

#include "pdfdevice.h"
#include "report.h"

namespace keldo::pdf {

void printToPdfFile(reporting::Report& report)
{
    PdfDevice device(report.textFileName());
    report.generate(device);
}

void installPdfOutput()
{
    reporting::Report::setPdfOutput(&printToPdfFile);
}

} // namespace keldo::pdf
