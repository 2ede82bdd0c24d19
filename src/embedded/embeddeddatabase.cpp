#include "embeddeddatabase.h"

#include "schema.h"
#include "suitefunctions.h"

#include "sqliteaccess.h"

namespace keldo::embedded {

void installEmbeddedDatabase()
{
    keldo::db::sqlite::addConnectionInitializer("keldo.embedded.suite-functions",
                                                registerSuiteFunctions);
    keldo::db::sqlite::addConnectionInitializer("keldo.embedded.private-session",
                                                createPrivateSessionTable);
    keldo::db::sqlite::addCompanionInitializer("keldo.embedded.session-state", copySessionState);
}

} // namespace keldo::embedded
