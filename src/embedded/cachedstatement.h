#pragma once
// A prepared statement of a database function, kept for as long as the SQL statement that
// called the function runs: a report calls the same function once per advance, and preparing
// its lookup each time would cost more than the lookup itself. The cache hangs on the calling
// statement (SQLite's auxiliary data), so it is finalized with that statement and never keeps
// the connection from closing. Where SQLite cannot keep it, the statement is prepared per call.
// The statement is reset when the CachedStatement goes out of scope.

#include "embedded/statement.h"

#include <memory>

struct sqlite3_context;

namespace keldo::embedded {

class CachedStatement
{
public:
    // `sql` must be a string literal: its address is the cache key.
    CachedStatement(sqlite3_context* ctx, const char* sql);
    ~CachedStatement();
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;

    Statement& operator*() { return *m_statement; }
    Statement* operator->() { return m_statement; }

private:
    std::unique_ptr<Statement> m_owned;
    Statement* m_statement = nullptr;
};

} // namespace keldo::embedded
