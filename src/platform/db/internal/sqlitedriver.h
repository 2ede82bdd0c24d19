#pragma once
// The SQLite driver (driver name "SQLITE"), the embedded default. Statements are Oracle text:
// each is translated by the Oracle dialect bridge and run statement by statement; the bridge's
// Oracle functions are registered on every connection. Parameters of a connection:
//   PATH=<file>            the database file (must exist unless CREATE=TRUE)
//   USER NAME=<name>       what the USER function returns (upper-cased); empty: the OS user
//   SYSDATE OFFSET=<sec>   shifts SYSDATE (tests)
//   CREATE=TRUE            create the file when missing (tools that build a database)
//   BUSY TIMEOUT=<ms>      how long a write waits for another writer's lock (default 5000; 0:
//                          not at all), then fails with ORA-00054
//   MMAP SIZE=<MB>         how much of the file is mapped (default 1024; 0: none; at most
//                          sqlite::kMaxMmapSizeMegabytes)
//   REQUIRE TABLES=<t>,... tables the file must hold: any other file (another program's
//                          database, an empty file) is refused before anything writes to it
//   WRITE AHEAD LOG=FALSE  leave the file in the journal mode it has (tools for any file)
// A database file is used in write-ahead-log mode, so that readers never wait for a writer: a
// file in another mode is switched when a connection opens it (after the tables are checked),
// and when it cannot be (another program has it open, it is read-only) a warning says so once
// per file and the connection works as the file is. A file this process may not change is read
// without files left beside it (sqlitefile.h). Foreign keys are enforced, as on Oracle. A statement
// answers the statement watch of its thread (statementwatch.h) and stops when interrupted. Errors
// are EDatabaseError worded as the Oracle errors they stand for (oracleerrors.h), with SQLite's (or
// the translator's) message.

#include "db/internal/driver.h"
#include "db/session.h"

#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace keldo::db {

class SqliteDriver : public Driver
{
public:
    std::unique_ptr<Connection> connect(const QStringList& params) override;

    // Runs on every connection this driver opens, after the bridge's functions, and at once on
    // the connections already open. A second initializer under the same key replaces nothing:
    // the first one stays.
    static void addConnectionInitializer(const std::string& key,
                                         std::function<void(sqlite3*)> init);
    // Runs when a connection opens a companion (Connection::openCompanion), with the original
    // and the companion, after the initializers: copies the session state the key's owner keeps
    // per connection. Registered once per key, as above.
    static void
    addCompanionInitializer(const std::string& key,
                            std::function<void(sqlite3* original, sqlite3* companion)> init);
    // The raw connection behind a handle of the default session (tools, benchmarks); throws
    // EDatabaseError if the handle is not an open SQLite connection.
    static sqlite3* nativeHandle(DatabaseHandle handle);
    static sqlite3* nativeHandle(const Session& session, DatabaseHandle handle);
    // The SQLite statements the bridge makes of an Oracle statement with '?' markers (empty for
    // a statement that is accepted and ignored); throws EDatabaseError when it cannot translate.
    static std::vector<std::string> translate(const QString& sql);
};

} // namespace keldo::db
