#pragma once
// Registration of the groups of Oracle-semantics SQL functions (see registerOracleFunctions).
// Each returns SQLite's result code of the first registration that failed, or SQLITE_OK.

#include <sqlite3.h>

namespace keldo::bridge {

struct ConnectionInfo;

int registerNumericFunctions(sqlite3* db);
int registerTextFunctions(sqlite3* db);
int registerDateFunctions(sqlite3* db, const ConnectionInfo* info);

// Date arithmetic for ORA_ADD / ORA_SUB when an operand is a date: returns false when neither
// operand is a date (the caller then reports an invalid number).
void truncNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv);

bool dateArithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool subtract);

} // namespace keldo::bridge
