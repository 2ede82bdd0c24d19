/*
 * Turns the token vector into a Script. A Script is either one statement with an optional trailing
 * semicolon, or a BEGIN ... END block of DML and call statements, each ended by ';'.
 * StatementParser inherits expression parsing from ExpressionParser and overrides its query(), so
 * sub-queries found inside expressions come back to the query code here. One cursor (m_i) moves
 * forward through the shared token vector. Known Oracle constructs that cannot be translated raise
 * an unsupported error at their position. Any other unexpected token raises an error that
 * describes it.
 */
#include "bridge/parser.h"

#include "bridge/expressionparser.h"

namespace keldo::bridge {

namespace {

class StatementParser : public ExpressionParser
{
public:
    using ExpressionParser::ExpressionParser;

    // The input must form exactly one Script. Any token left before the End token is an error, so
    // a second statement after "SELECT 1 FROM T;" is rejected.
    Script script()
    {
        Script s;
        // BEGIN as the very first token makes the whole input a block. m_block() relies on the
        // same test.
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
    // ---- statements ----
    void parseBlock(Script& s)
    {
        expectWord("BEGIN");
        while (!isWord("END")) {
            if (cur().type == TokenType::End)
                unexpected("inside BEGIN ... END block");
            // "NULL;" is the empty statement and adds nothing to the Script.
            if (acceptWord("NULL")) {
                expect(";");
                continue;
            }
            // These PL/SQL keywords are rejected by name so that the message says which construct
            // was used. Without this check they would fall through to statement() and give a
            // vaguer error.
            for (const char* w : {"IF", "LOOP", "WHILE", "DECLARE", "BEGIN", "EXCEPTION", "RETURN",
                                  "RAISE", "COMMIT", "ROLLBACK", "EXECUTE", "FOR"}) {
                if (isWord(w))
                    unsupported(std::string("PL/SQL ") + w + " inside a block", cur().pos);
            }
            if (isWord("SELECT"))
                unsupported("SELECT inside a block", cur().pos);
            // Inside a block every statement needs its own ';'. Outside a block the semicolon is
            // optional.
            s.statements.push_back(statement());
            expect(";");
        }
        expectWord("END");
        accept(";");
    }

    // Dispatches on the leading keyword and records the statement's start position for later
    // errors.
    Statement statement()
    {
        Statement st;
        st.pos = cur().pos;
        // A leading "(" starts a parenthesised query such as "(SELECT ...) UNION ...".
        if (isWord("SELECT") || isSym("(")) {
            st.kind = Statement::Kind::Select;
            st.query = query();
        } else if (acceptWord("INSERT")) {
            insert(st);
        } else if (acceptWord("UPDATE")) {
            update(st);
        } else if (acceptWord("DELETE")) {
            st.kind = Statement::Kind::Delete;
            // The FROM after DELETE is optional.
            acceptWord("FROM");
            target(st);
            if (acceptWord("WHERE"))
                st.where = expr();
        } else if (isWord("WITH")) {
            unsupported("WITH clause", cur().pos);
        } else if (isNameToken() && m_block()) {
            callStatement(st);
        } else {
            // Any other leading word, reserved ones such as MERGE included, is reported as an
            // unsupported statement of that name.
            if (cur().type == TokenType::Ident)
                unsupported(cur().upper + " statement", cur().pos);
            unexpected("at the start of a statement");
        }
        // RETURNING is checked after every statement kind.
        if (isWord("RETURNING"))
            unsupported("RETURNING clause", cur().pos);
        return st;
    }

    // True when the first token of the whole input is BEGIN. It reads the token vector, not the
    // Script being built.
    bool m_block() const
    {
        return m_t.front().type == TokenType::Ident && m_t.front().upper == "BEGIN";
    }

    // Reads the table name and optional alias for UPDATE and DELETE. For example, "UPDATE T X SET
    // ..." stores the table T and the alias X.
    void target(Statement& st)
    {
        st.table = nameChain();
        // A "(" or (+) mark directly after the table name cannot start anything valid here.
        if (isSym("(") || cur().type == TokenType::OuterMark)
            unexpected("after the table name");
        if (aliasFollows() && !isWord("SET"))
            st.alias = namePart();
    }

    // Accepts an optional column list, followed by either one VALUES row or a query.
    void insert(Statement& st)
    {
        st.kind = Statement::Kind::Insert;
        expectWord("INTO");
        st.table = nameChain();
        if (accept("(")) {
            do {
                const auto col = nameChain();
                // Columns must be single names, so a list entry "T.A" is rejected.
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
            // Exactly one row is stored here, although values holds a list of rows.
            st.values.push_back(std::move(row));
        } else if (isWord("SELECT") || isSym("(")) {
            st.query = query();
        } else {
            unexpected("where VALUES or SELECT was expected");
        }
    }

    // Each assignment keeps the full name chain of its column. The printer uses only its last
    // part.
    void update(Statement& st)
    {
        st.kind = Statement::Kind::Update;
        target(st);
        expectWord("SET");
        do {
            // "(A, B) = (...)" is rejected before nameChain would report a vaguer error.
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

    // The node starts as ZeroArgCall and becomes Call only when a "(" follows. "P;" is therefore a
    // zero-argument call, while "P();" is a Call with no arguments.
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
        // finish() computes the node's depth and enforces the depth limit.
        st.call = finish(std::move(e));
    }

    // ---- queries ----
    QueryPtr query() override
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

    // A term is either a parenthesised query or a plain SELECT block.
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

    // UNIQUE is taken as DISTINCT, and ALL is accepted and dropped. FROM is required.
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
        // Both START WITH and CONNECT BY mark hierarchical queries, which are rejected.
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
        // Lookahead without consuming tokens: n advances by two for each "name ." pair. For
        // "S.T.*", n ends at 4 and peek(4) is "*". For "T.X", no "*" follows, so the item is
        // parsed as an expression.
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
        // The token range of the expression is kept so that a non-column item gets a heading built
        // from its own text.
        const std::size_t first = m_i;
        item.expr = expr();
        if (item.expr->kind != ExprKind::Column)
            item.heading = heading(first, m_i);
        // After AS a name must follow. The name itself is then consumed by the alias step below.
        if (acceptWord("AS")) {
            if (!isNameToken())
                unexpected("where a column alias was expected");
        }
        if (aliasFollows()) {
            // Unlike namePart(), the alias is stored without a leading '"'. aliasQuoted records
            // the quoting. Unquoted aliases are upper-cased, and quoted ones keep their case.
            item.aliasQuoted = cur().type == TokenType::QuotedIdent;
            item.alias = take().text;
            if (!item.aliasQuoted)
                item.alias = asciiUpper(item.alias);
        }
        return item;
    }

    // Rebuilds the source text of tokens [from, to) with no spaces. Identifiers are upper-cased,
    // string literals are re-quoted with doubled quotes, bind markers become '?' and other tokens
    // keep their text. For example, "nvl(x, 'it''s')" gives "NVL(X,'it''s')".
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

    // The first entry is given the Comma join type.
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
            // When INNER is present, JOIN must follow. The comma expression makes expectWord run
            // inside the condition.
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
            // CROSS JOIN takes no condition. Inner and left joins must have ON, and comma entries
            // never reach this point.
            if (jt != JoinType::Cross) {
                if (isWord("USING"))
                    unsupported("JOIN ... USING", cur().pos);
                expectWord("ON");
                t.on = expr();
            }
            b.from.push_back(std::move(t));
        }
    }

    // Reads a parenthesised sub-query or a table name, then an optional AS and alias. The alias is
    // taken through namePart(), so a quoted alias keeps its '"' prefix here.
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
};

} // namespace

// Builds a fresh parser over the tokens and parses the whole input as one Script.
Script parseScript(const std::vector<Token>& tokens)
{
    return StatementParser(tokens).script();
}

} // namespace keldo::bridge
