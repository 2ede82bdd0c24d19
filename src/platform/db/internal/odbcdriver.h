#pragma once
// The ODBC driver (driver names "ORACLE" and "ODBC"): the production path to the suite's Oracle
// server through unixODBC and the server's ODBC driver. Statements go to the server unchanged,
// with the layer's '?' markers bound as ODBC parameters (values are never put into the text).
// Parameters of a connection, NAME=VALUE:
//   DSN=<name>                 a data source of odbc.ini; USER NAME and PASSWORD are added
//   CONNECTION STRING=<text>   a full ODBC connection string instead of DSN
//   SERVER NAME=<name>         used as the DSN when neither of the above is given (the module's
//                              own connection names its server this way)
//   USER NAME=<name>, PASSWORD=<secret>
//   DIALECT=SQLITE             the data source is a SQLite database (the SQLite ODBC driver with
//                              keldo_functions.so as LoadExt): statements pass through the
//                              Oracle dialect bridge first, as the SQLite driver does
// Fields: NUMBER read as decimal text and kept as the layer keeps numbers (floating point),
// integers where the driver reports an integer type, DATE / TIMESTAMP as date-time, long texts as
// memo, binary columns as blob, NULLs as NULL. Errors are EDatabaseError with the ODBC driver's
// diagnostic text; a password or a connection string never appears in one (they are cut out of
// whatever the driver says). A connection the server dropped is reported as lost, and every later
// statement on it says so without going to the server.
// Rows are fetched with bound columns, several per fetch where the driver allows it (see
// odbcrowreader.h). Diagnostics setting: the environment variable KELDO_ODBC_ROWS_PER_FETCH=N
// asks for N rows per fetch (default 256); 1 reads every cell through SQLGetData, one row per
// fetch, as the driver read before it bound columns (to compare the two ways).

#include "db/internal/driver.h"

namespace keldo::db {

class OdbcDriver : public Driver
{
public:
    std::unique_ptr<Connection> connect(const QStringList& params) override;
};

} // namespace keldo::db
