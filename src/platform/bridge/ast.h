#pragma once
// Syntax tree of the Oracle subset the bridge translates. Nodes own their children.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace keldo::bridge {

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

enum class ExprKind
{
    Number, // text
    String, // text (unescaped)
    Null,
    Param,       // paramIndex
    Column,      // names (qualifier parts then column), outerMark
    Call,        // names (function name parts), args, distinct, star (COUNT(*)), over
    ZeroArgCall, // names: SYSDATE, USER, package functions without parentheses
    Unary,       // op ("-", "+", "NOT"), args[0]
    Binary,      // op (AND OR = <> < > <= >= + - * /), args[0..1]
    Concat,      // args (flattened ||)
    Between,     // negated, args[0..2]
    InList,      // negated, args[0] then the list
    InQuery,     // negated, args[0], query
    Like,        // negated, args[0..1] (+ escape)
    IsNull,      // negated, args[0]
    Exists,      // negated, query
    Case,        // hasBase, args: [base] when/then pairs [else]; hasElse
    ScalarQuery, // query
    Paren,       // args[0]
    DateLiteral  // text
};

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
    enum class Nulls
    {
        Default,
        First,
        Last
    } nulls = Nulls::Default;
};

struct WindowSpec
{
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    std::string frame; // normalised frame clause text, empty when none
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    std::size_t pos = 0;
    std::string text;
    std::vector<std::string> names;
    std::vector<ExprPtr> args;
    QueryPtr query;
    std::unique_ptr<WindowSpec> over;
    int paramIndex = 0;
    int depth = 1;
    bool outerMark = false;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool hasBase = false;
    bool hasElse = false;
};

struct SelectItem
{
    ExprPtr expr; // null for a star
    bool star = false;
    std::vector<std::string> starQualifier; // "T" of T.*
    std::string alias;
    bool aliasQuoted = false;
    std::string heading; // Oracle's name of an unaliased computed column: its text, blanks removed
};

enum class JoinType
{
    Comma,
    Inner,
    Left,
    Cross
};

struct TableRef
{
    std::vector<std::string> name; // table name parts as written (unless sub)
    QueryPtr sub;                  // inline view
    std::string alias;
    bool aliasQuoted = false;
    std::size_t pos = 0;
    JoinType join = JoinType::Comma;
    ExprPtr on;
};

struct SelectBlock
{
    std::size_t pos = 0;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

// A query: one or more blocks joined by set operators, then an optional ORDER BY.
struct QueryTerm
{
    std::unique_ptr<SelectBlock> select;
    QueryPtr nested; // a parenthesised query used as a term
};

struct Query
{
    std::size_t pos = 0;
    std::vector<QueryTerm> terms;
    std::vector<std::string> ops; // UNION, UNION ALL, EXCEPT, INTERSECT (between terms)
    std::vector<OrderItem> orderBy;
};

struct Assignment
{
    std::vector<std::string> column;
    ExprPtr value;
};

struct Statement
{
    enum class Kind
    {
        Select,
        Insert,
        Update,
        Delete,
        Call
    } kind = Kind::Select;
    std::size_t pos = 0;
    QueryPtr query;                 // Select, or Insert ... SELECT
    std::vector<std::string> table; // Insert / Update / Delete target
    std::string alias;
    std::vector<std::string> columns;         // Insert column list
    std::vector<std::vector<ExprPtr>> values; // Insert VALUES rows
    std::vector<Assignment> assignments;      // Update
    ExprPtr where;                            // Update / Delete
    ExprPtr call;                             // Call (a Call or ZeroArgCall)
};

} // namespace keldo::bridge
