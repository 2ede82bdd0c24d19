/*
 * Parses the filter text once into a tree of Nodes by recursive descent. On each select, binds
 * that tree to the result's columns, converting each literal to its column's type, and tests rows
 * with the bound tree. Before scanning, candidates asks the columns' KeyIndexes for the rows an
 * equality could match. When the tree's shape allows, only those rows are tested; otherwise every
 * row is. Both paths test rows with the same passes, so an index only narrows which rows are
 * looked at, never which of them pass.
 */
#include "db/internal/filter.h"

#include "db/errors.h"
#include "db/internal/keyindex.h"
#include "db/internal/resultset.h"
#include "format/formatting.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace keldo::db {

namespace {

// Every parse error goes through here, so each carries the same prefix and ends the parse at once.
[[noreturn]] void malformed(const QString& detail)
{
    throw EDatabaseError(QStringLiteral("Filter expression incorrectly formed: %1").arg(detail));
}

} // namespace

// The node's own types are members, not file-local types: a type of the file's own unnamed
// namespace would give the node, which the header declares, a member of internal linkage.
struct Filter::Node
{
    // Compare nodes carry field, op and a literal; the parser gives And and Or two children and
    // Not one.
    enum class Kind
    {
        Compare,
        And,
        Or,
        Not
    } kind = Kind::Compare;
    enum class Op
    {
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge
    };
    // Number and String keep their source text in literalText, and the conversion waits for bind,
    // since the field's type is unknown while parsing; Null leaves literalText empty.
    enum class LiteralKind
    {
        Number,
        String,
        Null
    };
    std::vector<std::unique_ptr<Node>> children;
    QString field;
    Op op = Op::Eq;
    LiteralKind literal = LiteralKind::Null;
    QString literalText;
};

namespace {

using Node = Filter::Node;
using Op = Node::Op;
using LiteralKind = Node::LiteralKind;

// Precedence is NOT over AND over OR, both binary operators left-associative: 'a=1 OR b=2 AND c=3'
// parses as Or(a=1, And(b=2, c=3)). m_text is held by reference, so the text must outlive the
// parser.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // The whole text must be one expression: leftover text such as an unmatched ')' is an error,
    // not ignored.
    std::unique_ptr<Node> parse()
    {
        auto root = parseOr();
        skipBlanks();
        if (m_pos < m_text.size())
            malformed(QStringLiteral("unexpected text at position %1").arg(m_pos + 1));
        return root;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Keywords match without case and only as whole words, so a field named NOTE or ORDERS is read
    // as a field, not as NOT or OR. On a miss only the blanks are consumed.
    bool atWord(const char* word)
    {
        skipBlanks();
        const QLatin1String w(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }
    std::unique_ptr<Node> combine(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->children.push_back(std::move(a));
        n->children.push_back(std::move(b));
        return n;
    }
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (atWord("OR"))
            left = combine(Node::Kind::Or, std::move(left), parseAnd());
        return left;
    }
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (atWord("AND"))
            left = combine(Node::Kind::And, std::move(left), parseNot());
        return left;
    }
    // NOT applies to the next NOT, parenthesised group or comparison only, so 'NOT a=1 AND b=2' is
    // And(Not(a=1), b=2).
    std::unique_ptr<Node> parseNot()
    {
        if (atWord("NOT")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            n->children.push_back(parseNot());
            return n;
        }
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'(') {
            ++m_pos;
            auto inner = parseOr();
            skipBlanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != u')')
                malformed(QStringLiteral("missing ')'"));
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }
    std::unique_ptr<Node> parseComparison()
    {
        auto n = std::make_unique<Node>();
        n->field = parseField();
        n->op = parseOp();
        parseLiteral(*n);
        return n;
    }
    // A bracketed name runs to the first ']' and may hold blanks; a bare name is letters, digits,
    // '_', '$' and '#'. Names are matched to columns later, in bind.
    QString parseField()
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'[') {
            const qsizetype end = m_text.indexOf(u']', m_pos);
            if (end < 0)
                malformed(QStringLiteral("missing ']'"));
            QString name = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return name;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' ||
                m_text[m_pos] == u'$' || m_text[m_pos] == u'#'))
            ++m_pos;
        if (start == m_pos)
            malformed(QStringLiteral("field name expected at position %1").arg(start + 1));
        return m_text.mid(start, m_pos - start);
    }
    Op parseOp()
    {
        skipBlanks();
        // Two-character operators are tried first, so '<=' is not read as '<' followed by text
        // starting with '='.
        static const std::pair<const char*, Op> ops[] = {{"<>", Op::Ne}, {"<=", Op::Le},
                                                         {">=", Op::Ge}, {"=", Op::Eq},
                                                         {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto& [text, op] : ops) {
            const QLatin1String t(text);
            if (m_text.mid(m_pos, t.size()) == t) {
                m_pos += t.size();
                return op;
            }
        }
        malformed(QStringLiteral("comparison operator expected at position %1").arg(m_pos + 1));
    }
    void parseLiteral(Node& n)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
            QString value;
            for (++m_pos;; ++m_pos) {
                if (m_pos >= m_text.size())
                    malformed(QStringLiteral("unterminated string"));
                // Inside quotes a doubled quote stands for one quote: 'it''s' gives it's.
                if (m_text[m_pos] == u'\'') {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        value += u'\'';
                        ++m_pos;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos];
            }
            n.literal = LiteralKind::String;
            n.literalText = value;
            return;
        }
        // Checked after the quoted case, so 'NULL' in quotes stays a String literal; only the bare
        // word means a missing value.
        if (atWord("NULL")) {
            n.literal = LiteralKind::Null;
            return;
        }
        // A number is an optional sign, then digits, '.' or the settings' decimal separator in any
        // order. Here the text is only required to hold a digit, so '-.5' passes and '-' alone
        // fails; whether it is a valid number is decided in bind.
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == u'-' || m_text[m_pos] == u'+'))
            ++m_pos;
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isDigit() || m_text[m_pos] == u'.' ||
                m_text[m_pos] == keldo::format::formatSettings().decimalSeparator))
            ++m_pos;
        n.literalText = m_text.mid(start, m_pos - start);
        if (!std::any_of(n.literalText.begin(), n.literalText.end(),
                         [](QChar c) { return c.isDigit(); }))
            malformed(QStringLiteral("literal expected at position %1").arg(start + 1));
        n.literal = LiteralKind::Number;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// First tries from_chars on the trimmed text, skipping a leading '+' that from_chars refuses and
// requiring the whole text to be consumed. It then falls back to the format library's
// TryStrToFloat.
std::optional<double> readNumber(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    double value = 0;
    const char* b = s.data() + (s.starts_with('+') ? 1 : 0);
    auto [end, ec] = std::from_chars(b, s.data() + s.size(), value);
    if (ec == std::errc() && end == s.data() + s.size() && b != end)
        return value;
    if (keldo::format::TryStrToFloat(text, value))
        return value;
    return std::nullopt;
}

// A comparison bound to a column, its literal converted to the column's type.
struct BoundNode
{
    Node::Kind kind = Node::Kind::Compare;
    std::vector<BoundNode> children;
    // Points into the ResultSet given to bind, so a BoundNode is valid only while that result
    // lives; columnIndex is the same column's position, passed to the index provider.
    const Column* column = nullptr;
    int columnIndex = -1;
    Op op = Op::Eq;
    bool nullLiteral = false;
    // number holds the literal for numeric and date columns (a date as its TDateTime value), and
    // bytes holds it for columns that store bytes.
    double number = 0;
    std::string bytes;

    bool passes(std::size_t row) const;
    // Only an equality with a value can be answered from a KeyIndex; '= NULL' cannot, because the
    // index leaves null cells out.
    bool indexable() const { return kind == Node::Kind::Compare && op == Op::Eq && !nullLiteral; }
};

// Serves both doubles and byte strings; byte strings compare as string_view does, character by
// character.
template <typename T> bool compare(const T& a, const T& b, Op op)
{
    switch (op) {
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return a != b;
    case Op::Lt:
        return a < b;
    case Op::Gt:
        return a > b;
    case Op::Le:
        return a <= b;
    case Op::Ge:
        return a >= b;
    }
    return false;
}

bool BoundNode::passes(std::size_t row) const
{
    switch (kind) {
    case Node::Kind::And:
        return children[0].passes(row) && children[1].passes(row);
    case Node::Kind::Or:
        return children[0].passes(row) || children[1].passes(row);
    case Node::Kind::Not:
        return !children[0].passes(row);
    case Node::Kind::Compare:
        break;
    }
    // A NULL literal tests only for a missing value: '= NULL' passes null cells, '<> NULL' passes
    // the others, and any ordering against NULL passes nothing. A null cell fails every comparison
    // with a value, '<>' included.
    const bool isNull = column->isNull(row);
    if (nullLiteral)
        return op == Op::Eq ? isNull : op == Op::Ne ? !isNull : false;
    if (isNull)
        return false;
    if (column->storesBytes())
        return compare(column->bytes(row), std::string_view(bytes), op);
    // Integer cells are compared as doubles, the type their literal was bound to; KeyIndex
    // converts them the same way, so scan and index agree.
    const double v =
        column->type() == ftInteger ? double(column->integer(row)) : column->number(row);
    return compare(v, number, op);
}

[[noreturn]] void mismatch(const Node& n)
{
    throw EDatabaseError(QStringLiteral("Type mismatch in expression: %1 compared with %2")
                             .arg(n.field, n.literalText));
}

// Each field resolves to the first column whose name matches without case, and the literal is
// converted once per select instead of once per row. For a byte column either literal kind is kept
// as text, so CODE = 12 compares with the text 12.
BoundNode bind(const Node& n, const ResultSet& rows)
{
    BoundNode b;
    b.kind = n.kind;
    if (n.kind != Node::Kind::Compare) {
        for (const auto& child : n.children)
            b.children.push_back(bind(*child, rows));
        return b;
    }
    for (std::size_t i = 0; i < rows.columns.size(); ++i)
        if (rows.columns[i].name().compare(n.field, Qt::CaseInsensitive) == 0) {
            b.column = &rows.columns[i];
            b.columnIndex = int(i);
            break;
        }
    if (!b.column)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(n.field));
    b.op = n.op;
    b.nullLiteral = n.literal == LiteralKind::Null;
    if (b.nullLiteral)
        return b;
    const TFieldType type = b.column->type();
    if (b.column->storesBytes()) {
        b.bytes = n.literalText.toStdString();
    } else if (type == ftDateTime || type == ftDate) {
        TDateTime dt = 0;
        // For a date column a number literal is the TDateTime value itself. A string is tried with
        // TryStrToDate and then TryIsoToDateTime, and failing both is a type mismatch.
        if (n.literal == LiteralKind::Number) {
            const auto v = readNumber(n.literalText);
            if (!v)
                mismatch(n);
            dt = *v;
        } else if (!keldo::format::TryStrToDate(n.literalText, dt) &&
                   !keldo::format::TryIsoToDateTime(n.literalText, dt)) {
            mismatch(n);
        }
        b.number = dt;
    } else {
        const auto v = readNumber(n.literalText);
        if (!v)
            mismatch(n);
        b.number = *v;
    }
    return b;
}

// Rows an index can name for the expression, or nothing when it must be scanned.
std::optional<std::vector<std::uint32_t>> candidates(const BoundNode& b,
                                                     const Filter::IndexProvider& indexes)
{
    // KeyIndex spans are ascending, which the union below and the ascending result of select rely
    // on.
    if (b.indexable()) {
        const KeyIndex& index = indexes(b.columnIndex);
        const auto rows =
            b.column->storesBytes() ? index.findBytes(b.bytes) : index.findNumber(b.number);
        return std::vector<std::uint32_t>(rows.begin(), rows.end());
    }
    // A row passing an And passes both sides, so either side's list holds every passing row and
    // the shorter one is kept; passes then applies the other side. With a left list under 64 rows
    // the right side is not looked up. Example: left 10 rows, right skipped, 10 rows tested; left
    // 500 and right 3, the 3 are tested.
    if (b.kind == Node::Kind::And) {
        auto left = candidates(b.children[0], indexes);
        auto right = left && left->size() < 64 ? std::nullopt : candidates(b.children[1], indexes);
        if (left && right)
            return left->size() <= right->size() ? left : right;
        return left ? left : right;
    }
    // An Or narrows only when both sides do; one side needing a scan makes the whole result
    // scanned. set_union of two ascending lists stays ascending and writes a row found on both
    // sides once.
    if (b.kind == Node::Kind::Or) {
        auto left = candidates(b.children[0], indexes);
        if (!left)
            return std::nullopt;
        auto right = candidates(b.children[1], indexes);
        if (!right)
            return std::nullopt;
        std::vector<std::uint32_t> merged;
        std::set_union(left->begin(), left->end(), right->begin(), right->end(),
                       std::back_inserter(merged));
        return merged;
    }
    // Not and comparisons other than an equality with a value always need a scan.
    return std::nullopt;
}

} // namespace

// Text errors surface here at construction; unknown fields and type mismatches surface only at
// select.
Filter::Filter(const QString& text) : m_root(Parser(text).parse()) {}

Filter::~Filter() = default;

std::vector<std::uint32_t> Filter::select(const ResultSet& rows, const IndexProvider& indexes) const
{
    // Binding is redone on every call, so the column pointers always belong to the rows passed in.
    const BoundNode bound = bind(*m_root, rows);
    std::vector<std::uint32_t> passing;
    if (auto cands = candidates(bound, indexes)) {
        for (std::uint32_t row : *cands)
            if (bound.passes(row))
                passing.push_back(row);
        return passing;
    }
    // Scan path: every row is tested in order, so this result is ascending too.
    for (std::size_t row = 0; row < rows.rowCount(); ++row)
        if (bound.passes(row))
            passing.push_back(std::uint32_t(row));
    return passing;
}

} // namespace keldo::db
