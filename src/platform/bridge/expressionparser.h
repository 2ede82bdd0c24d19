#pragma once
// Parser of Oracle expressions (operators, functions, CASE, windows, sub-queries through the
// query parser of the derived class). Throws TranslationError.

#include "bridge/parserbase.h"

namespace keldo::bridge {

class ExpressionParser : public ParserBase
{
public:
    using ParserBase::ParserBase;
    virtual ~ExpressionParser() = default;

protected:
    // A full query (for sub-queries); provided by the statement parser.
    virtual QueryPtr query() = 0;

    std::vector<OrderItem> orderList();
    ExprPtr expr() { return orExpr(); }

private:
    ExprPtr binary(const std::string& op, ExprPtr l, ExprPtr r, std::size_t pos);
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr predicate();
    ExprPtr inPredicate(ExprPtr l, bool negated, std::size_t pos);
    ExprPtr additive();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr parenthesised();
    ExprPtr wordExpr();
    ExprPtr nameExpr();
    ExprPtr callExpr(std::vector<std::string> names, std::size_t pos);
    std::unique_ptr<WindowSpec> window();
    std::string frameBound();
    ExprPtr caseExpr();
};

} // namespace keldo::bridge
