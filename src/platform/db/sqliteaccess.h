#pragma once
// What programs, the embedded database and benchmarks reach of the SQLite driver (driver name
// "SQLITE") without its internals: functions run on each connection it opens, the raw connection
// behind a handle, and the SQLite statements it runs for a statement. Errors are EDatabaseError.

#include "db/session.h"

#include "keldo_db_export.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace keldo::db::sqlite {

// The most a connection maps of its file (connection parameter MMAP SIZE, in megabytes).
inline constexpr long long kMaxMmapSizeMegabytes = 1LL << 30;

// Runs on every connection the driver opens, after the Oracle dialect bridge's functions, and at
// once on the connections already open. A second initializer under the same key replaces
// nothing: the first one stays.
KELDO_DB_EXPORT void addConnectionInitializer(const std::string& key,
                                              std::function<void(sqlite3*)> init);
// Runs when a connection opens a companion (a query opened by BackgroundOpen), with the original
// and the companion, after the initializers: copies the session state the key's owner keeps per
// connection. Registered once per key, as above.
KELDO_DB_EXPORT void
addCompanionInitializer(const std::string& key,
                        std::function<void(sqlite3* original, sqlite3* companion)> init);

// The raw connection behind a handle of the default session (or of the session given); throws
// EDatabaseError if the handle is not an open SQLite connection of that session.
KELDO_DB_EXPORT sqlite3* nativeHandle(DatabaseHandle handle);
KELDO_DB_EXPORT sqlite3* nativeHandle(const Session& session, DatabaseHandle handle);

// The SQLite statements the driver runs for a statement as a query holds it: its named
// parameters become '?' markers, in the order driverMarkers (statementtext.h) gives, and the
// bridge translates the rest. Empty for a statement that is accepted and ignored; throws
// EDatabaseError when the bridge cannot translate it.
KELDO_DB_EXPORT std::vector<std::string> statements(const QString& sql);

} // namespace keldo::db::sqlite
