/*
 * Keeps the document query on the current advance's documents. When the document list can be held
 * whole, select filters it on CHAVE directly. When the list is read forward only, select compares
 * the advance's sort values with the previous advance's, and walkTo moves a window of held rows
 * starting at m_start until the key's whole run is held. holdMore releases the rows passed over
 * and fetches more. Each step checks the rows against compareForOrder and throws through
 * outOfOrder on a row that sorts backwards. startRun must come first: it sets the sort columns and
 * clears the cached indexes and the position.
 */
#include "report/advancedocuments.h"

#include "report/advancequeries.h"

#include "db/errors.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "db/variant.h"

namespace keldo::report {

namespace {

std::vector<int> fieldIndexes(db::TQuery& query, const QStringList& names)
{
    std::vector<int> indexes;
    for (const QString& name : names)
        indexes.push_back(query.FieldByName(name).Index());
    return indexes;
}

// The first differing column decides the result; if one key is shorter and equal on the columns
// both have, the keys compare equal.
int compareKeys(const std::vector<db::Variant>& a, const std::vector<db::Variant>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const int c = db::compareForOrder(a[i], b[i]))
            return c;
    return 0;
}

} // namespace

AdvanceDocuments::AdvanceDocuments(db::TQuery& relatorio, db::TQuery& subRelatorio)
    : m_relatorio(relatorio), m_subRelatorio(subRelatorio)
{
}

void AdvanceDocuments::startRun(bool numericOrder)
{
    // The same four column names are looked up in both queries; only the first one depends on the
    // order chosen.
    m_columns = {
        numericOrder ? QStringLiteral("CODIGO_FORNECEDOR") : QStringLiteral("RAZAO_SOCIAL"),
        QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("NUMERO_TITULO")};
    m_advanceFields.clear();
    m_documentFields.clear();
    m_lastAdvance.clear();
    m_start = 0;
}

const std::vector<int>& AdvanceDocuments::fieldsOf(db::TQuery& query) const
{
    // Indexes are cached per query on first use, because the two queries may place the columns
    // differently. startRun empties both caches, so a changed first column is looked up again.
    std::vector<int>& fields = &query == &m_subRelatorio ? m_documentFields : m_advanceFields;
    if (fields.empty())
        fields = fieldIndexes(query, m_columns);
    return fields;
}

std::vector<db::Variant> AdvanceDocuments::heldKey(db::TQuery& query, int row) const
{
    const std::vector<int>& fields = fieldsOf(query);
    std::vector<db::Variant> key;
    key.reserve(fields.size());
    for (int field : fields)
        key.push_back(query.heldValue(row, field));
    return key;
}

int AdvanceDocuments::compareHeld(db::TQuery& query, int row,
                                  const std::vector<db::Variant>& values) const
{
    const std::vector<int>& fields = fieldsOf(query);
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
        if (const int c = db::compareForOrder(query.heldValue(row, fields[i]), values[i]))
            return c;
    return 0;
}

void AdvanceDocuments::outOfOrder(const db::TQuery& query) const
{
    throw db::EDatabaseError(
        query.Name() + QStringLiteral(": the rows are not in the order of their sort columns (") +
        m_columns.join(QStringLiteral(", ")) +
        QStringLiteral("), so the documents cannot be read in step with the advances"));
}

void AdvanceDocuments::select()
{
    db::TQuery& advances = m_relatorio;
    const QString chave = advances.FieldByName(QStringLiteral("CHAVE")).AsString();
    // A list held whole needs no walk, since the filter on the key finds the documents wherever
    // they lie.
    if (!m_subRelatorio.UniDirectional()) {
        selectAdvanceDocuments(m_subRelatorio, chave);
        return;
    }
    std::vector<db::Variant> key;
    for (int field : fieldsOf(advances))
        key.push_back(advances.Fields(field).Value());
    // Advances must come in non-decreasing key order; one that sorts before the previous advance
    // means the list is out of compareForOrder's order.
    if (!m_lastAdvance.empty() && compareKeys(key, m_lastAdvance) < 0)
        outOfOrder(advances);
    // An advance with the same sort values as the previous one has its documents in the same held
    // run, so no walk is needed.
    if (m_lastAdvance.empty() || compareKeys(key, m_lastAdvance) != 0)
        walkTo(key);
    m_lastAdvance = std::move(key);
    selectAdvanceDocuments(m_subRelatorio, chave);
}

int AdvanceDocuments::compareRows(db::TQuery& query, int a, int b) const
{
    for (int field : fieldsOf(query))
        if (const int c = db::compareForOrder(query.heldValue(a, field), query.heldValue(b, field)))
            return c;
    return 0;
}

void AdvanceDocuments::walkTo(const std::vector<db::Variant>& key)
{
    db::TQuery& docs = m_subRelatorio;
    // The filter is lifted so the held rows can be compared directly; the key's filter is applied
    // again afterwards.
    docs.SetFiltered(false);
    // Rows sorting before the key are passed over (the filter on a key never matches them:
    // every row of a key has the key's sort values) and let go when more rows must be held.
    for (;;) {
        while (m_start < docs.HeldRows() && compareHeld(docs, m_start, key) < 0) {
            // Each row passed over is checked against the row before it, so a break in the order
            // is caught as the rows go by.
            if (m_start > 0 && compareRows(docs, m_start - 1, m_start) > 0)
                outOfOrder(docs);
            ++m_start;
        }
        if (m_start < docs.HeldRows())
            break;
        if (!holdMore())
            return;
    }
    // The first row not before the key sorts after it, so this key has no documents; the held rows
    // stay for later advances.
    if (compareHeld(docs, m_start, key) != 0)
        return;
    // The whole run of the key is held, and the row after it.
    int row = m_start + 1;
    for (;;) {
        while (row < docs.HeldRows() && compareHeld(docs, row, key) == 0)
            ++row;
        if (row < docs.HeldRows())
            break;
        // holdMore releases the m_start rows before the run and numbers the rest from 0, so row is
        // kept relative to m_start across the call. For example, with m_start 40 and row 100, row
        // becomes 60; after the release m_start is 0, and row is 60 again, the same document.
        row -= m_start;
        if (!holdMore())
            return;
        row += m_start;
    }
    // The row after the run must sort after the key; a row before it breaks the order within the
    // held rows.
    if (compareHeld(docs, row, key) < 0)
        outOfOrder(docs);
}

bool AdvanceDocuments::holdMore()
{
    db::TQuery& docs = m_subRelatorio;
    // The last row let go is kept apart to check the order of the next ones against it.
    std::vector<db::Variant> last;
    // When no rows were passed over, nothing is released and there is no earlier row to check
    // against.
    if (m_start > 0) {
        last = heldKey(docs, m_start - 1);
        docs.ReleaseRows(m_start);
        m_start = 0;
    }
    const bool more = docs.HoldMore();
    // The first newly held row must not sort before the last row released.
    if (!last.empty() && docs.HeldRows() > 0 && compareHeld(docs, 0, last) < 0)
        outOfOrder(docs);
    return more;
}

} // namespace keldo::report
