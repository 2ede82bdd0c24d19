#include "embeddeddatabase.h"

#include "suitefunctions.h"

#include "sqlitedriver.h"

namespace keldo::embedded {

void installEmbeddedDatabase()
{
    keldo::db::SqliteDriver::addConnectionInitializer("keldo.embedded.suite-functions",
                                                      registerSuiteFunctions);
    keldo::db::SqliteDriver::addCompanionInitializer("keldo.embedded.session-state",
                                                     copySessionState);
}

} // namespace keldo::embedded
