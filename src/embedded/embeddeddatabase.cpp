#include "embedded/embeddeddatabase.h"

#include "embedded/schema.h"
#include "embedded/suitefunctions.h"

#include "db/sqliteaccess.h"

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
