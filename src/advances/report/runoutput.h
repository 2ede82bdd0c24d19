#pragma once
// The one call that writes a run of the supplier-advance report to a file, by the path's kind:
//   .pdf   the layout the filter chooses, as the preview shows it;
//   .png   one image per page of that layout (FILE-001.png, FILE-002.png, ...);
//   .csv   the rows of one of the run's queries (the layout's main one unless told);
//   .xlsx  the report itself as a workbook (reportworkbook.h), or the rows of one query in the
//          workbook the report windows' spreadsheet export writes.
// The report command, the report window's preview ("Salvar") and its print to a PDF file all
// write through here; PDF and PNG go on to the engine's file writer (reporting/reportfiles.h),
// which the print dialog of any other report and the device "PDFFile" use too.
//
// Every file is written under a temporary name beside its target and put in place when complete:
// a failure leaves no partial file and the target as it was. Errors: PeriodRefused for a filter
// the report refuses (before anything is read), the data layer's errors unchanged, the writers'
// errors (reporting::ReportError, files::WriteError, exporting::XlsError, std::runtime_error
// "cannot write PATH: reason") with a message for the user.

#include "report/advancereport.h"
#include "reporting/reportfiles.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace keldo::reporting {
class PageList;
struct PageSetup;
} // namespace keldo::reporting

namespace keldo::report {

enum class OutputKind
{
    Pdf,
    Png,
    Csv,
    Workbook
};

// The kind of file a path names, by its suffix (case ignored); nullopt for any other.
std::optional<OutputKind> outputKind(const QString& path);

struct OutputOptions
{
    // The kind of file; unset: by the path's suffix.
    std::optional<OutputKind> kind;
    // CSV and a workbook of rows: the query whose rows are written (unset: the layout's main
    // one, the advance list for the analytic layouts, the synthetic lines otherwise).
    std::optional<ReportRows> rows;
    // A workbook: the report itself rather than one query's rows.
    bool reportWorkbook = false;
    // CSV text cells exactly as stored rather than made safe for spreadsheets.
    bool rawCsv = false;
    // PDF and PNG: called with each page number as the page is done.
    reporting::PageProgress progress;
    // PDF only: the pages written.
    reporting::PageRange range;
    // PDF and PNG from pages the run has already made (the preview's), written as they stand
    // rather than made again; both or neither.
    const reporting::PageList* pages = nullptr;
    const reporting::PageSetup* pageSetup = nullptr;
};

// Writes `filter`'s report through `run` into `path`. Returns the files written.
QStringList writeOutput(AdvanceReport& run, const AdvanceFilter& filter, const QString& path,
                        const OutputOptions& options = {});

} // namespace keldo::report
