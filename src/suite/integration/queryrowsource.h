#pragma once
// Reads the current record of an open TQuery as a row for rowToJson: a column is a field of the
// query (found without regard to case), typed by the field's data type. The query must outlive
// the row source; moving the query's cursor changes the row read.

#include "integration/rowjson.h"

namespace keldo::db {
class TQuery;
}

namespace keldo::integration {

class QueryRowSource : public RowSource
{
public:
    explicit QueryRowSource(db::TQuery& query) : m_query(query) {}

    std::optional<RowValue> fieldValue(const QString& column) const override;

private:
    db::TQuery& m_query;
};

} // namespace keldo::integration
