/*
 * Renders identifiers, dotted names and string literals as SQLite SQL text, and maps Oracle
 * function names to the SQLite function they are emitted as. ident is the per-part entry point: it
 * either strips the parser's quote marker, or checks the part against the bare-identifier alphabet
 * and the keyword list, and hands escaping to quoteIdent. dottedName instead collapses all parts
 * into one quoted identifier, and quoteString escapes literal text the same way with single
 * quotes. The keyword list and the function table are function-local statics, built once on first
 * use and searched linearly by exact, case-sensitive comparison.
 */
#include "bridge/sqlnames.h"

#include "bridge/parser.h"

#include <algorithm>
#include <array>

namespace keldo::bridge {

// Expects an upper-cased name, because the comparison is exact: "ORDER" is found but "order" is
// not.
bool isSqliteKeyword(const std::string& upper)
{
    // An identifier equal to any of these words is quoted by ident so the emitted SQL still
    // parses, e.g. a column named GROUP is written as "GROUP".
    static const std::array<std::string_view, 147> words = {"ABORT",
                                                            "ACTION",
                                                            "ADD",
                                                            "AFTER",
                                                            "ALL",
                                                            "ALTER",
                                                            "ALWAYS",
                                                            "ANALYZE",
                                                            "AND",
                                                            "AS",
                                                            "ASC",
                                                            "ATTACH",
                                                            "AUTOINCREMENT",
                                                            "BEFORE",
                                                            "BEGIN",
                                                            "BETWEEN",
                                                            "BY",
                                                            "CASCADE",
                                                            "CASE",
                                                            "CAST",
                                                            "CHECK",
                                                            "COLLATE",
                                                            "COLUMN",
                                                            "COMMIT",
                                                            "CONFLICT",
                                                            "CONSTRAINT",
                                                            "CREATE",
                                                            "CROSS",
                                                            "CURRENT",
                                                            "CURRENT_DATE",
                                                            "CURRENT_TIME",
                                                            "CURRENT_TIMESTAMP",
                                                            "DATABASE",
                                                            "DEFAULT",
                                                            "DEFERRABLE",
                                                            "DEFERRED",
                                                            "DELETE",
                                                            "DESC",
                                                            "DETACH",
                                                            "DISTINCT",
                                                            "DO",
                                                            "DROP",
                                                            "EACH",
                                                            "ELSE",
                                                            "END",
                                                            "ESCAPE",
                                                            "EXCEPT",
                                                            "EXCLUDE",
                                                            "EXCLUSIVE",
                                                            "EXISTS",
                                                            "EXPLAIN",
                                                            "FAIL",
                                                            "FILTER",
                                                            "FIRST",
                                                            "FOLLOWING",
                                                            "FOR",
                                                            "FOREIGN",
                                                            "FROM",
                                                            "FULL",
                                                            "GENERATED",
                                                            "GLOB",
                                                            "GROUP",
                                                            "GROUPS",
                                                            "HAVING",
                                                            "IF",
                                                            "IGNORE",
                                                            "IMMEDIATE",
                                                            "IN",
                                                            "INDEX",
                                                            "INDEXED",
                                                            "INITIALLY",
                                                            "INNER",
                                                            "INSERT",
                                                            "INSTEAD",
                                                            "INTERSECT",
                                                            "INTO",
                                                            "IS",
                                                            "ISNULL",
                                                            "JOIN",
                                                            "KEY",
                                                            "LAST",
                                                            "LEFT",
                                                            "LIKE",
                                                            "LIMIT",
                                                            "MATCH",
                                                            "MATERIALIZED",
                                                            "NATURAL",
                                                            "NO",
                                                            "NOT",
                                                            "NOTHING",
                                                            "NOTNULL",
                                                            "NULL",
                                                            "NULLS",
                                                            "OF",
                                                            "OFFSET",
                                                            "ON",
                                                            "OR",
                                                            "ORDER",
                                                            "OTHERS",
                                                            "OUTER",
                                                            "OVER",
                                                            "PARTITION",
                                                            "PLAN",
                                                            "PRAGMA",
                                                            "PRECEDING",
                                                            "PRIMARY",
                                                            "QUERY",
                                                            "RAISE",
                                                            "RANGE",
                                                            "RECURSIVE",
                                                            "REFERENCES",
                                                            "REGEXP",
                                                            "REINDEX",
                                                            "RELEASE",
                                                            "RENAME",
                                                            "REPLACE",
                                                            "RESTRICT",
                                                            "RETURNING",
                                                            "RIGHT",
                                                            "ROLLBACK",
                                                            "ROW",
                                                            "ROWS",
                                                            "SAVEPOINT",
                                                            "SELECT",
                                                            "SET",
                                                            "TABLE",
                                                            "TEMP",
                                                            "TEMPORARY",
                                                            "THEN",
                                                            "TIES",
                                                            "TO",
                                                            "TRANSACTION",
                                                            "TRIGGER",
                                                            "UNBOUNDED",
                                                            "UNION",
                                                            "UNIQUE",
                                                            "UPDATE",
                                                            "USING",
                                                            "VACUUM",
                                                            "VALUES",
                                                            "VIEW",
                                                            "VIRTUAL",
                                                            "WHEN",
                                                            "WHERE",
                                                            "WINDOW",
                                                            "WITH",
                                                            "WITHOUT"};
    // std::string_view compares with std::string by content, so the lookup copies nothing.
    return std::find(words.begin(), words.end(), upper) != words.end();
}

// Wraps the text in double quotes and doubles each embedded double quote, SQL's escape inside an
// identifier: a"b becomes "a""b".
std::string quoteIdent(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string ident(const std::string& part)
{
    // A quoted part keeps its original text; substr(1) drops only the leading marker the parser
    // adds, and the part is always re-quoted because that text may hold any character.
    if (isQuotedName(part))
        return quoteIdent(part.substr(1));
    // Oracle also allows '#' (and '$') in names: anything beyond [A-Z0-9_] is quoted.
    const bool plain = std::all_of(part.begin(), part.end(), [](char c) {
        // Lower-case letters also fall outside this set, so a part the parser did not upper-case
        // is quoted too: EMP stays bare while EMP# becomes "EMP#".
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    // A plain part that is a keyword is still quoted: ORDER becomes "ORDER", while EMP_ID is
    // emitted bare.
    return !plain || isSqliteKeyword(part) ? quoteIdent(part) : part;
}

// Dotted names (schema objects, package functions) become one quoted name.
std::string dottedName(const std::vector<std::string>& parts)
{
    // The parts are joined with '.' inside one quoted identifier, so {PKG, F} becomes "PKG.F",
    // which SQLite reads as a single name rather than a qualified reference.
    std::string joined;
    for (const auto& p : parts) {
        if (!joined.empty())
            joined += '.';
        // Quoted parts contribute their raw text without the marker; any embedded '"' is escaped
        // once, by quoteIdent at the end.
        joined += isQuotedName(p) ? p.substr(1) : p;
    }
    return quoteIdent(joined);
}

std::string quoteString(std::string_view text)
{
    // Doubles each single quote and leaves every other byte as is: it's becomes 'it''s'.
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// Functions whose SQLite counterpart (native or registered) has Oracle's meaning.
const FunctionRule* findRule(const std::string& name)
{
    // Each row gives the Oracle name, the SQLite name it is emitted as, the allowed argument count
    // range (maxArgs -1 meaning no upper bound), and whether it may act as an aggregate and as a
    // window function. ORA_ names are registered functions, such as those registerTextFunctions
    // installs. GREATEST and LEAST map to SQLite's multi-argument MAX and MIN scalars, hence their
    // minimum of two: with one argument MAX would be the aggregate.
    static const std::array<FunctionRule, 27> rules = {{
        {"SUM", "ORA_SUM", 1, 1, true, true},
        {"AVG", "ORA_AVG", 1, 1, true, true},
        {"COUNT", "COUNT", 1, 1, true, true},
        {"MIN", "MIN", 1, 1, true, true},
        {"MAX", "MAX", 1, 1, true, true},
        {"ROW_NUMBER", "ROW_NUMBER", 0, 0, false, true},
        {"RANK", "RANK", 0, 0, false, true},
        {"DENSE_RANK", "DENSE_RANK", 0, 0, false, true},
        {"SUBSTR", "ORA_SUBSTR", 2, 3, false, false},
        {"REPLACE", "ORA_REPLACE", 2, 3, false, false},
        {"UPPER", "ORA_UPPER", 1, 1, false, false},
        {"LOWER", "ORA_LOWER", 1, 1, false, false},
        {"LENGTH", "ORA_LENGTH", 1, 1, false, false},
        {"INSTR", "ORA_INSTR", 2, 4, false, false},
        {"TO_CHAR", "ORA_TO_CHAR", 1, 2, false, false},
        {"TO_DATE", "ORA_TO_DATE", 1, 2, false, false},
        {"TO_NUMBER", "ORA_TO_NUMBER", 1, 1, false, false},
        {"TRUNC", "ORA_TRUNC", 1, 2, false, false},
        {"ROUND", "ORA_ROUND", 1, 2, false, false},
        {"MOD", "ORA_MOD", 2, 2, false, false},
        {"ABS", "ABS", 1, 1, false, false},
        {"CONCAT", "ORA_CONCAT", 2, 2, false, false},
        {"LPAD", "ORA_LPAD", 2, 3, false, false},
        {"RPAD", "ORA_RPAD", 2, 3, false, false},
        {"GREATEST", "MAX", 2, -1, false, false},
        {"LEAST", "MIN", 2, -1, false, false},
        {"COALESCE", "COALESCE", 1, -1, false, false},
    }};
    // The returned pointer refers into the static table, so it stays valid for the life of the
    // program.
    for (const auto& r : rules)
        if (r.oracle == name)
            return &r;
    return nullptr;
}

} // namespace keldo::bridge
