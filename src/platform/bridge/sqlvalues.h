#pragma once
// Helpers shared by the SQL functions of the bridge: reading SQLite values with Oracle's
// conversions and returning results (empty text is NULL in Oracle).

#include "bridge/decimal.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace keldo::bridge::values {

inline constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
// The one rule for a number out of range (a literal, a bound value, a result): Oracle's error,
// naming the value or the operation that overflowed.
inline std::string numericOverflow(std::string_view what)
{
    return "ORA-01426: numeric overflow: " + std::string(what);
}

// Oracle's text of a SQLite value: numbers without ".0", NULL as nullopt.
std::optional<std::string> textOf(sqlite3_value* v);
std::string numberText(double v);

enum class NumRead
{
    Null,
    Ok,
    Invalid
};
// Numbers as exact decimals; text is converted as Oracle does ("12.5" reads, "abc" is invalid).
NumRead readDecimal(sqlite3_value* v, Decimal& out);
// The argument as a whole number (truncated), for positions and lengths.
NumRead readInteger(sqlite3_value* v, long long& out);

std::string_view viewOf(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const std::string& text); // empty -> NULL
void resultDecimal(sqlite3_context* ctx, const Decimal& d, bool preferInteger);

// 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD' (the storage form of dates).
bool looksLikeDate(std::string_view s);

} // namespace keldo::bridge::values
