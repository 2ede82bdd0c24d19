#pragma once
// The keldo-sql command: parses the command line, runs the statement and writes the result.
// Exit status 0 on success, 1 on a database error or an output that could not be written in full
// (the message on stderr), 2 on a usage error. The output is checked to the final flush.

#include "connectionoptions.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <utility>
#include <vector>

namespace keldo::cli::sqlcommand {

enum ExitStatus
{
    Success = 0,
    DatabaseFailure = 1,
    UsageFailure = 2
};

struct Options
{
    ConnectionOptions connection;
    QString statement;
    std::vector<std::pair<QString, QString>> params; // NAME, VALUE as given
    bool translate = false;
    bool rawCsv = false; // text cells exactly as stored, not made safe for spreadsheets
};

// Throws std::invalid_argument with the reason for a usage error.
Options parseArguments(const QStringList& args);
int run(const Options& options, std::FILE* out, std::FILE* err);
QString usage();
// Writes the usage to `out`: Success, or DatabaseFailure with a message on `err` when the write
// fails (a full disk, a closed pipe).
int help(std::FILE* out, std::FILE* err);

} // namespace keldo::cli::sqlcommand
