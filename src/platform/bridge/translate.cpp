/*
 * Turns Oracle SQL text into a Translation: the text is tokenized and parsed into a script, and
 * each statement is rewritten and printed. A query also gets a description of its result shape.
 * translate puts a mutex-guarded cache, keyed by the exact text, in front of translateUncached.
 * SET ROLE text is answered with an Ignored result before the tokenizer or the cache sees it.
 */
#include "bridge/bridge.h"
#include "bridge/parser.h"
#include "bridge/printer.h"
#include "bridge/resulttypes.h"
#include "bridge/rewriter.h"
#include "bridge/tokenizer.h"

#include <mutex>
#include <unordered_map>

namespace keldo::bridge {

// The offset is kept apart as well as added to the message, giving for example "unterminated
// comment at position 12".
TranslationError::TranslationError(const std::string& message, std::size_t position)
    : std::runtime_error(message + " at position " + std::to_string(position)), m_position(position)
{
}

namespace {

constexpr std::size_t kCacheLimit = 1024;

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept
    {
        return std::hash<std::string_view>{}(s);
    }
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Offset of the first significant character: blanks and comments skipped.
std::size_t skipLeading(std::string_view s, std::size_t p)
{
    for (;;) {
        while (p < s.size() && isSpace(s[p]))
            ++p;
        // Skips blanks and comments as the lexer does, but an unterminated block comment ends the
        // scan at the end of the text instead of throwing.
        if (s.substr(p, 2) == "--") {
            while (p < s.size() && s[p] != '\n')
                ++p;
        } else if (s.substr(p, 2) == "/*") {
            const auto end = s.find("*/", p + 2);
            if (end == std::string_view::npos)
                return s.size();
            p = end + 2;
        } else {
            return p;
        }
    }
}

bool wordAt(std::string_view s, std::size_t p, std::string_view word)
{
    // p is at most s.size() here, because skipLeading never returns more, so the subtraction
    // cannot wrap.
    if (s.size() - p < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = s[p + i];
        // Only the text is folded to upper case, so word must be passed in upper case.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i])
            return false;
    }
    const std::size_t e = p + word.size();
    // The word must end at a blank, at a possible comment start or at the end of the text, so
    // SETTINGS does not match SET.
    return e == s.size() || isSpace(s[e]) || s[e] == '/' || s[e] == '-';
}

// SET ROLE carries a password: it is recognised by its first two words only, never tokenized,
// quoted in an error or kept in the cache.
bool isSetRole(std::string_view sql)
{
    std::size_t p = skipLeading(sql, 0);
    if (!wordAt(sql, p, "SET"))
        return false;
    p = skipLeading(sql, p + 3);
    return wordAt(sql, p, "ROLE");
}

StatementKind kindOf(const Script& s)
{
    if (s.block)
        return StatementKind::Block;
    // Apart from a block, the kind follows the first statement alone, so the parser must return at
    // least one statement.
    return s.statements.front().kind == Statement::Kind::Select ? StatementKind::Query
                                                                : StatementKind::Dml;
}

} // namespace

Translation translateUncached(std::string_view oracleSql)
{
    Translation t;
    // Checked here too, so a direct caller never tokenizes SET ROLE text either.
    if (isSetRole(oracleSql)) {
        t.kind = StatementKind::Ignored;
        return t;
    }
    Script script = parseScript(tokenize(oracleSql));
    t.kind = kindOf(script);
    for (auto& st : script.statements) {
        rewriteStatement(st);
        t.statements.push_back(printStatement(st));
    }
    // Only a query gets a result shape, described from its first statement after rewriting.
    if (t.kind == StatementKind::Query)
        t.result = std::make_shared<const ResultShape>(describeResult(script.statements.front()));
    return t;
}

std::shared_ptr<const Translation> translate(std::string_view oracleSql)
{
    // Shared by the threads that run statements on connections of their own.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const Translation>, TextHash,
                              std::equal_to<>>
        cache;
    if (isSetRole(oracleSql)) {
        static const auto ignored =
            std::make_shared<const Translation>(Translation{StatementKind::Ignored, {}});
        return ignored;
    }
    {
        // The lock covers only the lookup and the insertion. Translation runs unlocked, so other
        // threads' lookups are not held up by it.
        const std::lock_guard lock(mutex);
        if (auto it = cache.find(oracleSql); it != cache.end())
            return it->second;
    }
    auto result = std::make_shared<const Translation>(translateUncached(oracleSql));
    const std::lock_guard lock(mutex);
    // At kCacheLimit entries the whole map is emptied rather than one entry evicted; translations
    // already handed out live on through their shared_ptr.
    if (cache.size() >= kCacheLimit)
        cache.clear();
    // emplace keeps an existing entry for the same text, and the caller still gets the result it
    // built.
    cache.emplace(std::string(oracleSql), result);
    return result;
}

} // namespace keldo::bridge
