#pragma once
// Field data types as the platform names them.

#include "keldo_db_export.h"

#include <QString>

namespace keldo::db {

enum TFieldType
{
    ftUnknown,
    ftString,
    ftInteger,
    ftFloat,
    ftDate,
    ftDateTime,
    ftMemo,
    ftBlob
};

KELDO_DB_EXPORT QString fieldTypeName(TFieldType type);

} // namespace keldo::db
