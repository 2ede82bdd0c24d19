/*
 * Wraps one prepared SQLite statement. The constructor prepares it or throws with the SQL text
 * appended. The bind overloads return the statement so calls can be chained. step walks the rows,
 * run steps to the end and then resets, and the destructor finalizes. Every SQLite failure becomes
 * std::runtime_error carrying sqlite3_errmsg.
 */
#include "embedded/statement.h"

#include <stdexcept>

namespace keldo::embedded {

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + std::string(sql));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc)
{
    if (rc != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
}

Statement& Statement::bind(int index, sqlite3_value* value)
{
    check(sqlite3_bind_value(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, long long value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    if (text.empty())
        return bindNull(index);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before
    // step.
    check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const void* data, int size)
{
    check(sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool Statement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is copied before the reset, because the reset can change the connection's error
    // state.
    std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throw std::runtime_error(message);
}

void Statement::run()
{
    while (step()) {
    }
    // The reset also clears the bindings, so the next run starts with no values left over from
    // this one.
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::string Statement::text(int column) const
{
    const unsigned char* value = sqlite3_column_text(m_stmt, column);
    // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, called
    // after sqlite3_column_text, so text containing NUL bytes is kept whole.
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
}

} // namespace keldo::embedded
