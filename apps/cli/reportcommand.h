#pragma once
// The keldo-report command: the supplier-advance report without a window. Filters as options
// (the filter window's meanings and defaults), output by file extension: CSV (the rows of one
// report query in keldo-sql's CSV form), PDF (the chosen layout as the preview shows it) or PNG
// (one numbered file per page of that layout) or XLSX (the rows of that query in the workbook
// the report windows' spreadsheet export writes, or with --relatorio the report as a workbook).
// Exit status 0 on success, 1 on a database error (its message on stderr), 2 on a usage error or a
// filter the report refuses (its message). An output that is the database file itself (by any
// name: a link, another path), for PNG any page of the output's name there is now, is a usage
// error; so is an output (or page) that is a FIFO, a device or a socket: only regular files are
// replaced.

#include "report/advancefilter.h"
#include "cli/connectionoptions.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace keldo::cli::reportcommand {

enum ExitStatus
{
    Success = 0,
    DatabaseFailure = 1,
    UsageFailure = 2
};

enum class QueryChoice
{
    Layout, // the main query of the chosen layout
    Relatorio,
    SubRelatorio,
    Sintetico
};

enum class OutputFormat
{
    Csv,
    Pdf,
    Png,
    Xlsx
};

struct Options
{
    ConnectionOptions connection;
    QString database; // the file of --db (empty for an ODBC data source)
    QString output;
    OutputFormat format = OutputFormat::Csv;
    report::AdvanceFilter filter;
    QueryChoice query = QueryChoice::Layout;
    // Layouts only: the print date-time of the page footers (unset: the clock), the session's
    // current company (its logo heads the report) and the database user named in the footer
    // (empty: the operating-system user).
    std::optional<double> printDateTime;
    double currentCompany = 1;
    QString user;
    bool rawCsv = false; // CSV text cells exactly as stored, not made safe for spreadsheets
    // XLSX only: the report itself (lines per supplier with subtotals, documents, aging) instead
    // of one query's rows.
    bool reportWorkbook = false;
};

// `today` fills the dates that are not given and the purchase-order year. Throws
// std::invalid_argument naming the option for a usage error.
Options parseArguments(const QStringList& args, report::TDateTime today);
// Writes the output; a progress line goes to `err` while a layout renders when `progress` is set
// (the command sets it when stderr is a terminal).
int run(const Options& options, std::FILE* err, bool progress = false);
QString usage();

} // namespace keldo::cli::reportcommand
