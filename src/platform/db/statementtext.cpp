/*
 * Both functions parse the whole statement, so calling both parses it twice.
 */
#include "db/statementtext.h"

#include "db/internal/paramparser.h"

namespace keldo::db {

QString driverText(const QString& sql)
{
    return parseParameters(sql).text;
}

QStringList driverMarkers(const QString& sql)
{
    return parseParameters(sql).occurrences;
}

} // namespace keldo::db
