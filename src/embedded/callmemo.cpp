/*
 * Keeps the answers of database functions for each running SQL statement, keyed by the function,
 * its first argument and a packed date. CallMemo::of finds the memo on the statement or attaches a
 * new one. find returns a stored answer or null, and store records one. MemoValue copies an SQLite
 * value out, so the answer outlives the argument and result buffers of the statement that produced
 * it.
 */
#include "embedded/callmemo.h"

#include <cstring>
#include <functional>

namespace keldo::embedded {

namespace {

// Apart from the statement cache's slot; shared by every call in the statement, kept until the
// statement is reset or finalized.
constexpr int kMemoSlot = -0x4b454d;

void destroyMemo(void* memo)
{
    delete static_cast<CallMemo*>(memo);
}

// Folds one field's hash into the running seed with shifts and an added constant, so the same
// fields in another order give a different hash.
std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

MemoValue MemoValue::ofReal(double value)
{
    MemoValue result;
    result.type = SQLITE_FLOAT;
    result.real = value;
    return result;
}

MemoValue MemoValue::of(sqlite3_value* value)
{
    MemoValue result;
    result.type = sqlite3_value_type(value);
    // Any storage class other than the four handled becomes NULL, so setResult always has a case
    // to take.
    switch (result.type) {
    case SQLITE_INTEGER:
        result.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        result.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // Text is fetched before its byte count, so the count is that of the UTF-8 text. A
        // zero-length blob can come back as a null pointer, and the size guard turns it into an
        // empty string.
        const void* bytes = result.type == SQLITE_TEXT
                                ? static_cast<const void*>(sqlite3_value_text(value))
                                : sqlite3_value_blob(value);
        const int size = sqlite3_value_bytes(value);
        result.text.assign(static_cast<const char*>(bytes), bytes ? std::size_t(size) : 0);
        break;
    }
    default:
        result.type = SQLITE_NULL;
    }
    return result;
}

void MemoValue::setResult(sqlite3_context* ctx) const
{
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, integer);
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, real);
    case SQLITE_TEXT:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the memo may later be cleared or
        // overwritten.
        return sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
    case SQLITE_BLOB:
        return sqlite3_result_blob(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_result_null(ctx);
    }
}

CallMemo* CallMemo::of(sqlite3_context* ctx)
{
    if (auto* memo = static_cast<CallMemo*>(sqlite3_get_auxdata(ctx, kMemoSlot)))
        return memo;
    sqlite3_set_auxdata(ctx, kMemoSlot, new CallMemo, destroyMemo);
    // SQLite may have refused (and already destroyed) it: ask again rather than trust it.
    return static_cast<CallMemo*>(sqlite3_get_auxdata(ctx, kMemoSlot));
}

// Only the first argument and the date enter the key. Two calls of one function that agree on both
// share an answer, so no other argument may change that answer.
CallMemo::Key CallMemo::key(const void* function, sqlite3_value* first, long long date)
{
    const MemoValue argument = MemoValue::of(first);
    return Key{function, argument.type, argument.integer, argument.real, argument.text, date};
}

// Fields are combined in a fixed order: function, type, integer, real, text, date.
std::size_t CallMemo::Hash::operator()(const Key& key) const
{
    std::size_t seed = std::hash<const void*>()(key.function);
    seed = combine(seed, std::size_t(key.type));
    seed = combine(seed, std::hash<sqlite3_int64>()(key.integer));
    seed = combine(seed, std::hash<double>()(key.real));
    seed = combine(seed, std::hash<std::string>()(key.text));
    return combine(seed, std::hash<long long>()(key.date));
}

const MemoValue* CallMemo::find(const Key& key) const
{
    const auto it = m_values.find(key);
    // The pointer stays valid until a store clears the memo or overwrites this key.
    return it == m_values.end() ? nullptr : &it->second;
}

void CallMemo::store(Key key, MemoValue value)
{
    // At kLimit entries the whole memo is dropped and this answer becomes its first entry, so the
    // memo never holds more than kLimit answers.
    if (m_values.size() >= kLimit)
        m_values.clear();
    // insert_or_assign replaces any answer already stored under the same key.
    m_values.insert_or_assign(std::move(key), std::move(value));
}

} // namespace keldo::embedded
