// Text functions with Oracle's semantics: NULL-safe concatenation, SUBSTR/INSTR/LENGTH counted
// in characters, REPLACE with NULL, Unicode UPPER/LOWER, LPAD/RPAD. Empty results are NULL.
#include "bridge/functions.h"
#include "bridge/sqlvalues.h"

#include <QString>

#include <vector>

namespace keldo::bridge {

namespace {

using values::NumRead;

// Byte offsets of each UTF-8 character start, plus the end.
std::vector<std::size_t> charOffsets(std::string_view s)
{
    // A byte starts a character unless its top two bits are 10, a UTF-8 continuation byte.
    // Example: "aé" is bytes 61 C3 A9, giving {0, 1, 3}; size() - 1 is the character count 2, and
    // offsets[k] is where character k starts.
    std::vector<std::size_t> offsets;
    offsets.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            offsets.push_back(i);
    offsets.push_back(s.size());
    return offsets;
}

// NULL arguments are skipped instead of nulling the result, so 'a' || NULL is 'a'; numbers go
// through textOf, so 2.0 appends "2", and an empty total comes back as NULL.
void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_TEXT)
            out += values::viewOf(argv[i]);
        else if (auto t = values::textOf(argv[i]))
            out += *t;
    }
    values::resultText(ctx, out);
}

// NULL and empty text both return false, so every caller treats '' as NULL; out is left untouched
// on failure.
bool readText(sqlite3_value* v, std::string& out)
{
    auto t = values::textOf(v);
    if (!t || t->empty())
        return false;
    out = std::move(*t);
    return true;
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s;
    long long pos = 0, len = 0;
    if (!readText(argv[0], s))
        return sqlite3_result_null(ctx);
    const NumRead rp = values::readInteger(argv[1], pos);
    const NumRead rl = argc > 2 ? values::readInteger(argv[2], len) : NumRead::Ok;
    // NULL is checked before Invalid, so a NULL length wins over an unreadable position.
    if (rp == NumRead::Null || rl == NumRead::Null)
        return sqlite3_result_null(ctx);
    if (rp == NumRead::Invalid || rl == NumRead::Invalid)
        return sqlite3_result_error(ctx, values::kInvalidNumber, -1);
    const auto offsets = charOffsets(s);
    const long long n = static_cast<long long>(offsets.size()) - 1;
    // Position 0 acts as 1 and a negative position counts from the end: on "hello", -3 becomes 5 -
    // 3 + 1 = 3, giving "llo".
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = n + pos + 1;
    if (pos < 1 || pos > n || (argc > 2 && len < 1))
        return sqlite3_result_null(ctx);
    // The length is clamped to the end: "hello" from 2 with length 10 gives end = min(5, 11) = 5,
    // so "ello".
    long long end = argc > 2 ? std::min(n, pos - 1 + len) : n;
    const std::size_t b = offsets[pos - 1], e = offsets[end];
    values::resultText(ctx, s.substr(b, e - b));
}

void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s, search, with;
    if (!readText(argv[0], s))
        return sqlite3_result_null(ctx);
    // A NULL or empty search string returns the source unchanged; excluding the empty search also
    // keeps the loop below from never advancing.
    if (!readText(argv[1], search))
        return values::resultText(ctx, s);
    // A NULL or absent replacement leaves with empty, so matches are deleted; REPLACE('ab', 'ab')
    // is thus empty, returned as NULL.
    if (argc > 2)
        readText(argv[2], with);
    std::string out;
    std::size_t from = 0;
    // The scan resumes after each match, so matches never overlap: "aaa" with "aa" replaced by "b"
    // gives "ba".
    for (std::size_t at; (at = s.find(search, from)) != std::string::npos;
         from = at + search.size())
        out.append(s, from, at - from).append(with);
    out.append(s, from, std::string::npos);
    values::resultText(ctx, out);
}

template <bool upper> void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string s;
    if (!readText(argv[0], s))
        return sqlite3_result_null(ctx);
    // Case is mapped with Qt's Unicode rules; the result is set directly because the input is
    // known to be non-empty.
    const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    const QByteArray r = (upper ? q.toUpper() : q.toLower()).toUtf8();
    sqlite3_result_text(ctx, r.constData(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}

void length(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string s;
    if (!readText(argv[0], s))
        return sqlite3_result_null(ctx);
    // Counts characters, not bytes; '' gives NULL, not 0.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(charOffsets(s).size() - 1));
}

// INSTR(s, sub [, position [, occurrence]]): a negative position searches backwards from the end.
void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s, sub;
    long long pos = 1, occurrence = 1;
    if (!readText(argv[0], s) || !readText(argv[1], sub))
        return sqlite3_result_null(ctx);
    const NumRead rp = argc > 2 ? values::readInteger(argv[2], pos) : NumRead::Ok;
    const NumRead ro = argc > 3 ? values::readInteger(argv[3], occurrence) : NumRead::Ok;
    if (rp == NumRead::Null || ro == NumRead::Null)
        return sqlite3_result_null(ctx);
    // Position 0 or an occurrence below 1 raises ORA-01428 instead of returning 0.
    if (rp == NumRead::Invalid || ro == NumRead::Invalid || pos == 0 || occurrence < 1)
        return sqlite3_result_error(ctx, "ORA-01428: argument is out of range", -1);
    const auto offsets = charOffsets(s);
    const long long n = static_cast<long long>(offsets.size()) - 1;
    long long found = 0;
    // compare clamps at the end of s, so a test near the end reads nothing past it; trying every
    // character start lets overlapping occurrences count: in "aaa" the second "aa" is at 2.
    auto matchesAt = [&](long long c) { return s.compare(offsets[c], sub.size(), sub) == 0; };
    if (pos > 0) {
        for (long long c = pos - 1; c < n; ++c)
            if (matchesAt(c) && ++found == occurrence)
                return sqlite3_result_int64(ctx, c + 1);
    } else {
        // A negative position starts at character n + pos, -1 being the last, and scans toward the
        // start: "abcabc" with "bc" and -1 returns 5; a position before the start skips the loop
        // and yields 0.
        for (long long c = n + pos; c >= 0; --c)
            if (matchesAt(c) && ++found == occurrence)
                return sqlite3_result_int64(ctx, c + 1);
    }
    sqlite3_result_int64(ctx, 0);
}

template <bool left> void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s, with = " ";
    long long width = 0;
    if (!readText(argv[0], s))
        return sqlite3_result_null(ctx);
    const NumRead rw = values::readInteger(argv[1], width);
    // A NULL or empty pad string makes the result NULL; the default single space is used only when
    // the third argument is absent.
    if (rw == NumRead::Null || (argc > 2 && !readText(argv[2], with)))
        return sqlite3_result_null(ctx);
    if (rw == NumRead::Invalid)
        return sqlite3_result_error(ctx, values::kInvalidNumber, -1);
    if (width < 1)
        return sqlite3_result_null(ctx);
    width = std::min(width, 4000LL);
    const auto so = charOffsets(s);
    const long long n = static_cast<long long>(so.size()) - 1;
    // A string already at least width characters long is cut to its first width characters, for
    // LPAD and RPAD alike.
    if (n >= width)
        return values::resultText(ctx, s.substr(0, so[width]));
    const auto wo = charOffsets(with);
    const long long wn = static_cast<long long>(wo.size()) - 1;
    std::string fill;
    // The fill cycles through the pad characters: LPAD('7', 4, 'ab') needs 3, builds "aba" and
    // returns "aba7"; wn is at least 1 since empty pad text was rejected.
    for (long long i = 0; i < width - n; ++i) {
        const long long c = i % wn;
        fill.append(with, wo[c], wo[c + 1] - wo[c]);
    }
    values::resultText(ctx, left ? fill + s : s + fill);
}

} // namespace

int registerTextFunctions(sqlite3* db)
{
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Scalar
    {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // Each arity is registered separately, so a call with an unlisted argument count fails when
    // the statement is prepared; -1 accepts any count.
    const Scalar scalars[] = {
        {"ORA_CONCAT", -1, concat},
        {"ORA_SUBSTR", 2, substr},
        {"ORA_SUBSTR", 3, substr},
        {"ORA_REPLACE", 2, replace},
        {"ORA_REPLACE", 3, replace},
        {"ORA_UPPER", 1, changeCase<true>},
        {"ORA_LOWER", 1, changeCase<false>},
        {"ORA_LENGTH", 1, length},
        {"ORA_INSTR", 2, instr},
        {"ORA_INSTR", 3, instr},
        {"ORA_INSTR", 4, instr},
        {"ORA_LPAD", 2, pad<true>},
        {"ORA_LPAD", 3, pad<true>},
        {"ORA_RPAD", 2, pad<false>},
        {"ORA_RPAD", 3, pad<false>},
    };
    for (const auto& s : scalars) {
        const int rc = sqlite3_create_function_v2(db, s.name, s.args, pure, nullptr, s.fn, nullptr,
                                                  nullptr, nullptr);
        // The first failing registration ends the loop and its code is returned; functions
        // registered before it remain.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace keldo::bridge
