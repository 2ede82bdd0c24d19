#include "cli/answer.h"
#include "cli/sqlcommand.h"

#include "embedded/embeddeddatabase.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <unistd.h>

int main(int argc, char* argv[])
{
    // Past a file-size limit a write fails with EFBIG and is reported, instead of the signal
    // ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.contains(QLatin1String("--help")))
        return keldo::cli::writeAnswer("keldo-sql", keldo::cli::sqlcommand::usage());
    if (args.contains(QLatin1String("--version")))
        return keldo::cli::writeAnswer("keldo-sql",
                                       QStringLiteral("keldo-sql " KELDO_VERSION "\n"));
    keldo::cli::sqlcommand::Options options;
    try {
        options = keldo::cli::sqlcommand::parseArguments(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "keldo-sql: %s\n%s", e.what(),
                     qPrintable(keldo::cli::sqlcommand::usage()));
        return keldo::cli::sqlcommand::UsageFailure;
    }
    // The suite's database functions on every connection the statement runs on.
    keldo::embedded::installEmbeddedDatabase();
    return keldo::cli::sqlcommand::run(options, stdout, stderr, isatty(fileno(stderr)) != 0);
}
