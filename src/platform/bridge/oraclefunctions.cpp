/*
 * Prepares a SQLite connection for translated Oracle SQL. It turns off double-quoted string
 * literals, makes LIKE case-sensitive and registers the numeric, text and date function groups. It
 * then adds a temporary DUAL view when no object of that name exists. Each failing step throws a
 * runtime_error naming the step, with SQLite's message.
 */
#include "bridge/bridge.h"
#include "bridge/functions.h"

#include <sqlite3.h>

#include <string>

namespace keldo::bridge {

namespace {

// Any result other than SQLITE_OK aborts setup.
void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot set up the Oracle functions (") + what +
                                 "): " + sqlite3_errmsg(db));
}

bool hasObject(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), "DUAL");
    // A step error counts the same as no row.
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

} // namespace

void registerOracleFunctions(sqlite3* db, const ConnectionInfo* info)
{
    // A double-quoted name must never turn into a string: quoted names are functions and tables.
    check(db, sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr), "DQS");
    check(db, sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr), "DQS");
    check(db, sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr),
          "LIKE");
    check(db, registerNumericFunctions(db), "numbers");
    check(db, registerTextFunctions(db), "text");
    check(db, registerDateFunctions(db, info), "dates");
    // The name is compared upper-cased in both the main and temp schemas. An existing DUAL is
    // therefore kept, and a second call on the same connection finds the view made by the first
    // instead of failing on a duplicate.
    if (!hasObject(db, "SELECT 1 FROM sqlite_master WHERE upper(name) = 'DUAL' UNION ALL "
                       "SELECT 1 FROM sqlite_temp_master WHERE upper(name) = 'DUAL'"))
        check(db,
              sqlite3_exec(db, "CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY", nullptr, nullptr,
                           nullptr),
              "DUAL");
}

} // namespace keldo::bridge
