/*
 * Renders a parsed Statement as SQLite SQL by appending to one buffer while walking the tree
 * recursively. Oracle behaviour is kept by rewriting as the tree is printed. Arithmetic goes
 * through ORA_ functions and || goes through ORA_CONCAT. Empty string literals print as NULL. NVL,
 * NVL2, DECODE and TRIM are expanded, NULL ordering is always made explicit and DATE literals go
 * through ORA_TO_DATE. Other built-in calls are checked against a rule table that gives the SQLite
 * name, the argument limits and the aggregate and window flags. statement() moves the buffer out,
 * so each Printer renders a single statement.
 */
#include "bridge/printer.h"

#include "bridge/sqlnames.h"

#include "bridge/bridge.h"
#include "bridge/parser.h"
#include "bridge/tokenizer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace keldo::bridge {

namespace {

// 4 << 20 is 4194304 bytes. The limit is checked before each expression node is printed, so the
// finished text can exceed it by the last node's length.
constexpr std::size_t kMaxOutput = 4u << 20;

// A literal of at most nine digits is at most 999999999. Sums, differences and products of two
// such literals stay well inside SQLite's 64-bit integers.
bool isIntegerLiteral(const Expr& e)
{
    return e.kind == ExprKind::Number && e.text.size() < 10 &&
           e.text.find_first_not_of("0123456789") == std::string::npos;
}

class Printer
{
public:
    // A Call statement becomes "SELECT f(...)" so that SQLite evaluates the function.
    std::string statement(const Statement& st)
    {
        switch (st.kind) {
        case Statement::Kind::Select:
            query(*st.query);
            break;
        case Statement::Kind::Insert:
            insert(st);
            break;
        case Statement::Kind::Update:
            update(st);
            break;
        case Statement::Kind::Delete:
            m_out += "DELETE FROM ";
            target(st);
            where(st.where);
            break;
        case Statement::Kind::Call:
            m_out += "SELECT ";
            expr(*st.call);
            break;
        }
        return std::move(m_out);
    }

private:
    void guard(std::size_t pos)
    {
        if (m_out.size() > kMaxOutput)
            throw TranslationError("statement too large after translation", pos);
    }

    // An alias is printed when present. For a qualified name, the last part becomes the alias, so
    // "S.T" is printed with "AS T" and references such as T.X still resolve.
    void target(const Statement& st)
    {
        tableName(st.table);
        if (!st.alias.empty())
            m_out += " AS " + ident(st.alias);
        else if (st.table.size() > 1)
            m_out += " AS " + ident(st.table.back());
    }

    void tableName(const std::vector<std::string>& name)
    {
        m_out += name.size() == 1 ? ident(name[0]) : dottedName(name);
    }

    void where(const ExprPtr& w)
    {
        if (w) {
            m_out += " WHERE ";
            expr(*w);
        }
    }

    // Prints the optional column list, then either the query or each VALUES row in parentheses,
    // separated by ", ".
    void insert(const Statement& st)
    {
        m_out += "INSERT INTO ";
        tableName(st.table);
        if (!st.columns.empty()) {
            m_out += " (";
            for (std::size_t i = 0; i < st.columns.size(); ++i)
                m_out += (i ? ", " : "") + ident(st.columns[i]);
            m_out += ")";
        }
        if (st.query) {
            m_out += " ";
            query(*st.query);
            return;
        }
        m_out += " VALUES ";
        for (std::size_t r = 0; r < st.values.size(); ++r) {
            m_out += r ? ", (" : "(";
            list(st.values[r]);
            m_out += ")";
        }
    }

    // Only the last part of each column chain is printed, so "T.X = 1" becomes "X = 1".
    void update(const Statement& st)
    {
        m_out += "UPDATE ";
        target(st);
        m_out += " SET ";
        for (std::size_t i = 0; i < st.assignments.size(); ++i) {
            m_out += (i ? ", " : "") + ident(st.assignments[i].column.back()) + " = ";
            expr(*st.assignments[i].value);
        }
        where(st.where);
    }

    // ---- queries ----
    void query(const Query& q)
    {
        for (std::size_t i = 0; i < q.terms.size(); ++i) {
            if (i)
                m_out += " " + q.ops[i - 1] + " ";
            const QueryTerm& t = q.terms[i];
            if (t.select) {
                block(*t.select);
            } else if (t.nested->terms.size() == 1 && t.nested->orderBy.empty()) {
                query(*t.nested);
            } else {
                m_out += "SELECT * FROM (";
                query(*t.nested);
                m_out += ")";
            }
        }
        if (!q.orderBy.empty()) {
            m_out += " ORDER BY ";
            orderList(q.orderBy);
        }
    }

    // A non-column item without an alias is named by the heading the parser rebuilt, printed as a
    // quoted identifier. For example, count(*) yields a column named "COUNT(*)".
    void block(const SelectBlock& b)
    {
        m_out += b.distinct ? "SELECT DISTINCT " : "SELECT ";
        for (std::size_t i = 0; i < b.items.size(); ++i) {
            if (i)
                m_out += ", ";
            const SelectItem& item = b.items[i];
            if (item.star) {
                for (const auto& q : item.starQualifier)
                    m_out += ident(q) + ".";
                m_out += "*";
                continue;
            }
            expr(*item.expr);
            if (!item.alias.empty())
                m_out += " AS " + (item.aliasQuoted ? quoteIdent(item.alias) : ident(item.alias));
            else if (!item.heading.empty())
                m_out += " AS " + quoteIdent(item.heading);
        }
        m_out += " FROM ";
        for (std::size_t i = 0; i < b.from.size(); ++i)
            tableRef(b.from[i], i == 0);
        where(b.where);
        if (!b.groupBy.empty()) {
            m_out += " GROUP BY ";
            list(b.groupBy);
        }
        if (b.having) {
            m_out += " HAVING ";
            expr(*b.having);
        }
    }

    // The first entry has no join keyword, whatever join type it holds. The implicit alias rule
    // for qualified names is the same as in target().
    void tableRef(const TableRef& t, bool first)
    {
        if (!first) {
            switch (t.join) {
            case JoinType::Comma:
                m_out += ", ";
                break;
            case JoinType::Inner:
                m_out += " JOIN ";
                break;
            case JoinType::Left:
                m_out += " LEFT JOIN ";
                break;
            case JoinType::Cross:
                m_out += " CROSS JOIN ";
                break;
            }
        }
        if (t.sub) {
            m_out += "(";
            query(*t.sub);
            m_out += ")";
        } else {
            tableName(t.name);
        }
        if (!t.alias.empty())
            m_out += " AS " + ident(t.alias);
        else if (t.name.size() > 1)
            m_out += " AS " + ident(t.name.back());
        if (t.on) {
            m_out += " ON ";
            expr(*t.on);
        }
    }

    // A NULLS clause is always printed. "X DESC" becomes "X DESC NULLS FIRST", and a plain "X"
    // becomes "X NULLS LAST".
    void orderList(const std::vector<OrderItem>& items)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i)
                m_out += ", ";
            expr(*items[i].expr);
            if (items[i].descending)
                m_out += " DESC";
            // Oracle puts NULLs last ascending and first descending.
            auto nulls = items[i].nulls;
            if (nulls == OrderItem::Nulls::Default)
                nulls = items[i].descending ? OrderItem::Nulls::First : OrderItem::Nulls::Last;
            m_out += nulls == OrderItem::Nulls::First ? " NULLS FIRST" : " NULLS LAST";
        }
    }

    // from skips leading arguments. InList uses it to print everything after the operand.
    void list(const std::vector<ExprPtr>& items, std::size_t from = 0)
    {
        for (std::size_t i = from; i < items.size(); ++i) {
            if (i > from)
                m_out += ", ";
            expr(*items[i]);
        }
    }

    // ---- expressions ----
    void expr(const Expr& e)
    {
        guard(e.pos);
        switch (e.kind) {
        case ExprKind::Number:
            m_out += e.text;
            break;
        case ExprKind::String:
            // An empty string literal is printed as NULL.
            m_out += e.text.empty() ? "NULL" : quoteString(e.text);
            break;
        case ExprKind::Null:
            m_out += "NULL";
            break;
        case ExprKind::Param:
            // Each bind marker is printed with its index as ?N.
            m_out += "?" + std::to_string(e.paramIndex);
            break;
        case ExprKind::Column:
            for (std::size_t i = 0; i < e.names.size(); ++i)
                m_out += (i ? "." : "") + ident(e.names[i]);
            break;
        case ExprKind::ZeroArgCall:
            m_out += dottedName(e.names) + "()";
            break;
        case ExprKind::Call:
            call(e);
            break;
        case ExprKind::Unary:
            unary(e);
            break;
        case ExprKind::Binary:
            binary(e);
            break;
        case ExprKind::Concat:
            m_out += "ORA_CONCAT(";
            list(e.args);
            m_out += ")";
            break;
        case ExprKind::Between:
            expr(*e.args[0]);
            m_out += e.negated ? " NOT BETWEEN " : " BETWEEN ";
            expr(*e.args[1]);
            m_out += " AND ";
            expr(*e.args[2]);
            break;
        case ExprKind::InList:
            expr(*e.args[0]);
            m_out += e.negated ? " NOT IN (" : " IN (";
            list(e.args, 1);
            m_out += ")";
            break;
        case ExprKind::InQuery:
            expr(*e.args[0]);
            m_out += e.negated ? " NOT IN (" : " IN (";
            query(*e.query);
            m_out += ")";
            break;
        case ExprKind::Like:
            expr(*e.args[0]);
            m_out += e.negated ? " NOT LIKE " : " LIKE ";
            expr(*e.args[1]);
            if (e.args.size() > 2) {
                m_out += " ESCAPE ";
                expr(*e.args[2]);
            }
            break;
        case ExprKind::IsNull:
            expr(*e.args[0]);
            m_out += e.negated ? " IS NOT NULL" : " IS NULL";
            break;
        case ExprKind::Exists:
            m_out += "EXISTS (";
            query(*e.query);
            m_out += ")";
            break;
        case ExprKind::Case:
            caseExpr(e);
            break;
        case ExprKind::ScalarQuery:
            m_out += "(";
            query(*e.query);
            m_out += ")";
            break;
        case ExprKind::Paren:
            m_out += "(";
            expr(*e.args[0]);
            m_out += ")";
            break;
        case ExprKind::DateLiteral:
            dateLiteral(e);
            break;
        }
    }

    // Only the shape is checked: ten characters, dashes at positions 4 and 7, and digits
    // elsewhere. Month and day ranges are not checked here.
    void dateLiteral(const Expr& e)
    {
        const std::string& t = e.text;
        const bool shape = t.size() == 10 && t[4] == '-' && t[7] == '-' &&
                           std::all_of(t.begin(), t.end(),
                                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
        if (!shape)
            throw TranslationError("DATE literal not in the form YYYY-MM-DD", e.pos);
        m_out += "ORA_TO_DATE(" + quoteString(t) + ", 'YYYY-MM-DD')";
    }

    // Signs other than NOT wrap their operand in parentheses. Minus applied to "-1" therefore
    // prints as "-(-(1))".
    void unary(const Expr& e)
    {
        if (e.text == "NOT") {
            m_out += "NOT ";
            expr(*e.args[0]);
            return;
        }
        // Parenthesised so that "- -1" never prints as a comment.
        m_out += e.text + "(";
        expr(*e.args[0]);
        m_out += ")";
    }

    // The four arithmetic operators go through ORA_ functions. The exception is when both operands
    // are integer literals and the operator is not division: "2 * 3" prints as "(2 * 3)", but "2 /
    // 3" prints as "ORA_DIV(2, 3)", because SQLite would divide integers to 0. Other operators are
    // printed infix.
    void binary(const Expr& e)
    {
        static const std::array<std::pair<std::string_view, std::string_view>, 4> arith = {
            {{"+", "ORA_ADD"}, {"-", "ORA_SUB"}, {"*", "ORA_MUL"}, {"/", "ORA_DIV"}}};
        for (const auto& [op, fn] : arith) {
            if (e.text != op)
                continue;
            // Whole-number literals are exact in SQLite already (division excepted).
            if (op != "/" && isIntegerLiteral(*e.args[0]) && isIntegerLiteral(*e.args[1])) {
                m_out += "(" + e.args[0]->text + " " + e.text + " " + e.args[1]->text + ")";
                return;
            }
            m_out += std::string(fn) + "(";
            list(e.args);
            m_out += ")";
            return;
        }
        expr(*e.args[0]);
        m_out += " " + e.text + " ";
        expr(*e.args[1]);
    }

    // args holds an optional base, then WHEN/THEN pairs, then an optional ELSE value. With a base,
    // an else and four args, pairsEnd is 3 and the loop prints one pair, args[1] and args[2].
    void caseExpr(const Expr& e)
    {
        m_out += "CASE";
        std::size_t i = 0;
        if (e.hasBase) {
            m_out += " ";
            expr(*e.args[i++]);
        }
        const std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2) {
            m_out += " WHEN ";
            expr(*e.args[i]);
            m_out += " THEN ";
            expr(*e.args[i + 1]);
        }
        if (e.hasElse) {
            m_out += " ELSE ";
            expr(*e.args.back());
        }
        m_out += " END";
    }

    // A qualified or quoted name is treated as a database function and printed as written, without
    // checks on its arguments.
    void call(const Expr& e)
    {
        const bool builtin = e.names.size() == 1 && !isQuotedName(e.names[0]);
        if (!builtin) {
            if (e.distinct || e.star || e.over)
                throw TranslationError("DISTINCT, * or OVER on a database function", e.pos);
            m_out += dottedName(e.names) + "(";
            list(e.args);
            m_out += ")";
            return;
        }
        const std::string& name = e.names[0];
        const int n = static_cast<int>(e.args.size());
        if (name == "NVL" || name == "NVL2" || name == "DECODE") {
            if (e.distinct || e.star || e.over)
                throw TranslationError("DISTINCT, * or OVER on " + name, e.pos);
            special(e, name, n);
            return;
        }
        if (name == "TRIM" || name == "LTRIM" || name == "RTRIM") {
            // TRIM takes exactly one argument, while LTRIM and RTRIM take one or two. The result
            // is wrapped in NULLIF, so TRIM('  ') gives NULL.
            checkArgs(e, name, 1, name == "TRIM" ? 1 : 2);
            // Oracle has no empty text: trimming to nothing gives NULL.
            m_out += "NULLIF(" + name + "(";
            list(e.args);
            m_out += "), '')";
            return;
        }
        const FunctionRule* rule = findRule(name);
        if (!rule)
            throw TranslationError("unknown function " + name, e.pos);
        // Only COUNT accepts "*". Argument counts are checked only when "*" is absent.
        if (e.star && name != "COUNT")
            throw TranslationError(name + "(*)", e.pos);
        if (!e.star)
            checkArgs(e, name, rule->minArgs, rule->maxArgs);
        if (e.distinct && !rule->aggregate)
            throw TranslationError("DISTINCT in " + name, e.pos);
        // OVER needs a window function and cannot be combined with DISTINCT. A function that is
        // only a window function must have OVER.
        if (e.over && (!rule->window || e.distinct))
            throw TranslationError("OVER on " + name + (e.distinct ? " (DISTINCT)" : ""), e.pos);
        if (!e.over && rule->window && !rule->aggregate)
            throw TranslationError(name + " without OVER", e.pos);
        // SQLite's COALESCE wants two arguments; one is the value itself.
        m_out += name == "COALESCE" && n == 1 ? std::string("(") : std::string(rule->sqlite) + "(";
        if (e.distinct)
            m_out += "DISTINCT ";
        if (e.star)
            m_out += "*";
        list(e.args);
        m_out += ")";
        if (e.over)
            window(*e.over);
    }

    // A max of -1 means there is no upper limit.
    void checkArgs(const Expr& e, const std::string& name, int min, int max)
    {
        const int n = static_cast<int>(e.args.size());
        if (n < min || (max >= 0 && n > max))
            throw TranslationError("wrong number of arguments for " + name, e.pos);
    }

    // NVL becomes COALESCE, and NVL2 becomes a CASE on IS NOT NULL.
    void special(const Expr& e, const std::string& name, int n)
    {
        if (name == "NVL") {
            checkArgs(e, name, 2, 2);
            m_out += "COALESCE(";
            list(e.args);
            m_out += ")";
        } else if (name == "NVL2") {
            checkArgs(e, name, 3, 3);
            m_out += "CASE WHEN (";
            expr(*e.args[0]);
            m_out += ") IS NOT NULL THEN ";
            expr(*e.args[1]);
            m_out += " ELSE ";
            expr(*e.args[2]);
            m_out += " END";
        } else {
            checkArgs(e, name, 3, -1);
            // DECODE matches NULL with NULL: IS, not =. Like Oracle, it compares in the type of
            // the first search value: after a number, a text such as a parameter bound as '0'
            // is compared as a number.
            const bool numeric = e.args[1]->kind == ExprKind::Number;
            // DECODE(X, 1, 'a', 'b') gives n = 4 and one pair at i = 1. Then i reaches 3, which is
            // below 4, so 'b' becomes the ELSE value. The output is "CASE WHEN CAST((X) AS
            // NUMERIC) IS (1) THEN 'a' ELSE 'b' END". X is printed once per pair.
            m_out += "CASE";
            int i = 1;
            for (; i + 1 < n; i += 2) {
                m_out += numeric ? " WHEN CAST((" : " WHEN (";
                expr(*e.args[0]);
                m_out += numeric ? ") AS NUMERIC) IS (" : ") IS (";
                expr(*e.args[i]);
                m_out += ") THEN ";
                expr(*e.args[i + 1]);
            }
            if (i < n) {
                m_out += " ELSE ";
                expr(*e.args[i]);
            }
            m_out += " END";
        }
    }

    // Prints PARTITION BY, ORDER BY and the frame text as written, each only when present,
    // separated by single spaces.
    void window(const WindowSpec& w)
    {
        m_out += " OVER (";
        bool space = false;
        if (!w.partitionBy.empty()) {
            m_out += "PARTITION BY ";
            list(w.partitionBy);
            space = true;
        }
        if (!w.orderBy.empty()) {
            m_out += space ? " ORDER BY " : "ORDER BY ";
            orderList(w.orderBy);
            space = true;
        }
        if (!w.frame.empty())
            m_out += (space ? " " : "") + w.frame;
        m_out += ")";
    }

    std::string m_out;
};

} // namespace

// Uses a fresh Printer for each statement, because statement() empties the buffer.
std::string printStatement(const Statement& statement)
{
    return Printer().statement(statement);
}

} // namespace keldo::bridge
