/*
 * Rewrites a parsed statement in place before it is printed for SQLite. A Rewriter walks every
 * query block and keeps a stack of scopes of visible table names. It shortens schema.table.column
 * references to the table's visible name and turns other names of three or more parts into
 * zero-argument calls. It converts Oracle's (+) outer-join marks in a block's WHERE into LEFT
 * JOINs with ON clauses, reordering the FROM list so each outer-joined table follows the tables it
 * depends on. Marks anywhere else are rejected with a TranslationError that carries the source
 * position.
 */
#include "bridge/rewriter.h"

#include "bridge/bridge.h"
#include "bridge/parser.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace keldo::bridge {

namespace {

// Names keep the parser's '"' marker on quoted parts, and sameName strips it when comparing.
struct Visible
{
    std::string name;              // alias, or the last part of the table name
    std::vector<std::string> full; // full table name when there is no alias
};

// The name a table reference is known by inside its block.
Visible visibleName(const TableRef& t)
{
    Visible v;
    if (!t.alias.empty()) {
        v.name = t.alias;
    } else if (!t.name.empty()) {
        v.name = t.name.back();
        if (t.name.size() > 1)
            v.full = t.name;
    }
    return v;
}

bool sameName(const std::string& a, const std::string& b)
{
    // Quoted parts keep their case; unquoted ones are already upper-cased.
    auto strip = [](const std::string& s) { return isQuotedName(s) ? s.substr(1) : s; };
    // With the marker stripped, a quoted ABC matches an unquoted abc written in any case, but a
    // quoted abc does not.
    return strip(a) == strip(b);
}

class Rewriter
{
public:
    void statement(Statement& st)
    {
        // A statement's target table, when it has one, forms the outermost scope, so its full name
        // can qualify columns in values, assignments and WHERE.
        std::vector<Visible> target;
        if (!st.table.empty()) {
            TableRef t;
            t.name = st.table;
            t.alias = st.alias;
            target.push_back(visibleName(t));
        }
        m_scopes.push_back(target);
        if (st.query)
            query(*st.query);
        for (auto& row : st.values)
            for (auto& e : row)
                expr(e);
        for (auto& a : st.assignments)
            expr(a.value);
        if (st.where) {
            expr(st.where);
            // A statement-level WHERE has no FROM list to turn into joins, so any mark there is an
            // error.
            requireNoMarks(*st.where, "outside a query's WHERE clause");
        }
        if (st.call)
            for (auto& a : st.call->args)
                expr(a);
        m_scopes.pop_back();
    }

private:
    void query(Query& q)
    {
        for (auto& t : q.terms) {
            if (t.select)
                block(*t.select);
            else
                query(*t.nested);
        }
        // The terms are rewritten first; with no ORDER BY, nothing more is needed.
        if (q.orderBy.empty())
            return;
        // A single block's ORDER BY sees that block's tables.
        const bool single = q.terms.size() == 1 && q.terms[0].select;
        if (single)
            m_scopes.push_back(scopeOf(*q.terms[0].select));
        for (auto& o : q.orderBy) {
            expr(o.expr);
            requireNoMarks(*o.expr, "in ORDER BY");
        }
        if (single)
            m_scopes.pop_back();
    }

    static std::vector<Visible> scopeOf(const SelectBlock& b)
    {
        std::vector<Visible> scope;
        for (const auto& t : b.from)
            scope.push_back(visibleName(t));
        return scope;
    }

    void block(SelectBlock& b)
    {
        m_scopes.push_back(scopeOf(b));
        // Inline views and ON clauses are rewritten with this block's scope already pushed, and
        // marks in ON are rejected.
        for (auto& t : b.from) {
            if (t.sub)
                query(*t.sub);
            if (t.on) {
                expr(t.on);
                requireNoMarks(*t.on, "in a JOIN ... ON clause");
            }
        }
        for (auto& item : b.items) {
            if (item.expr) {
                expr(item.expr);
                requireNoMarks(*item.expr, "in the select list");
            }
        }
        // WHERE is the only clause that may keep marks; they are turned into joins below.
        if (b.where)
            expr(b.where);
        for (auto& g : b.groupBy) {
            expr(g);
            requireNoMarks(*g, "in GROUP BY");
        }
        if (b.having) {
            expr(b.having);
            requireNoMarks(*b.having, "in HAVING");
        }
        // outerJoins runs last, after resolveColumn has reduced schema.table.column to two parts,
        // because classify reads a column's table from its first name part.
        if (b.where)
            outerJoins(b);
        m_scopes.pop_back();
    }

    // ---- name resolution ----
    const Visible* fullNameVisible(const std::string& schema, const std::string& table) const
    {
        // Scopes are searched innermost first, so a nearer block's table wins when two blocks
        // expose the same schema and table. Only unaliased two-part table names can match.
        for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s)
            for (const auto& v : *s)
                if (v.full.size() == 2 && sameName(v.full[0], schema) && sameName(v.full[1], table))
                    return &v;
        return nullptr;
    }

    void resolveColumn(Expr& e)
    {
        // For example, with FROM S.T in scope, S.T.C becomes T.C. With FROM S.T X it does not
        // match, since an aliased table has no full name, and S.T.C then becomes a zero-argument
        // call.
        if (e.names.size() == 3) {
            if (const Visible* v = fullNameVisible(e.names[0], e.names[1])) {
                e.names = {v->name, e.names[2]};
                return;
            }
        }
        // Two parts are a qualified column even when the qualifier is unknown: SQLite then
        // reports the missing table; three or more name a package function.
        if (e.names.size() < 3)
            return;
        if (e.outerMark)
            throw TranslationError("outer-join mark (+) on a name that is not a column of a "
                                   "table of the query",
                                   e.pos);
        e.kind = ExprKind::ZeroArgCall;
    }

    void expr(ExprPtr& e)
    {
        if (!e)
            return;
        // The column is resolved before its children are walked; sub-queries and window clauses
        // are rewritten with the current scopes on the stack.
        if (e->kind == ExprKind::Column)
            resolveColumn(*e);
        for (auto& a : e->args)
            expr(a);
        if (e->query)
            query(*e->query);
        if (e->over) {
            for (auto& p : e->over->partitionBy)
                expr(p);
            for (auto& o : e->over->orderBy)
                expr(o.expr);
        }
    }

    // ---- outer joins ----
    static void forEachLocal(Expr& e, const std::function<void(Expr&)>& f)
    {
        // Visits a node, its arguments and its window clauses but not a sub-query, so marks inside
        // a nested query are left to that query's own blocks.
        f(e);
        for (auto& a : e.args)
            if (a)
                forEachLocal(*a, f);
        if (e.over) {
            for (auto& p : e.over->partitionBy)
                forEachLocal(*p, f);
            for (auto& o : e.over->orderBy)
                forEachLocal(*o.expr, f);
        }
    }

    static bool hasMarks(Expr& e)
    {
        bool found = false;
        forEachLocal(e, [&](Expr& x) { found = found || x.outerMark; });
        return found;
    }

    static void requireNoMarks(Expr& e, const char* where)
    {
        // Throws at the first marked node in visiting order, naming where it was found and giving
        // that node's position.
        forEachLocal(e, [&](Expr& x) {
            if (x.outerMark)
                throw TranslationError(std::string("outer-join mark (+) ") + where, x.pos);
        });
    }

    static void splitAnd(ExprPtr e, std::vector<ExprPtr>& parts)
    {
        // Flattens the top-level AND chain, also opening a parenthesised AND, and takes ownership
        // of each part. For example, (a AND b) AND c gives a, b and c, while a OR b stays one
        // part.
        if (e->kind == ExprKind::Binary && e->text == "AND") {
            splitAnd(std::move(e->args[0]), parts);
            splitAnd(std::move(e->args[1]), parts);
        } else if (e->kind == ExprKind::Paren && e->args[0]->kind == ExprKind::Binary &&
                   e->args[0]->text == "AND") {
            splitAnd(std::move(e->args[0]), parts);
        } else {
            parts.push_back(std::move(e));
        }
    }

    // Rebuilds a left-deep chain, so a, b, c give (a AND b) AND c. With parenthesise set, each
    // part not already in parentheses gets a Paren node one level deeper. No parts give a null
    // expression.
    static ExprPtr joinAnd(std::vector<ExprPtr> parts, bool parenthesise)
    {
        ExprPtr out;
        for (auto& p : parts) {
            if (parenthesise && p->kind != ExprKind::Paren) {
                auto paren = std::make_unique<Expr>();
                paren->kind = ExprKind::Paren;
                paren->pos = p->pos;
                paren->depth = p->depth + 1;
                paren->args.push_back(std::move(p));
                p = std::move(paren);
            }
            if (!out) {
                out = std::move(p);
                continue;
            }
            auto a = std::make_unique<Expr>();
            a->kind = ExprKind::Binary;
            a->text = "AND";
            a->pos = p->pos;
            a->args.push_back(std::move(out));
            a->args.push_back(std::move(p));
            out = std::move(a);
        }
        return out;
    }

    // Returns the index of the FROM entry known by qualifier in this block, or -1 when the
    // qualifier belongs to an outer query.
    int localIndex(const SelectBlock& b, const std::string& qualifier) const
    {
        for (std::size_t i = 0; i < b.from.size(); ++i)
            if (sameName(visibleName(b.from[i]).name, qualifier))
                return static_cast<int>(i);
        return -1;
    }

    // Describes one marked condition: inner is the FROM index of the table whose columns carry
    // (+), and outers are the local tables it reads without a mark.
    struct MarkedPart
    {
        int inner = -1;
        std::vector<int> outers;
    };

    MarkedPart classify(const SelectBlock& b, Expr& part) const
    {
        MarkedPart m;
        const bool single = b.from.size() == 1;
        // Conditions with OR, IN or a sub-query cannot be moved into an ON clause and are
        // rejected.
        forEachLocal(part, [&](Expr& x) {
            if (x.kind == ExprKind::Binary && x.text == "OR")
                throw TranslationError("outer-join mark (+) in a condition with OR", x.pos);
            if (x.kind == ExprKind::InList || x.kind == ExprKind::InQuery)
                throw TranslationError("outer-join mark (+) in a condition with IN", x.pos);
            if (x.query)
                throw TranslationError("outer-join mark (+) in a condition with a sub-query",
                                       x.pos);
            if (x.kind != ExprKind::Column)
                return;
            // -2 marks an unqualified column among several tables, which is rejected. -1 is a
            // column of an outer query, allowed without a mark and then ignored.
            int table = x.names.size() == 1 ? (single ? 0 : -2) : localIndex(b, x.names[0]);
            if (table == -2)
                throw TranslationError("unqualified column in an outer-join condition", x.pos);
            if (x.outerMark) {
                if (table < 0)
                    throw TranslationError("outer-join mark (+) on a column of an outer query",
                                           x.pos);
                // Every marked column in one condition must belong to the same table, which
                // becomes the condition's inner table.
                if (m.inner >= 0 && m.inner != table)
                    throw TranslationError("outer-join marks (+) on two tables in one condition",
                                           x.pos);
                m.inner = table;
            } else if (table >= 0) {
                m.outers.push_back(table);
            }
        });
        return m;
    }

    void outerJoins(SelectBlock& b)
    {
        if (!hasMarks(*b.where))
            return;
        // Marks cannot be combined with JOIN syntax in the same block, so every FROM entry must be
        // a comma join.
        for (const auto& t : b.from)
            if (t.join != JoinType::Comma)
                throw TranslationError("outer-join mark (+) mixed with ANSI joins", t.pos);

        std::vector<ExprPtr> parts;
        splitAnd(std::move(b.where), parts);
        const std::size_t n = b.from.size();
        std::vector<std::vector<ExprPtr>> onParts(n);
        std::vector<std::vector<bool>> edge(n, std::vector<bool>(n, false));
        std::vector<bool> isInner(n, false);
        std::vector<ExprPtr> rest;
        for (auto& p : parts) {
            // Unmarked conditions stay in WHERE; marked ones lose their marks and move to the ON
            // clause of their inner table.
            if (!hasMarks(*p)) {
                rest.push_back(std::move(p));
                continue;
            }
            const MarkedPart m = classify(b, *p);
            forEachLocal(*p, [](Expr& x) { x.outerMark = false; });
            isInner[m.inner] = true;
            // An edge o → inner means the table o must come before the inner table in the rebuilt
            // FROM list. The inner table's own unmarked columns add no edge.
            for (int o : m.outers)
                if (o != m.inner)
                    edge[o][m.inner] = true;
            onParts[m.inner].push_back(std::move(p));
        }

        // Tables never inner first, in their order; then the inner ones, each as soon as all the
        // tables it depends on are placed (earliest in the original order first).
        std::vector<int> order;
        std::vector<bool> placed(n, false);
        std::vector<std::size_t> pending(n, 0);
        // pending counts, for each table, the distinct tables that must still be placed before it.
        for (std::size_t o = 0; o < n; ++o)
            for (std::size_t i = 0; i < n; ++i)
                pending[i] += edge[o][i] ? 1 : 0;
        auto place = [&](std::size_t i) {
            placed[i] = true;
            order.push_back(static_cast<int>(i));
            for (std::size_t j = 0; j < n; ++j)
                if (edge[i][j])
                    --pending[j];
        };
        for (std::size_t i = 0; i < n; ++i)
            if (!isInner[i])
                place(i);
        // For example, FROM a, b, c WHERE a.x = b.x(+) AND b.y = c.y(+) gives the edges a→b and
        // b→c. a is placed first, then b, then c, producing a LEFT JOIN b ON (a.x = b.x) LEFT JOIN
        // c ON (b.y = c.y). With a.x(+) = b.x AND b.y(+) = a.y, both tables are inner and wait on
        // each other, so the cycle error is thrown.
        while (order.size() < n) {
            std::size_t next = n;
            for (std::size_t i = 0; i < n && next == n; ++i)
                if (!placed[i] && pending[i] == 0)
                    next = i;
            if (next == n)
                throw TranslationError("outer-join marks (+) form a cycle", b.pos);
            place(next);
        }

        std::vector<TableRef> from;
        for (int i : order) {
            TableRef t = std::move(b.from[i]);
            // Inner tables become LEFT JOINs with their conditions ANDed in parentheses; other
            // tables keep their comma join.
            if (isInner[i]) {
                t.join = JoinType::Left;
                t.on = joinAnd(std::move(onParts[i]), true);
            }
            from.push_back(std::move(t));
        }
        b.from = std::move(from);
        // The remaining conditions form the new WHERE, which is null when every condition moved to
        // an ON clause.
        b.where = joinAnd(std::move(rest), false);
    }

    // Holds one list of visible names per enclosing statement or block, innermost last.
    std::vector<std::vector<Visible>> m_scopes;
};

} // namespace

void rewriteStatement(Statement& statement)
{
    // Each call uses a fresh Rewriter, so no scope state carries over between statements.
    Rewriter().statement(statement);
}

} // namespace keldo::bridge
