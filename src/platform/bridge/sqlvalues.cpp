/*
 * Converts SQLite argument values into Oracle's text, exact decimals and whole numbers, and writes
 * results back. textOf and readDecimal branch on the storage class and read text through viewOf;
 * readInteger builds on readDecimal, and floats are formatted by numberText. Empty text counts as
 * NULL both when read and when returned.
 */
#include "bridge/sqlvalues.h"

#include <cmath>

namespace keldo::bridge::values {

std::string numberText(double v)
{
    // Integral values below 1e15 print without a fraction, so 42.0 gives "42"; the bound keeps the
    // cast to long long in range.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return std::to_string(static_cast<long long>(v));
    Decimal d;
    if (Decimal::fromDouble(v, d))
        return d.toText();
    if (std::isnan(v))
        return "NaN";
    return v < 0 ? "-~" : "~"; // Oracle's text for infinities
}

std::optional<std::string> textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    default:
        return std::string(viewOf(v));
    }
}

std::string_view viewOf(sqlite3_value* v)
{
    // Text is fetched before the byte count so the count is that of the UTF-8 text; a NULL value
    // gives an empty view, and the view points into SQLite's buffer.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!p)
        return {};
    return std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

NumRead readDecimal(sqlite3_value* v, Decimal& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return NumRead::Null;
    case SQLITE_INTEGER:
        out = Decimal::fromInt(sqlite3_value_int64(v));
        return NumRead::Ok;
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(v), out) ? NumRead::Ok : NumRead::Invalid;
    default: {
        const std::string_view t = viewOf(v);
        // Empty text reads as Null, as Oracle treats '' as NULL.
        if (t.empty())
            return NumRead::Null;
        return Decimal::fromText(t, out) ? NumRead::Ok : NumRead::Invalid;
    }
    }
}

NumRead readInteger(sqlite3_value* v, long long& out)
{
    Decimal d;
    const NumRead r = readDecimal(v, d);
    if (r != NumRead::Ok)
        return r;
    Decimal t;
    std::int64_t i = 0;
    if (!d.roundTo(0, true, t) || !t.toInt64(i))
        return NumRead::Invalid;
    out = i;
    return NumRead::Ok;
}

void resultText(sqlite3_context* ctx, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is usually a caller's local.
    if (text.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void resultDecimal(sqlite3_context* ctx, const Decimal& d, bool preferInteger)
{
    std::int64_t i = 0;
    if (preferInteger && d.toInt64(i))
        sqlite3_result_int64(ctx, i);
    else
        sqlite3_result_double(ctx, d.toDouble());
}

bool looksLikeDate(std::string_view s)
{
    auto digits = [&](std::size_t from, std::size_t n) {
        for (std::size_t i = from; i < from + n; ++i)
            if (s[i] < '0' || s[i] > '9')
                return false;
        return true;
    };
    // The length check comes first so every index below is in range; only the shape is checked, so
    // a month of 99 passes.
    if (s.size() != 10 && s.size() != 19)
        return false;
    if (!digits(0, 4) || s[4] != '-' || !digits(5, 2) || s[7] != '-' || !digits(8, 2))
        return false;
    return s.size() == 10 || (s[10] == ' ' && digits(11, 2) && s[13] == ':' && digits(14, 2) &&
                              s[16] == ':' && digits(17, 2));
}

} // namespace keldo::bridge::values
