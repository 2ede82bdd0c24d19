#include "parser.h"

#include "bridge.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace keldo::bridge {

namespace {

constexpr int kMaxNesting = 120;    // parentheses, sub-queries, calls
constexpr int kMaxTreeDepth = 1000; // operator chains

bool isReserved(const std::string& upper)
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

int depthOf(const Expr& e)
{
    int d = 0;
    for (const auto& a : e.args)
        d = std::max(d, a ? a->depth : 0);
    return d + 1;
}

class Parser
{
public:
    explicit Parser(const std::vector<Token>& tokens) : m_t(tokens) {}

    Script script()
    {
        Script s;
        if (isWord("BEGIN")) {
            s.block = true;
            parseBlock(s);
        } else {
            s.statements.push_back(statement());
            accept(";");
        }
        if (cur().type != TokenType::End)
            unexpected("after the end of the statement");
        return s;
    }

private:
    // ---- token helpers ----
    const Token& cur() const { return m_t[m_i]; }
    const Token& peek(std::size_t n = 1) const { return m_t[std::min(m_i + n, m_t.size() - 1)]; }
    const Token& take() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }
    bool isWord(std::string_view w, std::size_t n = 0) const
    {
        const Token& t = peek(n);
        return t.type == TokenType::Ident && t.upper == w;
    }
    bool isSym(std::string_view s) const
    {
        return cur().type == TokenType::Symbol && cur().text == s;
    }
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
    [[noreturn]] static void unsupported(const std::string& construct, std::size_t pos)
    {
        throw TranslationError("unsupported construct: " + construct, pos);
    }

    struct NestGuard
    {
        NestGuard(Parser& p, std::size_t pos) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxNesting)
                throw TranslationError("statement nested too deeply", pos);
        }
        ~NestGuard() { --m_p.m_nesting; }
        Parser& m_p;
    };

    ExprPtr make(ExprKind kind, std::size_t pos)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }
    ExprPtr finish(ExprPtr e)
    {
        e->depth = depthOf(*e);
        if (e->depth > kMaxTreeDepth)
            throw TranslationError("expression nested too deeply", e->pos);
        return e;
    }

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
    bool aliasFollows() const { return isNameToken() && !isWord("OVER"); }

    // ---- statements ----
    void parseBlock(Script& s)
    {
        expectWord("BEGIN");
        while (!isWord("END")) {
            if (cur().type == TokenType::End)
                unexpected("inside BEGIN ... END block");
            if (acceptWord("NULL")) {
                expect(";");
                continue;
            }
            for (const char* w : {"IF", "LOOP", "WHILE", "DECLARE", "BEGIN", "EXCEPTION", "RETURN",
                                  "RAISE", "COMMIT", "ROLLBACK", "EXECUTE", "FOR"}) {
                if (isWord(w))
                    unsupported(std::string("PL/SQL ") + w + " inside a block", cur().pos);
            }
            if (isWord("SELECT"))
                unsupported("SELECT inside a block", cur().pos);
            s.statements.push_back(statement());
            expect(";");
        }
        expectWord("END");
        accept(";");
    }

    Statement statement()
    {
        Statement st;
        st.pos = cur().pos;
        if (isWord("SELECT") || isSym("(")) {
            st.kind = Statement::Kind::Select;
            st.query = query();
        } else if (acceptWord("INSERT")) {
            insert(st);
        } else if (acceptWord("UPDATE")) {
            update(st);
        } else if (acceptWord("DELETE")) {
            st.kind = Statement::Kind::Delete;
            acceptWord("FROM");
            target(st);
            if (acceptWord("WHERE"))
                st.where = expr();
        } else if (isWord("WITH")) {
            unsupported("WITH clause", cur().pos);
        } else if (isNameToken() && m_block()) {
            callStatement(st);
        } else {
            if (cur().type == TokenType::Ident)
                unsupported(cur().upper + " statement", cur().pos);
            unexpected("at the start of a statement");
        }
        if (isWord("RETURNING"))
            unsupported("RETURNING clause", cur().pos);
        return st;
    }

    bool m_block() const
    {
        return m_t.front().type == TokenType::Ident && m_t.front().upper == "BEGIN";
    }

    void target(Statement& st)
    {
        st.table = nameChain();
        if (isSym("(") || cur().type == TokenType::OuterMark)
            unexpected("after the table name");
        if (aliasFollows() && !isWord("SET"))
            st.alias = namePart();
    }

    void insert(Statement& st)
    {
        st.kind = Statement::Kind::Insert;
        expectWord("INTO");
        st.table = nameChain();
        if (accept("(")) {
            do {
                const auto col = nameChain();
                if (col.size() != 1)
                    unsupported("qualified column in an INSERT list", cur().pos);
                st.columns.push_back(col[0]);
            } while (accept(","));
            expect(")");
        }
        if (acceptWord("VALUES")) {
            expect("(");
            std::vector<ExprPtr> row;
            do
                row.push_back(expr());
            while (accept(","));
            expect(")");
            st.values.push_back(std::move(row));
        } else if (isWord("SELECT") || isSym("(")) {
            st.query = query();
        } else {
            unexpected("where VALUES or SELECT was expected");
        }
    }

    void update(Statement& st)
    {
        st.kind = Statement::Kind::Update;
        target(st);
        expectWord("SET");
        do {
            if (isSym("("))
                unsupported("multi-column SET", cur().pos);
            Assignment a;
            a.column = nameChain();
            expect("=");
            a.value = expr();
            st.assignments.push_back(std::move(a));
        } while (accept(","));
        if (acceptWord("WHERE"))
            st.where = expr();
    }

    void callStatement(Statement& st)
    {
        st.kind = Statement::Kind::Call;
        const std::size_t pos = cur().pos;
        auto e = make(ExprKind::ZeroArgCall, pos);
        e->names = nameChain();
        if (isSym(":="))
            unsupported("PL/SQL assignment", cur().pos);
        if (accept("(")) {
            e->kind = ExprKind::Call;
            if (!accept(")")) {
                do
                    e->args.push_back(expr());
                while (accept(","));
                expect(")");
            }
        }
        st.call = finish(std::move(e));
    }

    // ---- queries ----
    QueryPtr query()
    {
        NestGuard guard(*this, cur().pos);
        auto q = std::make_unique<Query>();
        q->pos = cur().pos;
        q->terms.push_back(term());
        for (;;) {
            std::string op;
            if (acceptWord("UNION"))
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            else if (acceptWord("MINUS") || acceptWord("EXCEPT"))
                op = "EXCEPT";
            else if (acceptWord("INTERSECT"))
                op = "INTERSECT";
            else
                break;
            q->ops.push_back(op);
            q->terms.push_back(term());
        }
        if (acceptWord("ORDER")) {
            expectWord("BY");
            q->orderBy = orderList();
        }
        if (isWord("FOR"))
            unsupported("FOR UPDATE", cur().pos);
        return q;
    }

    QueryTerm term()
    {
        QueryTerm t;
        if (accept("(")) {
            t.nested = query();
            expect(")");
        } else if (isWord("SELECT")) {
            t.select = select();
        } else {
            unexpected("where SELECT was expected");
        }
        return t;
    }

    std::unique_ptr<SelectBlock> select()
    {
        auto b = std::make_unique<SelectBlock>();
        b->pos = cur().pos;
        expectWord("SELECT");
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            b->distinct = true;
        else
            acceptWord("ALL");
        do
            b->items.push_back(selectItem());
        while (accept(","));
        if (isWord("INTO"))
            unsupported("SELECT INTO", cur().pos);
        expectWord("FROM");
        fromList(*b);
        if (acceptWord("WHERE"))
            b->where = expr();
        if (isWord("START") || isWord("CONNECT"))
            unsupported("hierarchical query (CONNECT BY)", cur().pos);
        if (acceptWord("GROUP")) {
            expectWord("BY");
            do
                b->groupBy.push_back(expr());
            while (accept(","));
        }
        if (acceptWord("HAVING"))
            b->having = expr();
        return b;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        if (accept("*")) {
            item.star = true;
            return item;
        }
        // T.* or SCHEMA.T.*
        std::size_t n = 0;
        while (isNameToken(n) && peek(n + 1).type == TokenType::Symbol && peek(n + 1).text == ".")
            n += 2;
        if (n > 0 && peek(n).type == TokenType::Symbol && peek(n).text == "*") {
            while (!isSym("*")) {
                item.starQualifier.push_back(namePart());
                expect(".");
            }
            expect("*");
            item.star = true;
            return item;
        }
        const std::size_t first = m_i;
        item.expr = expr();
        if (item.expr->kind != ExprKind::Column)
            item.heading = heading(first, m_i);
        if (acceptWord("AS")) {
            if (!isNameToken())
                unexpected("where a column alias was expected");
        }
        if (aliasFollows()) {
            item.aliasQuoted = cur().type == TokenType::QuotedIdent;
            item.alias = take().text;
            if (!item.aliasQuoted)
                item.alias = asciiUpper(item.alias);
        }
        return item;
    }

    std::string heading(std::size_t from, std::size_t to) const
    {
        std::string h;
        for (std::size_t i = from; i < to; ++i) {
            const Token& t = m_t[i];
            switch (t.type) {
            case TokenType::Ident:
                h += t.upper;
                break;
            case TokenType::String: {
                h += '\'';
                for (char c : t.text)
                    h += c == '\'' ? std::string("''") : std::string(1, c);
                h += '\'';
                break;
            }
            case TokenType::Param:
                h += '?';
                break;
            default:
                h += t.text;
                break;
            }
        }
        return h;
    }

    void fromList(SelectBlock& b)
    {
        b.from.push_back(tableRef(JoinType::Comma));
        for (;;) {
            if (accept(",")) {
                b.from.push_back(tableRef(JoinType::Comma));
                continue;
            }
            JoinType jt;
            const std::size_t pos = cur().pos;
            if (acceptWord("JOIN") || (acceptWord("INNER") && (expectWord("JOIN"), true))) {
                jt = JoinType::Inner;
            } else if (acceptWord("LEFT")) {
                acceptWord("OUTER");
                expectWord("JOIN");
                jt = JoinType::Left;
            } else if (acceptWord("CROSS")) {
                expectWord("JOIN");
                jt = JoinType::Cross;
            } else if (isWord("RIGHT") || isWord("FULL") || isWord("NATURAL")) {
                unsupported(cur().upper + " JOIN", pos);
            } else {
                break;
            }
            TableRef t = tableRef(jt);
            if (jt != JoinType::Cross) {
                if (isWord("USING"))
                    unsupported("JOIN ... USING", cur().pos);
                expectWord("ON");
                t.on = expr();
            }
            b.from.push_back(std::move(t));
        }
    }

    TableRef tableRef(JoinType jt)
    {
        TableRef t;
        t.pos = cur().pos;
        t.join = jt;
        if (accept("(")) {
            t.sub = query();
            expect(")");
        } else {
            t.name = nameChain();
            if (isSym("("))
                unsupported("table function", cur().pos);
        }
        acceptWord("AS");
        if (aliasFollows()) {
            t.aliasQuoted = cur().type == TokenType::QuotedIdent;
            t.alias = namePart();
        }
        return t;
    }

    std::vector<OrderItem> orderList()
    {
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.expr = expr();
            if (acceptWord("DESC"))
                o.descending = true;
            else
                acceptWord("ASC");
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST"))
                    o.nulls = OrderItem::Nulls::First;
                else if (acceptWord("LAST"))
                    o.nulls = OrderItem::Nulls::Last;
                else
                    unexpected("after NULLS");
            }
            items.push_back(std::move(o));
        } while (accept(","));
        return items;
    }

    // ---- expressions ----
    ExprPtr expr() { return orExpr(); }

    ExprPtr binary(const std::string& op, ExprPtr l, ExprPtr r, std::size_t pos)
    {
        auto e = make(ExprKind::Binary, pos);
        e->text = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return finish(std::move(e));
    }

    ExprPtr orExpr()
    {
        auto l = andExpr();
        while (isWord("OR")) {
            const auto pos = take().pos;
            l = binary("OR", std::move(l), andExpr(), pos);
        }
        return l;
    }

    ExprPtr andExpr()
    {
        auto l = notExpr();
        while (isWord("AND")) {
            const auto pos = take().pos;
            l = binary("AND", std::move(l), notExpr(), pos);
        }
        return l;
    }

    ExprPtr notExpr()
    {
        if (isWord("NOT")) {
            NestGuard guard(*this, cur().pos);
            auto e = make(ExprKind::Unary, take().pos);
            e->text = "NOT";
            e->args.push_back(notExpr());
            return finish(std::move(e));
        }
        return predicate();
    }

    ExprPtr predicate()
    {
        auto l = additive();
        const std::size_t pos = cur().pos;
        if (acceptWord("IS")) {
            auto e = make(ExprKind::IsNull, pos);
            e->negated = acceptWord("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(l));
            return finish(std::move(e));
        }
        const bool negated =
            isWord("NOT") && (isWord("BETWEEN", 1) || isWord("IN", 1) || isWord("LIKE", 1));
        if (negated)
            ++m_i;
        if (acceptWord("BETWEEN")) {
            auto e = make(ExprKind::Between, pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            return finish(std::move(e));
        }
        if (acceptWord("IN"))
            return inPredicate(std::move(l), negated, pos);
        if (acceptWord("LIKE")) {
            auto e = make(ExprKind::Like, pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            if (acceptWord("ESCAPE"))
                e->args.push_back(additive());
            return finish(std::move(e));
        }
        static const std::array<std::string_view, 8> ops = {
            "=", "<>", "!=", "^=", "<", ">", "<=", ">="};
        if (cur().type == TokenType::Symbol &&
            std::find(ops.begin(), ops.end(), cur().text) != ops.end()) {
            std::string op = take().text;
            if (op == "!=" || op == "^=")
                op = "<>";
            if (isWord("ANY") || isWord("ALL") || isWord("SOME"))
                unsupported(cur().upper + " comparison", cur().pos);
            return binary(op, std::move(l), additive(), pos);
        }
        return l;
    }

    ExprPtr inPredicate(ExprPtr l, bool negated, std::size_t pos)
    {
        NestGuard guard(*this, pos);
        expect("(");
        if (isWord("SELECT")) {
            auto e = make(ExprKind::InQuery, pos);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->query = query();
            expect(")");
            return finish(std::move(e));
        }
        auto e = make(ExprKind::InList, pos);
        e->negated = negated;
        e->args.push_back(std::move(l));
        do
            e->args.push_back(expr());
        while (accept(","));
        expect(")");
        return finish(std::move(e));
    }

    ExprPtr additive()
    {
        auto l = multiplicative();
        for (;;) {
            if (isSym("+") || isSym("-")) {
                const Token& t = take();
                l = binary(t.text, std::move(l), multiplicative(), t.pos);
            } else if (isSym("||")) {
                const auto pos = take().pos;
                if (l->kind != ExprKind::Concat) {
                    auto c = make(ExprKind::Concat, pos);
                    c->args.push_back(std::move(l));
                    l = std::move(c);
                }
                l->args.push_back(multiplicative());
                l = finish(std::move(l));
            } else {
                return l;
            }
        }
    }

    ExprPtr multiplicative()
    {
        auto l = unary();
        while (isSym("*") || isSym("/")) {
            const Token& t = take();
            l = binary(t.text, std::move(l), unary(), t.pos);
        }
        return l;
    }

    ExprPtr unary()
    {
        if (isSym("-") || isSym("+")) {
            NestGuard guard(*this, cur().pos);
            const Token& t = take();
            auto e = make(ExprKind::Unary, t.pos);
            e->text = t.text;
            e->args.push_back(unary());
            return finish(std::move(e));
        }
        return primary();
    }

    ExprPtr primary()
    {
        const Token& t = cur();
        switch (t.type) {
        case TokenType::Number: {
            auto e = make(ExprKind::Number, take().pos);
            e->text = t.text;
            return e;
        }
        case TokenType::String: {
            auto e = make(ExprKind::String, take().pos);
            e->text = t.text;
            return e;
        }
        case TokenType::Param: {
            auto e = make(ExprKind::Param, t.pos);
            e->paramIndex = take().paramIndex;
            return e;
        }
        case TokenType::Symbol:
            if (isSym("("))
                return parenthesised();
            unexpected("in an expression");
        case TokenType::QuotedIdent:
            return nameExpr();
        case TokenType::Ident:
            return wordExpr();
        default:
            unexpected("in an expression");
        }
    }

    ExprPtr parenthesised()
    {
        NestGuard guard(*this, cur().pos);
        const std::size_t pos = take().pos;
        if (isWord("SELECT") || (isSym("(") && isWord("SELECT", 1))) {
            auto e = make(ExprKind::ScalarQuery, pos);
            e->query = query();
            expect(")");
            return e;
        }
        auto e = make(ExprKind::Paren, pos);
        e->args.push_back(expr());
        if (isSym(","))
            unsupported("expression list", cur().pos);
        expect(")");
        return finish(std::move(e));
    }

    ExprPtr wordExpr()
    {
        const Token& t = cur();
        if (t.upper == "NULL") {
            return make(ExprKind::Null, take().pos);
        }
        if (t.upper == "CASE")
            return caseExpr();
        if (t.upper == "EXISTS") {
            NestGuard guard(*this, t.pos);
            auto e = make(ExprKind::Exists, take().pos);
            expect("(");
            e->query = query();
            expect(")");
            return e;
        }
        if (t.upper == "DATE" && peek().type == TokenType::String) {
            auto e = make(ExprKind::DateLiteral, take().pos);
            e->text = take().text;
            return e;
        }
        for (const char* w : {"ROWNUM", "LEVEL", "PRIOR", "SYSTIMESTAMP", "CURRENT_DATE",
                              "INTERVAL", "TIMESTAMP"}) {
            if (t.upper == w)
                unsupported(t.upper, t.pos);
        }
        if (isReserved(t.upper))
            unexpected("in an expression");
        return nameExpr();
    }

    ExprPtr nameExpr()
    {
        const std::size_t pos = cur().pos;
        const bool quoted = cur().type == TokenType::QuotedIdent;
        auto names = nameChain();
        if (isSym("(")) {
            NestGuard guard(*this, pos);
            return callExpr(std::move(names), pos);
        }
        auto e = make(ExprKind::Column, pos);
        if (cur().type == TokenType::OuterMark) {
            ++m_i;
            e->outerMark = true;
        } else if (!quoted && names.size() == 1 && (names[0] == "SYSDATE" || names[0] == "USER")) {
            e->kind = ExprKind::ZeroArgCall;
        }
        e->names = std::move(names);
        return e;
    }

    ExprPtr callExpr(std::vector<std::string> names, std::size_t pos)
    {
        auto e = make(ExprKind::Call, pos);
        e->names = std::move(names);
        expect("(");
        if (isSym("*") && peek().type == TokenType::Symbol && peek().text == ")") {
            ++m_i;
            e->star = true;
        } else if (!isSym(")")) {
            if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
                e->distinct = true;
            else
                acceptWord("ALL");
            do
                e->args.push_back(expr());
            while (accept(","));
        }
        expect(")");
        if (isWord("WITHIN") || isWord("KEEP"))
            unsupported(cur().upper + " clause", cur().pos);
        if (acceptWord("OVER"))
            e->over = window();
        return finish(std::move(e));
    }

    std::unique_ptr<WindowSpec> window()
    {
        auto w = std::make_unique<WindowSpec>();
        expect("(");
        if (acceptWord("PARTITION")) {
            expectWord("BY");
            do
                w->partitionBy.push_back(expr());
            while (accept(","));
        }
        if (acceptWord("ORDER")) {
            expectWord("BY");
            w->orderBy = orderList();
        }
        if (isWord("ROWS") || isWord("RANGE")) {
            w->frame = take().upper;
            if (acceptWord("BETWEEN")) {
                w->frame += " BETWEEN " + frameBound();
                expectWord("AND");
                w->frame += " AND " + frameBound();
            } else {
                w->frame += " " + frameBound();
            }
        }
        expect(")");
        return w;
    }

    std::string frameBound()
    {
        if (acceptWord("UNBOUNDED")) {
            if (acceptWord("PRECEDING"))
                return "UNBOUNDED PRECEDING";
            expectWord("FOLLOWING");
            return "UNBOUNDED FOLLOWING";
        }
        if (acceptWord("CURRENT")) {
            expectWord("ROW");
            return "CURRENT ROW";
        }
        if (cur().type == TokenType::Number &&
            cur().text.find_first_not_of("0123456789") == std::string::npos) {
            std::string n = take().text;
            if (acceptWord("PRECEDING"))
                return n + " PRECEDING";
            expectWord("FOLLOWING");
            return n + " FOLLOWING";
        }
        unexpected("in a window frame");
    }

    ExprPtr caseExpr()
    {
        NestGuard guard(*this, cur().pos);
        auto e = make(ExprKind::Case, take().pos);
        if (!isWord("WHEN")) {
            e->hasBase = true;
            e->args.push_back(expr());
        }
        if (!isWord("WHEN"))
            unexpected("where WHEN was expected");
        while (acceptWord("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN");
            e->args.push_back(expr());
        }
        if (acceptWord("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expectWord("END");
        return finish(std::move(e));
    }

    const std::vector<Token>& m_t;
    std::size_t m_i = 0;
    int m_nesting = 0;
};

} // namespace

Script parseScript(const std::vector<Token>& tokens)
{
    return Parser(tokens).script();
}

} // namespace keldo::bridge
