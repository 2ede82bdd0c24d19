#include "sqlcommand.h"

#ifdef KELDO_SQL_WITH_EMBEDDED
#include "database/embeddeddatabase.h"
#endif

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    keldo::sql::Options options;
    try {
        options = keldo::sql::parseArguments(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "keldo-sql: %s\n%s", e.what(), qPrintable(keldo::sql::usage()));
        return keldo::sql::UsageFailure;
    }
#ifdef KELDO_SQL_WITH_EMBEDDED
    // The suite's database functions on every connection the statement runs on.
    keldo::embedded::installEmbeddedDatabase();
#endif
    return keldo::sql::run(options, stdout, stderr);
}
