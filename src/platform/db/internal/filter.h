#pragma once
// Client-side filter of an open query: `FIELD op literal` with = <> < > <= >=, joined by AND,
// OR, NOT and parentheses; numbers unquoted, strings in single quotes ('' inside is a quote),
// NULL as the literal of a missing value. A NULL cell passes no comparison with a value.
// Parsing throws EDatabaseError naming the fault; binding to a result throws when a field is
// unknown or a literal does not fit the field's type. Equalities are answered from a KeyIndex
// of the column where the expression allows it, so filtering on a key does not scan.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace keldo::db {

class KeyIndex;
struct ResultSet;

class Filter
{
public:
    using IndexProvider = std::function<const KeyIndex&(int column)>;

    // Parses the text; throws EDatabaseError on a malformed expression.
    explicit Filter(const QString& text);
    ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // Rows of the result that pass, ascending.
    std::vector<std::uint32_t> select(const ResultSet& rows, const IndexProvider& indexes) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace keldo::db
