#pragma once
// Splits Oracle SQL text into tokens. Comments and blanks are dropped; '?' markers are numbered
// in order of appearance; "(+)" (blanks allowed inside) is one token. Throws TranslationError on
// text that cannot be a token (unterminated quote or comment, stray character).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::bridge {

enum class TokenType
{
    Ident,
    QuotedIdent,
    String,
    Number,
    Param,
    OuterMark,
    Symbol,
    End
};

struct Token
{
    TokenType type = TokenType::End;
    std::string text;  // identifier as written, string/quoted identifier unescaped, symbol text
    std::string upper; // identifier upper-cased (ASCII), for keyword tests
    std::size_t pos = 0;
    int paramIndex = 0; // 1-based, for Param
};

std::vector<Token> tokenize(std::string_view sql);

std::string asciiUpper(std::string_view s);

} // namespace keldo::bridge
