#pragma once
// The keldo-report command: the supplier-advance report without a window. Filters as options
// (the filter window's meanings and defaults), output by file extension (CSV: the rows of one
// report query in keldo-sql's CSV form). Exit status 0 on success, 1 on a database error (its
// message on stderr), 2 on a usage error or a filter the report refuses (its message).

#include "advancefilter.h"

#include <QString>
#include <QStringList>

#include <cstdio>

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

struct Options
{
    QString database;
    QString output;
    report::AdvanceFilter filter;
    QueryChoice query = QueryChoice::Layout;
};

// `today` fills the dates that are not given and the purchase-order year. Throws
// std::invalid_argument naming the option for a usage error.
Options parseArguments(const QStringList& args, report::TDateTime today);
int run(const Options& options, std::FILE* err);
QString usage();

} // namespace keldo::cli::reportcommand
