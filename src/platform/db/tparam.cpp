/*
 * Sets a parameter from a Variant and takes the data type from the value's own type.
 */
#include "db/tparam.h"

namespace keldo::db {

void TParam::Value(const Variant& value)
{
    TFieldType type = ftUnknown;
    switch (value.type()) {
    case Variant::Type::Null:
        // Null keeps the type already set, as Clear does, so a typed parameter stays typed.
        type = m_dataType;
        break;
    case Variant::Type::Integer:
        type = ftInteger;
        break;
    case Variant::Type::Double:
        type = ftFloat;
        break;
    case Variant::Type::String:
        type = ftString;
        break;
    case Variant::Type::DateTime:
        type = ftDateTime;
        break;
    case Variant::Type::Blob:
        type = ftBlob;
        break;
    }
    assign(value, type);
}

} // namespace keldo::db
