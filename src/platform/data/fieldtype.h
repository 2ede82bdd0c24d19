#pragma once
// Field data types as the platform names them.

#include "platform/format/export.h"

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

KELDO_EXPORT QString fieldTypeName(TFieldType type);

} // namespace keldo::db
