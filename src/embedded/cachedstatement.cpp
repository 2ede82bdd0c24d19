#include "embedded/cachedstatement.h"

#include <sqlite3.h>

#include <map>

namespace keldo::embedded {

namespace {

// Negative slots are shared by every call of every function within one SQL statement and live
// until that statement is reset or finalized.
constexpr int kCacheSlot = -0x4b454c;

using Cache = std::map<const char*, std::unique_ptr<Statement>>;

void destroyCache(void* cache)
{
    delete static_cast<Cache*>(cache);
}

Cache* cacheOf(sqlite3_context* ctx)
{
    if (auto* cache = static_cast<Cache*>(sqlite3_get_auxdata(ctx, kCacheSlot)))
        return cache;
    sqlite3_set_auxdata(ctx, kCacheSlot, new Cache, destroyCache);
    // SQLite may have refused (and already destroyed) it: ask again rather than trust it.
    return static_cast<Cache*>(sqlite3_get_auxdata(ctx, kCacheSlot));
}

} // namespace

CachedStatement::CachedStatement(sqlite3_context* ctx, const char* sql)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    Cache* cache = cacheOf(ctx);
    if (!cache) {
        m_owned = std::make_unique<Statement>(db, sql);
        m_statement = m_owned.get();
        return;
    }
    std::unique_ptr<Statement>& slot = (*cache)[sql];
    if (!slot)
        slot = std::make_unique<Statement>(db, sql);
    m_statement = slot.get();
}

CachedStatement::~CachedStatement()
{
    m_statement->reset();
}

} // namespace keldo::embedded
