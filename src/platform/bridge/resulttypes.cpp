/*
 * Builds one type term per result column from a parsed and rewritten SELECT, without touching the
 * database; schema lookups are left to resultColumnTypes. A Describer walks the query. Each SELECT
 * block pushes a scope of its FROM sources (tables by SQLite name, inline views with their own
 * described columns), describes its select items through expr, then pops the scope. Column
 * references search the scopes from the innermost outward, so correlated sub-queries see outer
 * tables. Set operators combine branches position by position into SameAs terms, and function
 * calls map to fixed kinds or to FirstOf over their result arguments.
 */
#include "bridge/resulttypes.h"

#include "bridge/parser.h"

#include <algorithm>

namespace keldo::bridge {

namespace {

using Kind = TypeTerm::Kind;

// A name part as the parser keeps it ('"' first when quoted) without the mark.
std::string strip(const std::string& part)
{
    return isQuotedName(part) ? part.substr(1) : part;
}

// Joins the stripped parts with dots, so the parts S and T give "S.T", the table name the resolver
// looks up.
std::string sqliteName(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& p : parts)
        joined += (joined.empty() ? "" : ".") + strip(p);
    return joined;
}

TypeTerm term(Kind kind)
{
    TypeTerm t;
    t.kind = kind;
    return t;
}

TypeTerm term(Kind kind, std::vector<TypeTerm> args)
{
    TypeTerm t = term(kind);
    t.args = std::move(args);
    return t;
}

// A column of a block's result or of an inline view: its name ("" for a Star) and type.
struct Named
{
    std::string name;
    TypeTerm type;
};

// A table reference of a block: a table of the schema, or an inline view.
struct Source
{
    std::string visible;           // its alias, or the last part of the table's name
    std::vector<std::string> full; // the table's name when there is no alias
    std::string table;             // SQLite's name of a table
    // view is set for an inline view; columns then holds its described result and table stays
    // empty.
    bool view = false;
    std::vector<Named> columns; // a view's
};

class Describer
{
public:
    std::vector<Named> query(const Query& q)
    {
        // The query must have at least one term, since front() is read without a check.
        std::vector<std::vector<Named>> branches;
        for (const QueryTerm& t : q.terms)
            branches.push_back(t.select ? block(*t.select) : query(*t.nested));
        std::vector<Named> result = std::move(branches.front());
        const auto hasStar = [](const std::vector<Named>& b) {
            return std::any_of(b.begin(), b.end(),
                               [](const Named& n) { return n.type.kind == Kind::Star; });
        };
        // Columns of a set operator line up by position: the first block names them, every
        // block has a say in their type. A star leaves the positions open: the first decides.
        if (branches.size() == 1 || std::any_of(branches.begin(), branches.end(), hasStar) ||
            hasStar(result))
            return result;
        // For example, SELECT a, b FROM t UNION SELECT c, d FROM u gives column 0 the term
        // SameAs(a, c) and column 1 SameAs(b, d). A later branch with fewer columns adds no
        // argument at the positions it lacks.
        for (std::size_t i = 0; i < result.size(); ++i) {
            TypeTerm same = term(Kind::SameAs, {result[i].type});
            for (std::size_t b = 1; b < branches.size(); ++b)
                if (i < branches[b].size())
                    same.args.push_back(branches[b][i].type);
            result[i].type = std::move(same);
        }
        return result;
    }

    TypeTerm expr(const Expr& e)
    {
        switch (e.kind) {
        case ExprKind::Number:
            return term(Kind::Number);
        case ExprKind::String:
            return term(e.text.empty() ? Kind::Null : Kind::Text); // '' is NULL
        case ExprKind::Null:
            return term(Kind::Null);
        case ExprKind::Param: {
            TypeTerm t = term(Kind::Param);
            t.param = e.paramIndex;
            return t;
        }
        case ExprKind::Column:
            return column(e.names);
        case ExprKind::Call:
            return call(e);
        case ExprKind::ZeroArgCall:
            // Only a bare SYSDATE or USER has a known type. Any other zero-argument name, such as
            // a multi-part name the rewriter turned into a call, is Unknown.
            if (e.names.size() == 1 && e.names[0] == "SYSDATE")
                return term(Kind::Date);
            return term(e.names.size() == 1 && e.names[0] == "USER" ? Kind::Text : Kind::Unknown);
        case ExprKind::Binary:
            // Only + and - can yield a date, so only they keep their operands; every other binary
            // operator counts as numeric.
            if (e.text == "+" || e.text == "-")
                return term(e.text == "+" ? Kind::Plus : Kind::Minus,
                            {expr(*e.args[0]), expr(*e.args[1])});
            return term(Kind::Number);
        case ExprKind::Concat:
            return term(Kind::Text);
        case ExprKind::Case: {
            // The results: every second argument after the base, and the ELSE.
            TypeTerm t = term(Kind::FirstOf);
            // For example, CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE 'c' END has args [x, 1,
            // 'a', 2, 'b', 'c']. first is 1 and pairsEnd is 5, so the loop takes args[2] and
            // args[4], and the ELSE then adds args[5].
            const std::size_t first = e.hasBase ? 1 : 0;
            const std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
            for (std::size_t i = first; i + 1 < pairsEnd; i += 2)
                t.args.push_back(expr(*e.args[i + 1]));
            if (e.hasElse)
                t.args.push_back(expr(*e.args.back()));
            return t;
        }
        case ExprKind::ScalarQuery: {
            // The sub-query is described with the current scopes still stacked, so its correlated
            // columns resolve to outer tables; its first column gives the type.
            const std::vector<Named> columns = query(*e.query);
            return columns.empty() ? term(Kind::Unknown) : columns.front().type;
        }
        case ExprKind::Paren:
            return expr(*e.args[0]);
        case ExprKind::DateLiteral:
            return term(Kind::Date);
        default: // signs, NOT, comparisons: numbers
            return term(Kind::Number);
        }
    }

private:
    std::vector<Named> block(const SelectBlock& b)
    {
        std::vector<Source> scope;
        // Inline views are described before this block's scope is pushed, so a view sees the
        // enclosing blocks' sources but not its siblings.
        for (const TableRef& t : b.from) {
            Source s;
            s.visible = !t.alias.empty() ? strip(t.alias)
                        : t.name.empty() ? ""
                                         : strip(t.name.back());
            // full is only kept for an unaliased multi-part name, so S.T.* can match it, while an
            // aliased table answers only to its alias.
            if (t.alias.empty() && t.name.size() > 1)
                for (const std::string& p : t.name)
                    s.full.push_back(strip(p));
            if (t.sub) {
                s.view = true;
                s.columns = query(*t.sub);
            } else {
                s.table = sqliteName(t.name);
            }
            scope.push_back(std::move(s));
        }
        m_scopes.push_back(std::move(scope));
        std::vector<Named> items;
        for (const SelectItem& item : b.items) {
            if (item.star) {
                // An unqualified star expands every source in FROM order; a qualified one expands
                // only the sources it names.
                for (const Source& s : m_scopes.back())
                    if (item.starQualifier.empty() || names(s, item.starQualifier))
                        expand(s, items);
                continue;
            }
            // A result column is named by its alias, else by the column's own last name part, else
            // by the parser's heading text.
            std::string name = item.alias;
            if (name.empty())
                name = item.expr->kind == ExprKind::Column ? strip(item.expr->names.back())
                                                           : item.heading;
            items.push_back({std::move(name), expr(*item.expr)});
        }
        m_scopes.pop_back();
        return items;
    }

    // A one-part qualifier is compared with the visible name; a longer one must equal the
    // unaliased full name part for part.
    static bool names(const Source& s, const std::vector<std::string>& qualifier)
    {
        if (qualifier.size() == 1)
            return strip(qualifier[0]) == s.visible;
        std::vector<std::string> parts;
        for (const std::string& p : qualifier)
            parts.push_back(strip(p));
        return parts == s.full;
    }

    // A view contributes its already described columns, which may themselves be stars of its
    // tables. A table contributes one Star term for resultColumnTypes to expand against the
    // schema.
    static void expand(const Source& s, std::vector<Named>& items)
    {
        if (s.view) {
            items.insert(items.end(), s.columns.begin(), s.columns.end());
            return;
        }
        TypeTerm star = term(Kind::Star);
        star.tables.push_back(s.table);
        items.push_back({std::string(), std::move(star)});
    }

    // A column of a view by name; failing that, of the tables its stars stand for.
    static bool viewColumn(const Source& s, const std::string& name, TypeTerm& out)
    {
        for (const Named& n : s.columns) {
            if (n.type.kind != Kind::Star && n.name == name) {
                out = n.type;
                return true;
            }
        }
        // No named column matched, so the view's stars are the only places the column can come
        // from, and their tables are passed back as candidates.
        for (const Named& n : s.columns)
            if (n.type.kind == Kind::Star)
                out.tables.push_back(n.type.tables.front());
        return false;
    }

    TypeTerm column(const std::vector<std::string>& parts)
    {
        TypeTerm t = term(Kind::Column);
        t.column = strip(parts.back());
        const std::vector<std::string> qualifier(parts.begin(), parts.end() - 1);
        // Scopes are searched innermost first. An unqualified name collects every table of every
        // scope, in that order, and the resolver picks the first that has the column. A qualified
        // name stops at the first source it names. For example, in SELECT X FROM T, (SELECT 1 X
        // FROM U) V, the term lists T and carries V's X as its fallback argument.
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
            for (const Source& s : *scope) {
                if (!qualifier.empty() && !names(s, qualifier))
                    continue;
                if (!s.view) {
                    t.tables.push_back(s.table);
                } else {
                    TypeTerm found = term(Kind::Column);
                    if (viewColumn(s, t.column, found)) {
                        // Tables met earlier (inner scopes first) may have the column.
                        if (t.tables.empty())
                            return found;
                        t.args.push_back(std::move(found));
                        return t;
                    }
                    t.tables.insert(t.tables.end(), found.tables.begin(), found.tables.end());
                }
                // A qualified name only matches its first named source; when that source yields no
                // table, the column is Unknown.
                if (!qualifier.empty())
                    return t.tables.empty() ? term(Kind::Unknown) : t;
            }
        }
        // An unqualified name that is found in no table or view of any scope is Unknown.
        return t.tables.empty() ? term(Kind::Unknown) : t;
    }

    TypeTerm call(const Expr& e)
    {
        // Quoted or multi-part names are not built-in functions, so their result type cannot be
        // read from the statement.
        const bool builtin = e.names.size() == 1 && !isQuotedName(e.names[0]);
        if (!builtin)
            return term(Kind::Unknown);
        const std::string& name = e.names[0];
        static const char* const texts[] = {"TO_CHAR", "SUBSTR", "REPLACE", "UPPER",
                                            "LOWER",   "LPAD",   "RPAD",    "CONCAT",
                                            "TRIM",    "LTRIM",  "RTRIM"};
        static const char* const numbers[] = {"LENGTH", "INSTR",      "TO_NUMBER", "MOD",
                                              "ABS",    "COUNT",      "SUM",       "AVG",
                                              "RANK",   "DENSE_RANK", "ROW_NUMBER"};
        static const char* const firstOf[] = {"MIN", "MAX", "GREATEST", "LEAST", "COALESCE", "NVL"};
        const auto in = [&name](const auto& list) {
            return std::find(std::begin(list), std::end(list), name) != std::end(list);
        };
        if (in(texts))
            return term(Kind::Text);
        if (in(numbers))
            return term(Kind::Number);
        if (name == "TO_DATE")
            return term(Kind::Date);
        // TRUNC and ROUND keep their first argument, since on a date they return a date and
        // otherwise a number. Without arguments they fall through and end as Unknown.
        if ((name == "TRUNC" || name == "ROUND") && !e.args.empty())
            return term(Kind::DateOrNumber, {expr(*e.args[0])});
        std::vector<TypeTerm> args;
        if (in(firstOf)) {
            for (const ExprPtr& a : e.args)
                args.push_back(expr(*a));
        } else if (name == "NVL2" && e.args.size() == 3) {
            args.push_back(expr(*e.args[1]));
            args.push_back(expr(*e.args[2]));
        } else if (name == "DECODE") {
            // DECODE(x, search, result, ..., default): the results and the default.
            std::size_t i = 1;
            // For example, DECODE(x, 1, 'a', 2, 'b', 'z') has six args. The loop takes args[2] and
            // args[4] and stops at i = 5, which is then the default 'z'. Without the default, i
            // ends at 5, equal to the size, and nothing more is added.
            for (; i + 1 < e.args.size(); i += 2)
                args.push_back(expr(*e.args[i + 1]));
            if (i < e.args.size())
                args.push_back(expr(*e.args[i]));
        } else {
            return term(Kind::Unknown);
        }
        return term(Kind::FirstOf, std::move(args));
    }

    // Holds one scope per SELECT block being described, innermost last; block pushes and pops its
    // own.
    std::vector<std::vector<Source>> m_scopes;
};

} // namespace

// A statement that is not a SELECT, or that has no query, gives an empty shape. Column names are
// dropped, and only the type terms reach the shape.
ResultShape describeResult(const Statement& select)
{
    ResultShape shape;
    if (select.kind != Statement::Kind::Select || !select.query)
        return shape;
    for (Named& n : Describer().query(*select.query))
        shape.columns.push_back(std::move(n.type));
    return shape;
}

} // namespace keldo::bridge
