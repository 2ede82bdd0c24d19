// keldo_functions.so: the bridge's Oracle-semantics functions and the suite's database functions
// as a SQLite loadable extension, so that a SQLite client of its own (the sqlite3 shell's .load,
// the SQLite ODBC driver's LoadExt attribute) runs the statements the bridge translates. The
// functions are the very ones the embedded database registers on the data layer's connections.
// A failure while registering is returned to SQLite as the load's error message.

#include "bridge/bridge.h"
#include "embedded/suitefunctions.h"

#include <sqlite3.h>

#include <cstring>
#include <exception>

namespace {

// USER is the operating-system user, as on a connection of the data layer without USER NAME.
const keldo::bridge::ConnectionInfo kInfo;

int registerAll(sqlite3* db, char** error)
{
    try {
        keldo::bridge::registerOracleFunctions(db, &kInfo);
        keldo::embedded::registerSuiteFunctions(db);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        if (error)
            *error = sqlite3_mprintf("keldo_functions: %s", e.what());
        return SQLITE_ERROR;
    }
}

} // namespace

// The entry point SQLite derives from the file name, and the generic one.
extern "C" __attribute__((visibility("default"))) int
sqlite3_keldofunctions_init(sqlite3* db, char** error, const void*)
{
    return registerAll(db, error);
}

extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3* db, char** error, const void*)
{
    return registerAll(db, error);
}
