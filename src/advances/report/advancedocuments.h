#pragma once
// The document list narrowed to the advance the advance list stands on. Held whole, it is
// narrowed by the indexed filter on CHAVE (selectAdvanceDocuments). Read forward only, it is
// walked in step with the advance list: both lists come ordered by the same columns (supplier
// code or name, company, date, title number), and every row of one key, in either list, carries
// the key's title's values of those columns; so the documents of an advance lie in the run of
// document rows with the advance's values, and only that run is held. Rows before it are let go,
// the filter "chave = <key>" is then applied to what is held, which puts the list on the
// advance's first document exactly as the filter over the whole list would.
//
// Walking needs the database to order rows as compareForOrder does (TQuery::OrdersAsCompared);
// a list found out of that order is an EDatabaseError rather than documents silently missed.
// Both queries must outlive the walk. Errors of the data layer propagate.

#include <QString>
#include <QStringList>

#include <vector>

namespace keldo::db {
class TQuery;
class Variant;
} // namespace keldo::db

namespace keldo::report {

class AdvanceDocuments
{
public:
    AdvanceDocuments(db::TQuery& relatorio, db::TQuery& subRelatorio);

    // The sort columns of a run: the supplier's code (numeric order) or name first.
    void startRun(bool numericOrder);
    // Narrows the document list to the current advance's key.
    void select();

    // The lists' sort columns, in order.
    const QStringList& orderColumns() const { return m_columns; }
    // Negative, zero or positive as the row of `query` (held row `row`) sorts before, with or
    // after `values` (a row's values of the sort columns).
    int compareHeld(db::TQuery& query, int row, const std::vector<db::Variant>& values) const;
    std::vector<db::Variant> heldKey(db::TQuery& query, int row) const;

private:
    const std::vector<int>& fieldsOf(db::TQuery& query) const;
    void walkTo(const std::vector<db::Variant>& key);
    int compareRows(db::TQuery& query, int a, int b) const;
    // Lets go of the rows passed over and holds the next block; false at the end of the list.
    bool holdMore();
    [[noreturn]] void outOfOrder(const db::TQuery& query) const;

    db::TQuery& m_relatorio;
    db::TQuery& m_subRelatorio;
    QStringList m_columns;
    mutable std::vector<int> m_advanceFields;
    mutable std::vector<int> m_documentFields;
    std::vector<db::Variant> m_lastAdvance;
    int m_start = 0; // the first document row held that was not passed over
};

} // namespace keldo::report
