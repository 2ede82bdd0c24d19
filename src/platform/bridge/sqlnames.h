#pragma once
// How names, literals and Oracle functions are written in SQLite SQL: SQLite's keywords,
// identifier and string quoting, and the table of Oracle functions with a SQLite counterpart of
// the same meaning (native or registered by registerOracleFunctions).

#include <string>
#include <string_view>
#include <vector>

namespace keldo::bridge {

bool isSqliteKeyword(const std::string& upper);
std::string quoteIdent(std::string_view text);
// One identifier part as the parser stores it (upper-cased, or '"' + text when quoted).
std::string ident(const std::string& part);
// Dotted names (schema objects, package functions) become one quoted name.
std::string dottedName(const std::vector<std::string>& parts);
std::string quoteString(std::string_view text);

struct FunctionRule
{
    std::string_view oracle;
    std::string_view sqlite;
    int minArgs;
    int maxArgs; // -1: any
    bool aggregate;
    bool window;
};

// Null when the function has no counterpart (the translator then refuses it).
const FunctionRule* findRule(const std::string& name);

} // namespace keldo::bridge
