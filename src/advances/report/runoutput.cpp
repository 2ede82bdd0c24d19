/*
 * Writes one run of the report to a file whose kind comes from the options or else from the path's
 * suffix. PDF and PNG go to the engine's page writers. They reuse the preview's pages when both
 * pages and setup are given, and otherwise prepare the run afresh. CSV and row workbooks prepare
 * one row set, chosen by rowsOf. The report workbook is handed whole to writeReportWorkbook. An
 * unknown kind throws ReportError before anything is prepared or read.
 */
#include "report/runoutput.h"

#include "exporting/csvwriter.h"
#include "exporting/planilharelatorio.h"
#include "exporting/txlsreadwrite.h"
#include "report/reportworkbook.h"
#include "reporting/report.h"
#include "reporting/reporterror.h"

#include <QFileInfo>

namespace keldo::report {

namespace {

// An explicit row choice wins. Otherwise the layout decides: with analitico true and rows unset,
// the Relatorio rows are written, and with it false the Sintetico rows.
ReportRows rowsOf(const AdvanceFilter& filter, const OutputOptions& options)
{
    if (options.rows)
        return *options.rows;
    return filter.analitico ? ReportRows::Relatorio : ReportRows::Sintetico;
}

QStringList writePages(AdvanceReport& run, const AdvanceFilter& filter, const QString& path,
                       reporting::PageFileKind kind, const OutputOptions& options)
{
    const reporting::PageFileOptions pageOptions{
        .kind = kind, .range = options.range, .progress = options.progress};
    // The stored pages are used only when both pointers are set. Either one alone falls back to
    // preparing the run again from the filter.
    if (options.pages && options.pageSetup)
        return reporting::writePageFile(*options.pages, *options.pageSetup, path, pageOptions);
    return reporting::writeReportFile(run.prepare(filter), path, pageOptions);
}

} // namespace

std::optional<OutputKind> outputKind(const QString& path)
{
    // QFileInfo takes the text after the last dot, so "Saida.PDF" gives "pdf" and Pdf. A name
    // without a dot gives an empty suffix and nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return OutputKind::Pdf;
    if (suffix == QLatin1String("png"))
        return OutputKind::Png;
    if (suffix == QLatin1String("csv"))
        return OutputKind::Csv;
    if (suffix == QLatin1String("xlsx"))
        return OutputKind::Workbook;
    return std::nullopt;
}

QStringList writeOutput(AdvanceReport& run, const AdvanceFilter& filter, const QString& path,
                        const OutputOptions& options)
{
    // A kind in the options overrides the suffix, so "out.txt" with kind Csv still writes CSV.
    const std::optional<OutputKind> kind = options.kind ? options.kind : outputKind(path);
    if (!kind)
        throw reporting::ReportError(
            QStringLiteral("Formato de arquivo desconhecido: '%1' (use .pdf, .png, .csv ou .xlsx).")
                .arg(path));
    switch (*kind) {
    case OutputKind::Pdf:
        return writePages(run, filter, path, reporting::PageFileKind::Pdf, options);
    case OutputKind::Png:
        return writePages(run, filter, path, reporting::PageFileKind::Png, options);
    case OutputKind::Csv:
        // One pass in order: the rows are read a block at a time.
        exporting::writeCsvFile(
            run.prepareRows(filter, rowsOf(filter, options), RowReading::ForwardOnly), path,
            options.rawCsv ? exporting::CsvCells::Raw : exporting::CsvCells::SpreadsheetSafe);
        return {path};
    case OutputKind::Workbook:
        if (options.reportWorkbook) {
            writeReportWorkbook(run, filter, path);
        } else {
            exporting::TXLSReadWriteII5 xls;
            // Unlike the CSV's forward-only pass, the workbook of rows is prepared with
            // RowReading::Whole.
            exporting::GravarPlanilhaRelatorio(
                run.prepareRows(filter, rowsOf(filter, options), RowReading::Whole), xls, path);
        }
        return {path};
    }
    return {};
}

} // namespace keldo::report
