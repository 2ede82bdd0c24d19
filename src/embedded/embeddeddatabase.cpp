/*
 * Hooks the suite into the shared SQLite access layer. Two named initializers prepare each
 * connection with the suite's functions and a private session table, and a third copies session
 * state into companion connections. The schema's table names become the driver's REQUIRE TABLES
 * parameter.
 */
#include "embedded/embeddeddatabase.h"

#include "embedded/schema.h"
#include "embedded/suitefunctions.h"

#include "db/sqliteaccess.h"

#include <QStringList>

namespace keldo::embedded {

void installEmbeddedDatabase()
{
    keldo::db::sqlite::addConnectionInitializer("keldo.embedded.suite-functions",
                                                registerSuiteFunctions);
    keldo::db::sqlite::addConnectionInitializer("keldo.embedded.private-session",
                                                createPrivateSessionTable);
    keldo::db::sqlite::addCompanionInitializer("keldo.embedded.session-state", copySessionState);
}

QString suiteTablesParam()
{
    QStringList names;
    for (const std::string& name : tableNames())
        names << QString::fromStdString(name);
    return QStringLiteral("REQUIRE TABLES=") + names.join(QLatin1Char(','));
}

} // namespace keldo::embedded
