#pragma once
// What the lookups of the database functions found, kept for as long as the SQL statement that
// called them runs. A report asks the same question many times in one statement (the same
// title's compensation for each of the branches and columns that need it, the same exchange
// rate for every title in that currency and day); the tables a lookup reads do not change while
// a statement that reads them runs, so the first answer holds for the rest of the run. The memo
// hangs on the calling statement (SQLite's auxiliary data) and is dropped when the statement is
// reset or finalized; where SQLite cannot keep it, every call looks up again.

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace keldo::embedded {

// A function's answer: SQLite's storage classes, copied out of the statement that found it.
struct MemoValue
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;

    static MemoValue null() { return {}; }
    static MemoValue ofReal(double value);
    static MemoValue of(sqlite3_value* value);
    void setResult(sqlite3_context* ctx) const;
};

class CallMemo
{
public:
    // The memo of the statement running `ctx`; null when SQLite cannot keep one.
    static CallMemo* of(sqlite3_context* ctx);

    // A call's key: the function, its first argument (any storage class) and a date argument
    // packed into a number by the caller (-1 for NULL).
    struct Key
    {
        const void* function;
        int type;
        sqlite3_int64 integer;
        double real;
        std::string text;
        long long date;
        bool operator==(const Key&) const = default;
    };
    static Key key(const void* function, sqlite3_value* first, long long date);

    const MemoValue* find(const Key& key) const;
    void store(Key key, MemoValue value);

private:
    struct Hash
    {
        std::size_t operator()(const Key& key) const;
    };
    // Bounded so that a statement over millions of distinct arguments cannot grow it without
    // end: past the bound the memo starts again empty.
    static constexpr std::size_t kLimit = 1 << 16;
    std::unordered_map<Key, MemoValue, Hash> m_values;
};

} // namespace keldo::embedded
