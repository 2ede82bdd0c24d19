#pragma once
// Makes every connection of the data layer's SQLite driver carry the suite's database
// functions (see suitefunctions.h) and a session table of its own (schema.h), including
// connections already open, and a companion connection the session state of the connection it
// accompanies.

namespace keldo::embedded {

// Idempotent: installing twice registers one initializer.
void installEmbeddedDatabase();

} // namespace keldo::embedded
