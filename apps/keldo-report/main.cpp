#include "reportcommand.h"

#include "database/embeddeddatabase.h"
#include "platform/format/tdatetime.h"

#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains(QLatin1String("--help"))) {
        std::fputs(qPrintable(keldo::reportcmd::usage()), stdout);
        return keldo::reportcmd::Success;
    }
    keldo::reportcmd::Options options;
    try {
        options = keldo::reportcmd::parseArguments(args, keldo::format::Date());
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "keldo-report: %s\n%s", e.what(),
                     qPrintable(keldo::reportcmd::usage()));
        return keldo::reportcmd::UsageFailure;
    }
    // The suite's database functions on every connection the report opens.
    keldo::embedded::installEmbeddedDatabase();
    return keldo::reportcmd::run(options, stderr);
}
