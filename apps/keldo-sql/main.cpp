#include "sqlcommand.h"

#include "embeddeddatabase.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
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
    return keldo::cli::sqlcommand::run(options, stdout, stderr);
}
