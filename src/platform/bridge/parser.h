#pragma once
// Recursive-descent parser of the Oracle subset into the syntax tree of ast.h.
// Throws TranslationError naming the construct it does not know and its position.

#include "bridge/ast.h"
#include "bridge/tokenizer.h"

#include <vector>

namespace keldo::bridge {

struct Script
{
    bool block = false; // BEGIN ... END;
    std::vector<Statement> statements;
};

Script parseScript(const std::vector<Token>& tokens);

// Identifier parts are stored upper-cased when written without quotes, and as '"' followed by
// the text as written when quoted.
inline bool isQuotedName(const std::string& part)
{
    return !part.empty() && part[0] == '"';
}

} // namespace keldo::bridge
