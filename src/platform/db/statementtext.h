#pragma once
// A statement's text as a query hands it to its driver, for tools and benchmarks that show or
// step a statement as a query would run it. Each :NAME parameter becomes a '?' marker and each
// `::` a single colon; nothing inside quotes or comments is a parameter (the query's own reading
// of its text, see TQuery).

#include "keldo_db_export.h"

#include <QString>
#include <QStringList>

namespace keldo::db {

// The text with '?' markers.
KELDO_DB_EXPORT QString driverText(const QString& sql);
// The parameter name of each marker, in order of appearance (a name used twice is there twice):
// the order in which a driver binds the values.
KELDO_DB_EXPORT QStringList driverMarkers(const QString& sql);

} // namespace keldo::db
