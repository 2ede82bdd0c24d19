#pragma once
// The name of the module's one database connection: Database1 of the data module carries it, and
// every query of the module's windows, routines and report run names it to reach that connection.
// (Not to be confused with the report's base date, the statements' :data_base.)

#include <QString>

namespace keldo::data {

inline const QString kConnectionName = QStringLiteral("Data_Base");

} // namespace keldo::data
