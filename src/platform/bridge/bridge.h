#pragma once
// Oracle dialect bridge: runs the suite's Oracle statements on SQLite.
//
// translate() parses the Oracle subset the module's statements use, rewrites it (outer-join
// marks, Oracle null ordering, '' as NULL, exact-decimal arithmetic, package functions...) and
// prints SQLite SQL. Bind markers in the input are '?'; each becomes '?N', N being its 1-based
// order of appearance in the input, so every statement of a block keeps the global numbers.
// Results are cached by statement text. A construct the translator does not know raises
// TranslationError naming it and its byte offset; nothing is ever passed through unchecked.
//
// registerOracleFunctions() installs, on one connection, the functions the translated text calls:
// ORA_ADD/SUB/MUL/DIV (exact decimal, "ORA-01476: divisor is equal to zero"), ORA_SUM/ORA_AVG
// (aggregate and window), ORA_CONCAT (NULL-safe ||), ORA_SUBSTR, ORA_REPLACE, ORA_UPPER,
// ORA_LOWER, ORA_LENGTH, ORA_INSTR, ORA_LPAD, ORA_RPAD, ORA_TO_CHAR, ORA_TO_DATE, ORA_TO_NUMBER,
// ORA_TRUNC, ORA_ROUND, ORA_MOD, "SYSDATE"() and "USER"(). Package functions print as quoted
// upper-case names ("KELDO.PKG_KELDO.GET_EMPRESA"()): the database side registers those.
// Errors raised at run time carry Oracle's ORA- code and text.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace keldo::bridge {

enum class StatementKind
{
    Query,
    Dml,
    Block,
    Ignored
};

struct Translation
{
    StatementKind kind = StatementKind::Query;
    // SQLite statements to run in order: one, except for a block; none when ignored.
    std::vector<std::string> statements;
};

class TranslationError : public std::runtime_error
{
public:
    TranslationError(const std::string& message, std::size_t position);
    // 0-based byte offset in the input text.
    std::size_t position() const noexcept { return m_position; }

private:
    std::size_t m_position;
};

// Translates one Oracle statement or anonymous block. Cached by text; not thread-safe.
// Throws TranslationError.
std::shared_ptr<const Translation> translate(std::string_view oracleSql);

// The same without the cache (used by the fuzz target and the benchmark's first-time figure).
Translation translateUncached(std::string_view oracleSql);

struct ConnectionInfo
{
    std::string userName;               // USER, upper-cased; empty -> the operating-system user
    long long sysdateOffsetSeconds = 0; // shifts SYSDATE (tests)
};

// Registers the Oracle-semantics functions on `db`, switches off double-quoted string literals,
// turns on case-sensitive LIKE and creates a one-row DUAL (temporary view) when none exists.
// `info` may be null (defaults) and must otherwise outlive the connection.
// Throws std::runtime_error with SQLite's message when SQLite refuses a registration.
void registerOracleFunctions(sqlite3* db, const ConnectionInfo* info);

} // namespace keldo::bridge
