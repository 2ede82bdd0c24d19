/*
 * Turns SQL text into a flat list of tokens that ends in an End token. tokenize builds a Lexer
 * over the text, and run() alternates between skipping blanks and comments and reading one token.
 * Each step advances the shared position m_pos. next() picks the token kind from the first
 * character and passes quoted text, numbers, the outer-join mark and operators to helpers, each of
 * which leaves m_pos just past what it consumed. '?' markers take their index from a running
 * counter, and text that cannot start a token throws TranslationError with its offset.
 */
#include "bridge/tokenizer.h"

#include "bridge/bridge.h"
#include "bridge/sqlvalues.h"

#include <cmath>
#include <cstdlib>

namespace keldo::bridge {

namespace {

bool isIdentStart(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so each byte of a multibyte UTF-8 character passes
    // without decoding. Digits, '_', '$' and '#' may continue a name but not start one.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isIdentChar(unsigned char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

class Lexer
{
public:
    explicit Lexer(std::string_view sql) : m_sql(sql) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        // A capacity guess of one token per four characters, plus room for the End token; the
        // vector still grows past it when needed.
        out.reserve(m_sql.size() / 4 + 8);
        // skipBlanksAndComments returns false only at the end of the text, so next() always starts
        // on a significant character.
        while (skipBlanksAndComments()) {
            out.push_back(next());
        }
        Token end;
        end.type = TokenType::End;
        // The End token sits at the text's length, so an error at the end of input still has a
        // position to report.
        end.pos = m_sql.size();
        out.push_back(end);
        return out;
    }

private:
    // Reads past the end as '\0', which none of the tests here match, so lookahead needs no bounds
    // checks of its own.
    char at(std::size_t i) const { return i < m_sql.size() ? m_sql[i] : '\0'; }

    bool skipBlanksAndComments()
    {
        while (m_pos < m_sql.size()) {
            const char c = m_sql[m_pos];
            if (isBlank(static_cast<unsigned char>(c))) {
                ++m_pos;
            } else if (c == '-' && at(m_pos + 1) == '-') {
                // A line comment runs up to the newline, which is left for the blank branch; a
                // comment on the last line just ends the scan.
                while (m_pos < m_sql.size() && m_sql[m_pos] != '\n')
                    ++m_pos;
            } else if (c == '/' && at(m_pos + 1) == '*') {
                const auto close = m_sql.find("*/", m_pos + 2);
                if (close == std::string_view::npos)
                    throw TranslationError("unterminated comment", m_pos);
                m_pos = close + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    Token next()
    {
        Token t;
        t.pos = m_pos;
        const unsigned char c = static_cast<unsigned char>(m_sql[m_pos]);
        if (isIdentStart(c)) {
            std::size_t end = m_pos;
            while (end < m_sql.size() && isIdentChar(static_cast<unsigned char>(m_sql[end])))
                ++end;
            t.type = TokenType::Ident;
            t.text = std::string(m_sql.substr(m_pos, end - m_pos));
            t.upper = asciiUpper(t.text);
            m_pos = end;
        } else if (c == '\'' || c == '"') {
            t.type = c == '\'' ? TokenType::String : TokenType::QuotedIdent;
            t.text = quoted(static_cast<char>(c));
            // '' is a valid empty string literal, but "" names nothing and is refused.
            if (t.type == TokenType::QuotedIdent && t.text.empty())
                throw TranslationError("empty quoted identifier", t.pos);
            // Quoted text keeps its case in upper as well, so a keyword test never matches a
            // string or a quoted name.
            t.upper = t.text;
        } else if (isDigit(c) || (c == '.' && isDigit(static_cast<unsigned char>(at(m_pos + 1))))) {
            t.type = TokenType::Number;
            t.text = number();
        } else if (c == '?') {
            t.type = TokenType::Param;
            t.text = "?";
            // Pre-increment numbers the markers from 1: the first '?' gets 1, the second 2.
            t.paramIndex = ++m_params;
            ++m_pos;
        } else if (c == '(' && outerMark()) {
            t.type = TokenType::OuterMark;
            t.text = "(+)";
        } else {
            t.type = TokenType::Symbol;
            t.text = symbol();
        }
        return t;
    }

    std::string quoted(char q)
    {
        const std::size_t start = m_pos;
        std::string text;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_sql.size())
                throw TranslationError(q == '\'' ? "unterminated string literal"
                                                 : "unterminated quoted identifier",
                                       start);
            const char c = m_sql[m_pos++];
            if (c == q) {
                // A doubled quote stands for one quote character: 'it''s' yields it's. A single
                // quote closes the text.
                if (at(m_pos) == q) {
                    text += q;
                    ++m_pos;
                    continue;
                }
                return text;
            }
            text += c;
        }
    }

    std::string number()
    {
        const std::size_t start = m_pos;
        while (isDigit(static_cast<unsigned char>(at(m_pos))))
            ++m_pos;
        // A dot followed by a second dot is not taken, so in 1..5 the number ends at 1.
        if (at(m_pos) == '.' && at(m_pos + 1) != '.') {
            ++m_pos;
            while (isDigit(static_cast<unsigned char>(at(m_pos))))
                ++m_pos;
        }
        // An exponent is consumed only when a digit follows. In 1e+ the position stays before the
        // e, and the check below then rejects that letter.
        if (at(m_pos) == 'e' || at(m_pos) == 'E') {
            std::size_t p = m_pos + 1;
            if (at(p) == '+' || at(p) == '-')
                ++p;
            if (isDigit(static_cast<unsigned char>(at(p)))) {
                while (isDigit(static_cast<unsigned char>(at(p))))
                    ++p;
                m_pos = p;
            }
        }
        // A number running straight into a letter, as in 12abc, is an error rather than two
        // tokens.
        if (isIdentStart(static_cast<unsigned char>(at(m_pos))))
            throw TranslationError("malformed number", start);
        std::string text(m_sql.substr(start, m_pos - start));
        // strtod turns a value too large for a double, such as 1e999, into infinity, which is
        // reported with the numeric overflow message.
        if (!std::isfinite(std::strtod(text.c_str(), nullptr)))
            throw TranslationError(values::numericOverflow(text), start);
        return text;
    }

    // "(+)" with optional blanks inside.
    bool outerMark()
    {
        // p scans ahead, and m_pos moves only once the whole mark has matched: "( + )" and "(+)"
        // qualify, "(+1)" does not.
        std::size_t p = m_pos + 1;
        while (isBlank(static_cast<unsigned char>(at(p))))
            ++p;
        if (at(p) != '+')
            return false;
        ++p;
        while (isBlank(static_cast<unsigned char>(at(p))))
            ++p;
        if (at(p) != ')')
            return false;
        m_pos = p + 1;
        return true;
    }

    std::string symbol()
    {
        // Two-character operators are tried before single characters, so "<=" is not read as "<"
        // then "=".
        static const char* const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
        for (const char* s : twoChar) {
            if (m_sql.substr(m_pos, 2) == s) {
                m_pos += 2;
                return s;
            }
        }
        const char c = m_sql[m_pos];
        static const std::string_view single = "(),;.*+-/=<>";
        if (single.find(c) == std::string_view::npos) {
            if (c == ':')
                throw TranslationError("named bind variable (only '?' markers are accepted)",
                                       m_pos);
            throw TranslationError(std::string("unexpected character '") + c + "'", m_pos);
        }
        ++m_pos;
        return std::string(1, c);
    }

    std::string_view m_sql;
    std::size_t m_pos = 0;
    int m_params = 0;
};

} // namespace

std::string asciiUpper(std::string_view s)
{
    // Only a to z change. Bytes from 0x80 up stay as they are, so non-ASCII letters keep their
    // case.
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::vector<Token> tokenize(std::string_view sql)
{
    // A fresh Lexer per call keeps the position and the parameter counter from carrying over
    // between statements.
    return Lexer(sql).run();
}

} // namespace keldo::bridge
