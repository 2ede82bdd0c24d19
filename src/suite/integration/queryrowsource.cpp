/*
 * Reads one column of the query's current record and turns it into a RowValue, choosing the
 * RowValue type from the field's data type.
 */
#include "integration/queryrowsource.h"

#include "db/tfield.h"
#include "db/tquery.h"

namespace keldo::integration {

std::optional<RowValue> QueryRowSource::fieldValue(const QString& column) const
{
    db::TField* field = m_query.FindField(column);
    // A column the query lacks gives nullopt, which rowToJson treats as a missing column.
    if (!field)
        return std::nullopt;
    // Null is checked before the data type, so a null integer field becomes a Null RowValue and
    // not Integer 0.
    if (field->IsNull())
        return RowValue{};
    using T = RowValue::Type;
    switch (field->DataType()) {
    case db::ftInteger:
        return RowValue{T::Integer, field->AsInteger()};
    case db::ftFloat:
        return RowValue{T::Float, field->AsFloat()};
    case db::ftDate:
        return RowValue{T::Date, field->AsDateTime()};
    case db::ftDateTime:
        return RowValue{T::DateTime, field->AsDateTime()};
    // Every other data type is read as text.
    default:
        return RowValue{T::String, field->AsString()};
    }
}

} // namespace keldo::integration
