#pragma once
// Makes every connection of the data layer's SQLite driver carry the suite's database
// functions (see suitefunctions.h) and a session table of its own (schema.h), including
// connections already open, and a companion connection the session state of the connection it
// accompanies.

#include <QString>

namespace keldo::embedded {

// Idempotent: installing twice registers one initializer.
void installEmbeddedDatabase();

// The SQLite driver's connection parameter that refuses a file without the suite's tables
// (another program's database, an empty file) before anything is written to it, for the
// programs that open the suite's database: "REQUIRE TABLES=DUAL,KELDO.KELDO_SESSION,...".
QString suiteTablesParam();

} // namespace keldo::embedded
