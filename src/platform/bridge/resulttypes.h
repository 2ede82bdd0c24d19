#pragma once
// What a query says of the type of each column of its result, taken from the statement when it
// is translated and settled against the schema when it runs (see resultColumnTypes in bridge.h).
// A term is Oracle's rule for the type of an expression: a literal, SYSDATE or TO_DATE has its
// own type, a column has the type its table declares (through inline views and set operators),
// a parameter the type of the value bound, NVL, DECODE, CASE, MAX and the like the type of their
// first result that has one, date + number a date, date - date a number, || text, and so on.

#include "bridge/ast.h"

#include <string>
#include <vector>

namespace keldo::bridge {

struct TypeTerm
{
    enum class Kind
    {
        Null,    // NULL, '': takes the type of the other branches
        Unknown, // a package function: the values decide
        Number,
        Text,
        Date,
        Param,        // param: the marker's number
        Column,       // column of the first of `tables` that has it
        Star,         // every column of tables[0], in order (a result's or a view's `T.*`)
        SameAs,       // branches of a set operator: the first known type, exactly
        FirstOf,      // a function's result: the kind of the first argument that has one
        Plus,         // a + b
        Minus,        // a - b
        DateOrNumber, // TRUNC, ROUND: a date when args[0] is one, else a number
    };
    Kind kind = Kind::Unknown;
    int param = 0;
    std::vector<std::string> tables; // SQLite's names ("KELDO_FIN.TITULO_PAGAR")
    std::string column;
    std::vector<TypeTerm> args;
};

struct ResultShape
{
    // One term per column of the result; a Star term stands for as many as its table has.
    std::vector<TypeTerm> columns;
};

// The shape of a rewritten SELECT statement's result.
ResultShape describeResult(const Statement& select);

} // namespace keldo::bridge
