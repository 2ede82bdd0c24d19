#pragma once
// The keldo-sql command: parses the command line, runs the statement and writes the result.
// Exit status 0 on success, 1 on a database error or an output that could not be written in full
// (the message on stderr), 2 on a usage error. The output is checked to the final flush.

#include "cli/connectionoptions.h"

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
// With hint: the translated text is followed on err by the sqlite3 command that loads the
// suite's functions (for a person at a terminal).
int run(const Options& options, std::FILE* out, std::FILE* err, bool hint = false);
QString usage();
// keldo_functions.so, the SQLite extension the translated text needs: in the build tree's lib/
// when the program runs from the build tree, else in the package's private library folder.
QString extensionPath();

} // namespace keldo::cli::sqlcommand
