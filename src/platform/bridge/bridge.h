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
#include <utility>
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

struct ResultShape;

struct Translation
{
    StatementKind kind = StatementKind::Query;
    // SQLite statements to run in order: one, except for a block; none when ignored.
    std::vector<std::string> statements;
    // What a query says of its columns' types (null for other statements); see
    // resultColumnTypes.
    std::shared_ptr<const ResultShape> result;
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

// The type of the value bound to a marker.
enum class ParamType
{
    Null,
    Number,
    Text,
    Date,
    Blob
};

// The type of one column of a query's result as a declared type: "DATE", "NUMBER", "TEXT",
// "BLOB", the declared type of the schema's column it passes on ("INTEGER"), or empty when
// neither the statement nor the schema tells (a package function, NULL in every branch): its
// values then decide. `sources` are the schema's columns (table as SQLite names it, column) its
// values may come from.
struct ResultColumnType
{
    std::string declared;
    std::vector<std::pair<std::string, std::string>> sources;
};

// The types of the columns of a translated query's result, from the statement, the schema of
// `db` and the types of the values bound to its markers (`params`, marker 1 first). A column is
// a date because the statement makes it one (a DATE column, SYSDATE, TO_DATE, a date bound,
// NVL of a date, a date plus days, ...), never because of the values it happens to hold. Empty
// when the statement is no query or its columns cannot be told apart (a star over a table the
// schema does not have).
std::vector<ResultColumnType> resultColumnTypes(const Translation& translation, sqlite3* db,
                                                const std::vector<ParamType>& params);

// The first of `sources` ("TABLE.COLUMN") whose table holds `value` in that column; empty when
// none does. For an error that names where a value came from.
std::string tableHolding(sqlite3* db,
                         const std::vector<std::pair<std::string, std::string>>& sources,
                         const std::string& value);

// Registers the Oracle-semantics functions on `db`, switches off double-quoted string literals,
// turns on case-sensitive LIKE and creates a one-row DUAL (temporary view) when none exists.
// `info` may be null (defaults) and must otherwise outlive the connection.
// Throws std::runtime_error with SQLite's message when SQLite refuses a registration.
void registerOracleFunctions(sqlite3* db, const ConnectionInfo* info);

} // namespace keldo::bridge
