#pragma once
// A prepared SQLite statement owned for one scope: finalized on every path.
// Errors throw std::runtime_error with SQLite's message.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace keldo::embedded {

class Statement
{
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, sqlite3_value* value);
    Statement& bind(int index, long long value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text); // empty text binds NULL, as Oracle keeps it
    Statement& bind(int index, const void* data, int size);
    Statement& bindNull(int index);

    // True while a row is available; false when done. Throws on error.
    bool step();
    // Runs a statement that returns no rows, then resets it for the next values.
    void run();
    void reset();

    sqlite3_stmt* handle() const { return m_stmt; }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    long long integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const;

private:
    void check(int rc);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace keldo::embedded
