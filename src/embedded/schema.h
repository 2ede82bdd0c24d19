#pragma once
// The suite's tables as the embedded database holds them: one SQLite file, each table named
// with its schema and a dot ("KELDO_FIN.TITULO_PAGAR"), DATE columns as text
// "YYYY-MM-DD HH:MM:SS", amounts REAL, codes INTEGER, the company logo a BLOB.
// Every function throws std::runtime_error carrying SQLite's message when a statement fails.

#include <string>
#include <vector>

struct sqlite3;

namespace keldo::embedded {

// Creates every table, the one-row DUAL and the indexes the report's lookups need.
// Tables that already exist are left alone (CREATE ... IF NOT EXISTS).
void createSchema(sqlite3* db);

// The two halves of createSchema, for loaders that add the indexes after a bulk insert.
void createTables(sqlite3* db);
void createIndexes(sqlite3* db);

// The names of the tables createTables makes ("KELDO_FIN.TITULO_PAGAR", ...), in its order: what
// a file must hold to be a database of the suite.
std::vector<std::string> tableNames();

// The session table private to this connection, as on the production database: the rows a
// program writes there (the desktop application's hand-over to a module) are seen by that
// connection only and go with it. It hides the file's table of that name on this connection.
void createPrivateSessionTable(sqlite3* db);

// Runs one or more statements; throws std::runtime_error naming the failing statement.
void execute(sqlite3* db, const char* sql);

} // namespace keldo::embedded
