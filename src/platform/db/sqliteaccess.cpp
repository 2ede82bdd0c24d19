/*
 * Forwards each public call to SqliteDriver's static members, so callers need not include the
 * driver's internals.
 */
#include "db/sqliteaccess.h"

#include "db/internal/paramparser.h"
#include "db/internal/sqlitedriver.h"

#include <utility>

namespace keldo::db::sqlite {

void addConnectionInitializer(const std::string& key, std::function<void(sqlite3*)> init)
{
    SqliteDriver::addConnectionInitializer(key, std::move(init));
}

void addCompanionInitializer(const std::string& key,
                             std::function<void(sqlite3* original, sqlite3* companion)> init)
{
    SqliteDriver::addCompanionInitializer(key, std::move(init));
}

sqlite3* nativeHandle(DatabaseHandle handle)
{
    return SqliteDriver::nativeHandle(handle);
}

sqlite3* nativeHandle(const Session& session, DatabaseHandle handle)
{
    return SqliteDriver::nativeHandle(session, handle);
}

std::vector<std::string> statements(const QString& sql)
{
    // The parameters become '?' markers before the bridge sees the text, so it translates only the
    // marked statement.
    return SqliteDriver::translate(parseParameters(sql).text);
}

} // namespace keldo::db::sqlite
