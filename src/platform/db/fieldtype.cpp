/*
 * Gives each TFieldType its name by indexing a table in enum order, so ftDate (value 4) yields
 * Date.
 */
#include "db/fieldtype.h"

namespace keldo::db {

QString fieldTypeName(TFieldType type)
{
    static const char* const names[] = {"Unknown", "String",   "Integer", "Float",
                                        "Date",    "DateTime", "Memo",    "Blob"};
    return QString::fromLatin1(names[type]);
}

} // namespace keldo::db
