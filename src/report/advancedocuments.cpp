/*
 * Keeps the document list in step with the advance list so that each advance's documents can be
 * selected from it. When the document query is unidirectional, both lists must be sorted by the
 * columns startRun sets. select then walks the document rows forward to the current advance's key:
 * it releases rows that sort before the key, holds the run of rows with that key, and throws when
 * either list is found out of order. Field indexes are resolved once per query per run and cached.
 */
#include "advancedocuments.h"

#include "advancequeries.h"

#include "errors.h"
#include "tfield.h"
#include "tquery.h"
#include "variant.h"

namespace keldo::report {

namespace {

std::vector<int> fieldIndexes(db::TQuery& query, const QStringList& names)
{
    std::vector<int> indexes;
    for (const QString& name : names)
        indexes.push_back(query.FieldByName(name).Index());
    return indexes;
}

// Orders two keys column by column over their common length only, so a key that is a prefix of the
// other compares equal.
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

// Sort columns are the supplier code or the company name, then company, date and title; clearing
// the caches makes the next select resolve fields again and start with no previous advance.
void AdvanceDocuments::startRun(bool numericOrder)
{
    m_columns = {
        numericOrder ? QStringLiteral("CODIGO_FORNECEDOR") : QStringLiteral("RAZAO_SOCIAL"),
        QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("NUMERO_TITULO")};
    m_advanceFields.clear();
    m_documentFields.clear();
    m_lastAdvance.clear();
}

const std::vector<int>& AdvanceDocuments::fieldsOf(db::TQuery& query) const
{
    // The documents cache is chosen by the query's address; any other query uses the advances
    // cache.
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
    // A document list that can move back is narrowed by selectAdvanceDocuments alone, with no
    // walk.
    if (!m_subRelatorio.UniDirectional()) {
        selectAdvanceDocuments(m_subRelatorio, chave);
        return;
    }
    std::vector<db::Variant> key;
    for (int field : fieldsOf(advances))
        key.push_back(advances.Fields(field).Value());
    // Advances must not go backwards: a key below the previous one means the two lists cannot stay
    // in step.
    if (!m_lastAdvance.empty() && compareKeys(key, m_lastAdvance) < 0)
        outOfOrder(advances);
    // Only a new key moves the document list; an advance with the same key as the previous one
    // uses the rows already held.
    if (m_lastAdvance.empty() || compareKeys(key, m_lastAdvance) != 0)
        walkTo(key);
    m_lastAdvance = std::move(key);
    selectAdvanceDocuments(m_subRelatorio, chave);
}

void AdvanceDocuments::walkTo(const std::vector<db::Variant>& key)
{
    db::TQuery& docs = m_subRelatorio;
    docs.SetFiltered(false);
    // Let go of the rows sorting before the key, checking their order on the way.
    std::vector<db::Variant> previous;
    for (;;) {
        if (docs.HeldRows() == 0 && !docs.HoldMore())
            return;
        int before = 0;
        while (before < docs.HeldRows() && compareHeld(docs, before, key) < 0) {
            std::vector<db::Variant> row = heldKey(docs, before);
            if (!previous.empty() && compareKeys(row, previous) < 0)
                outOfOrder(docs);
            previous = std::move(row);
            ++before;
        }
        // more is true when every held row sorted before the key: all are released and the loop
        // asks for more. Otherwise row 0 is now the first row at or after the key.
        const bool more = before == docs.HeldRows();
        docs.ReleaseRows(before);
        if (!more)
            break;
    }
    if (!previous.empty() && compareHeld(docs, 0, previous) < 0)
        outOfOrder(docs);
    // No document has this key: the advance has none, and the rows stay held for later keys.
    if (compareHeld(docs, 0, key) != 0)
        return;
    // Hold the whole run of the key and the row after it.
    int row = 1;
    for (;;) {
        while (row < docs.HeldRows() && compareHeld(docs, row, key) == 0)
            ++row;
        if (row < docs.HeldRows() || !docs.HoldMore())
            break;
    }
    // The row after the run must sort above the key; a row below it means the document list is not
    // sorted.
    if (row < docs.HeldRows() && compareHeld(docs, row, key) < 0)
        outOfOrder(docs);
}

} // namespace keldo::report
