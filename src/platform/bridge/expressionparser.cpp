/*
 * Parses Oracle expressions by recursive descent, with one method per precedence level from OR
 * down to primary. Each level calls the next tighter one for its operands and loops to build
 * left-associative Binary nodes, so a - b - c becomes (a - b) - c. Nodes come from make and are
 * completed by finish. Sub-queries inside IN, EXISTS and parentheses go through the virtual
 * query() of the derived statement parser. Constructs that recurse are parsed under a NestGuard,
 * and errors are raised through unexpected and unsupported.
 */
#include "bridge/expressionparser.h"

namespace keldo::bridge {

// Parses a comma-separated ORDER BY list. ASC is optional and is the default. NULLS must be
// followed by FIRST or LAST.
std::vector<OrderItem> ExpressionParser::orderList()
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

// Builds a Binary node whose text is the operator and whose args are the left and right operands,
// in that order.
ExprPtr ExpressionParser::binary(const std::string& op, ExprPtr l, ExprPtr r, std::size_t pos)
{
    auto e = make(ExprKind::Binary, pos);
    e->text = op;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return finish(std::move(e));
}

ExprPtr ExpressionParser::orExpr()
{
    auto l = andExpr();
    // Loops so that a OR b OR c builds (a OR b) OR c. The node's position is that of the OR token.
    while (isWord("OR")) {
        const auto pos = take().pos;
        l = binary("OR", std::move(l), andExpr(), pos);
    }
    return l;
}

ExprPtr ExpressionParser::andExpr()
{
    auto l = notExpr();
    while (isWord("AND")) {
        const auto pos = take().pos;
        l = binary("AND", std::move(l), notExpr(), pos);
    }
    return l;
}

ExprPtr ExpressionParser::notExpr()
{
    // NOT recurses into itself and then reaches predicate, so NOT a = b parses as NOT (a = b).
    if (isWord("NOT")) {
        NestGuard guard(*this, cur().pos);
        auto e = make(ExprKind::Unary, take().pos);
        e->text = "NOT";
        e->args.push_back(notExpr());
        return finish(std::move(e));
    }
    return predicate();
}

ExprPtr ExpressionParser::predicate()
{
    auto l = additive();
    // Position of the token after the left operand, which is the predicate keyword or operator,
    // used for the node made below.
    const std::size_t pos = cur().pos;
    if (acceptWord("IS")) {
        auto e = make(ExprKind::IsNull, pos);
        e->negated = acceptWord("NOT");
        expectWord("NULL");
        e->args.push_back(std::move(l));
        return finish(std::move(e));
    }
    // A NOT here is consumed only when the next token is BETWEEN, IN or LIKE. Otherwise it is left
    // unread.
    const bool negated =
        isWord("NOT") && (isWord("BETWEEN", 1) || isWord("IN", 1) || isWord("LIKE", 1));
    if (negated)
        ++m_i;
    if (acceptWord("BETWEEN")) {
        auto e = make(ExprKind::Between, pos);
        e->negated = negated;
        e->args.push_back(std::move(l));
        // The bounds are parsed at the additive level, so the AND inside BETWEEN is not taken as a
        // logical AND.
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
    // At most one comparison per predicate, so in a = b = c the second "= c" is left to the
    // caller. != and ^= are stored as <>.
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

ExprPtr ExpressionParser::inPredicate(ExprPtr l, bool negated, std::size_t pos)
{
    NestGuard guard(*this, pos);
    expect("(");
    // After "(", SELECT makes an InQuery node. Otherwise an InList node holds the tested value as
    // args[0] followed by the list items.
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

ExprPtr ExpressionParser::additive()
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

ExprPtr ExpressionParser::multiplicative()
{
    auto l = unary();
    // Handles * and /, which bind tighter than + and -, also left-associative.
    while (isSym("*") || isSym("/")) {
        const Token& t = take();
        l = binary(t.text, std::move(l), unary(), t.pos);
    }
    return l;
}

ExprPtr ExpressionParser::unary()
{
    // Prefix signs recurse, so "- -x" nests two Unary nodes.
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

ExprPtr ExpressionParser::primary()
{
    const Token& t = cur();
    switch (t.type) {
    // Literal and parameter nodes are returned without going through finish.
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
    // Quoted identifiers go straight to nameExpr and skip the keyword checks in wordExpr.
    case TokenType::QuotedIdent:
        return nameExpr();
    case TokenType::Ident:
        return wordExpr();
    default:
        unexpected("in an expression");
    }
}

ExprPtr ExpressionParser::parenthesised()
{
    NestGuard guard(*this, cur().pos);
    const std::size_t pos = take().pos;
    // "(SELECT" and "((SELECT" both count as a scalar sub-query. In the second form query()
    // consumes the inner parenthesis.
    if (isWord("SELECT") || (isSym("(") && isWord("SELECT", 1))) {
        auto e = make(ExprKind::ScalarQuery, pos);
        e->query = query();
        expect(")");
        return e;
    }
    auto e = make(ExprKind::Paren, pos);
    e->args.push_back(expr());
    // A comma inside parentheses, as in (a, b), is rejected as an unsupported expression list.
    if (isSym(","))
        unsupported("expression list", cur().pos);
    expect(")");
    return finish(std::move(e));
}

ExprPtr ExpressionParser::wordExpr()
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
    // DATE is a literal only when a string follows it. Otherwise it goes on to be parsed as a
    // name.
    if (t.upper == "DATE" && peek().type == TokenType::String) {
        auto e = make(ExprKind::DateLiteral, take().pos);
        e->text = take().text;
        return e;
    }
    for (const char* w :
         {"ROWNUM", "LEVEL", "PRIOR", "SYSTIMESTAMP", "CURRENT_DATE", "INTERVAL", "TIMESTAMP"}) {
        if (t.upper == w)
            unsupported(t.upper, t.pos);
    }
    // Reserved words that reach this point cannot start an expression.
    if (isReserved(t.upper))
        unexpected("in an expression");
    return nameExpr();
}

ExprPtr ExpressionParser::nameExpr()
{
    const std::size_t pos = cur().pos;
    // Whether the name is quoted is recorded before nameChain consumes the token. A quoted
    // "SYSDATE" stays a column.
    const bool quoted = cur().type == TokenType::QuotedIdent;
    auto names = nameChain();
    if (isSym("(")) {
        NestGuard guard(*this, pos);
        return callExpr(std::move(names), pos);
    }
    auto e = make(ExprKind::Column, pos);
    // (+) after a column marks an Oracle outer join.
    if (cur().type == TokenType::OuterMark) {
        ++m_i;
        e->outerMark = true;
    } else if (!quoted && names.size() == 1 && (names[0] == "SYSDATE" || names[0] == "USER")) {
        e->kind = ExprKind::ZeroArgCall;
    }
    e->names = std::move(names);
    return e;
}

ExprPtr ExpressionParser::callExpr(std::vector<std::string> names, std::size_t pos)
{
    auto e = make(ExprKind::Call, pos);
    e->names = std::move(names);
    expect("(");
    // f(*) is taken only when * is directly followed by ")". f() leaves args empty.
    if (isSym("*") && peek().type == TokenType::Symbol && peek().text == ")") {
        ++m_i;
        e->star = true;
    } else if (!isSym(")")) {
        // DISTINCT and UNIQUE both set distinct. ALL is accepted and changes nothing.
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

// The frame is kept as upper-case text, so "rows between unbounded preceding and current row"
// becomes "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW".
std::unique_ptr<WindowSpec> ExpressionParser::window()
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

std::string ExpressionParser::frameBound()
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
    // Only digit-only numbers, such as 3 in "3 PRECEDING", are accepted as offsets. A point or
    // exponent fails here.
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

ExprPtr ExpressionParser::caseExpr()
{
    NestGuard guard(*this, cur().pos);
    auto e = make(ExprKind::Case, take().pos);
    // A simple CASE has a base expression before the first WHEN. args then hold the optional base,
    // WHEN/THEN pairs, and the optional ELSE, with hasBase and hasElse marking the ends.
    if (!isWord("WHEN")) {
        e->hasBase = true;
        e->args.push_back(expr());
    }
    // At least one WHEN is required.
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

} // namespace keldo::bridge
