#include "reportcommand.h"

#include "embeddeddatabase.h"
#include "tdatetime.h"

#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains(QLatin1String("--help"))) {
        std::fputs(qPrintable(keldo::cli::reportcommand::usage()), stdout);
        return keldo::cli::reportcommand::Success;
    }
    keldo::cli::reportcommand::Options options;
    try {
        options = keldo::cli::reportcommand::parseArguments(args, keldo::format::Date());
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "keldo-report: %s\n%s", e.what(),
                     qPrintable(keldo::cli::reportcommand::usage()));
        return keldo::cli::reportcommand::UsageFailure;
    }
    // The suite's database functions on every connection the report opens.
    keldo::embedded::installEmbeddedDatabase();
    return keldo::cli::reportcommand::run(options, stderr);
}
