/*
 * Provides the token cursor, keyword and symbol matching, error throwing and expression node
 * helpers that the statement and expression parsers share. The token vector is held by reference,
 * so it must outlive the parser. The cursor helpers rely on the last token having type End,
 * because matching never moves past a token of that type. Recursion is bounded in two ways.
 * NestGuard counts active nesting levels against kMaxNesting, and finish() checks each node's
 * stored depth against kMaxTreeDepth.
 */
#pragma once
// Token cursor, error reporting and node helpers shared by the statement and expression parsers.
// Errors are TranslationError naming the construct and its position.

#include "bridge/ast.h"
#include "bridge/bridge.h"
#include "bridge/tokenizer.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::bridge {

// NestGuard throws when an entry would bring the count of active levels above this limit.
constexpr int kMaxNesting = 120;    // parentheses, sub-queries, calls
// finish() throws when a node's depth is greater than this limit.
constexpr int kMaxTreeDepth = 1000; // operator chains

// Takes an upper-cased word. A reserved word is never accepted as a name or an alias.
inline bool isReserved(const std::string& upper)
{
    static const std::array<std::string_view, 56> words = {
        "ALL",     "AND",    "AS",      "ASC",       "BEGIN", "BETWEEN",  "BY",    "CASE",
        "CONNECT", "CROSS",  "DECLARE", "DELETE",    "DESC",  "DISTINCT", "ELSE",  "END",
        "ESCAPE",  "EXCEPT", "EXISTS",  "FOR",       "FROM",  "FULL",     "GROUP", "HAVING",
        "IN",      "INNER",  "INSERT",  "INTERSECT", "INTO",  "IS",       "JOIN",  "LEFT",
        "LIKE",    "MERGE",  "MINUS",   "NATURAL",   "NOT",   "NULL",     "ON",    "OR",
        "ORDER",   "OUTER",  "PRIOR",   "RETURNING", "RIGHT", "SELECT",   "SET",   "START",
        "THEN",    "UNION",  "UNIQUE",  "UPDATE",    "USING", "VALUES",   "WHEN",  "WHERE"};
    return std::find(words.begin(), words.end(), upper) != words.end();
}

// A node's depth is one more than that of its deepest child, and a null child counts as 0. A leaf
// has depth 1, and A+(B*C) has depth 3 when every node is a Binary. Children must already have
// been passed through finish().
inline int depthOf(const Expr& e)
{
    int d = 0;
    for (const auto& a : e.args)
        d = std::max(d, a ? a->depth : 0);
    return d + 1;
}

class ParserBase
{
public:
    explicit ParserBase(const std::vector<Token>& tokens) : m_t(tokens) {}

protected:
    // ---- token helpers ----
    const Token& cur() const { return m_t[m_i]; }
    // Clamps to the last token, so lookahead past the end keeps returning that token.
    const Token& peek(std::size_t n = 1) const { return m_t[std::min(m_i + n, m_t.size() - 1)]; }
    // Returns the current token and advances, except at the last token, where the cursor stays
    // put.
    const Token& take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }
    // Compares against the upper-cased text, so keywords match in any case. Only plain identifiers
    // match, so a quoted "SELECT" remains a name.
    bool isWord(std::string_view w, std::size_t n = 0) const
    {
        const Token& t = peek(n);
        return t.type == TokenType::Ident && t.upper == w;
    }
    bool isSym(std::string_view s) const
    {
        return cur().type == TokenType::Symbol && cur().text == s;
    }
    // There is no bounds check. Matching a word never succeeds on the End token, so the cursor
    // stops there.
    bool acceptWord(std::string_view w)
    {
        if (!isWord(w))
            return false;
        ++m_i;
        return true;
    }
    bool accept(std::string_view s)
    {
        if (!isSym(s))
            return false;
        ++m_i;
        return true;
    }
    void expectWord(std::string_view w)
    {
        if (!acceptWord(w))
            unexpected("where " + std::string(w) + " was expected");
    }
    void expect(std::string_view s)
    {
        if (!accept(s))
            unexpected("where '" + std::string(s) + "' was expected");
    }

    // Describes the current token by its kind, then throws with that token's position.
    [[noreturn]] void unexpected(const std::string& context) const
    {
        const Token& t = cur();
        std::string what;
        switch (t.type) {
        case TokenType::End:
            what = "end of text";
            break;
        case TokenType::String:
            what = "string literal";
            break;
        case TokenType::Param:
            what = "bind marker";
            break;
        case TokenType::OuterMark:
            what = "outer-join mark (+)";
            break;
        case TokenType::QuotedIdent:
            what = "\"" + t.text + "\"";
            break;
        default:
            what = "'" + t.text + "'";
            break;
        }
        throw TranslationError("unexpected " + what + " " + context, t.pos);
    }
    // Static because it needs only the construct name and a position given by the caller.
    [[noreturn]] static void unsupported(const std::string& construct, std::size_t pos)
    {
        throw TranslationError("unsupported construct: " + construct, pos);
    }

    // Counts the nesting level while this guard is alive. The destructor gives the level back when
    // the scope ends, including during unwinding.
    struct NestGuard
    {
        NestGuard(ParserBase& p, std::size_t pos) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxNesting)
                throw TranslationError("statement nested too deeply", pos);
        }
        ~NestGuard() { --m_p.m_nesting; }
        ParserBase& m_p;
    };

    // The depth is left unset until finish() runs.
    ExprPtr make(ExprKind kind, std::size_t pos)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }
    // Call this only after every argument has been attached, because the depth is computed from
    // them.
    ExprPtr finish(ExprPtr e)
    {
        e->depth = depthOf(*e);
        if (e->depth > kMaxTreeDepth)
            throw TranslationError("expression nested too deeply", e->pos);
        return e;
    }

    // A name is an unreserved identifier or a quoted identifier.
    bool isNameToken(std::size_t n = 0) const
    {
        const Token& t = peek(n);
        return (t.type == TokenType::Ident && !isReserved(t.upper)) ||
               t.type == TokenType::QuotedIdent;
    }
    std::string namePart()
    {
        const Token& t = take();
        return t.type == TokenType::QuotedIdent ? "\"" + t.text : t.upper;
    }
    // A dot continues the chain only when a name follows it. For "T.*" the chain stops at T and
    // leaves ".*" for the caller.
    std::vector<std::string> nameChain()
    {
        if (!isNameToken())
            unexpected("where a name was expected");
        std::vector<std::string> names{namePart()};
        while (isSym(".") && isNameToken(1)) {
            ++m_i;
            names.push_back(namePart());
        }
        return names;
    }
    // OVER is not in the reserved list, so it is excluded here so that it is never taken as an
    // alias.
    bool aliasFollows() const { return isNameToken() && !isWord("OVER"); }

    const std::vector<Token>& m_t;
    // Index of the current token.
    std::size_t m_i = 0;
    // Current count of nested queries, parentheses and calls, maintained by NestGuard.
    int m_nesting = 0;
};

} // namespace keldo::bridge
