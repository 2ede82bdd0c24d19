#include "embeddeddatabase.h"

#include "suitefunctions.h"

#include "sqliteaccess.h"

namespace keldo::embedded {

void installEmbeddedDatabase()
{
    keldo::db::sqlite::addConnectionInitializer("keldo.embedded.suite-functions",
                                                registerSuiteFunctions);
    keldo::db::sqlite::addCompanionInitializer("keldo.embedded.session-state", copySessionState);
}

} // namespace keldo::embedded
