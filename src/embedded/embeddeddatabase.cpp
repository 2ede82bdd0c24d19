#include "embeddeddatabase.h"

#include "suitefunctions.h"

#include "sqlitedriver.h"

namespace keldo::embedded {

void installEmbeddedDatabase()
{
    keldo::db::SqliteDriver::addConnectionInitializer("keldo.embedded.suite-functions",
                                                      registerSuiteFunctions);
}

} // namespace keldo::embedded
