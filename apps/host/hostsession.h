#pragma once
// What the suite's desktop application does for a module before it loads it: open the database
// through the data-access layer, make a company current on that connection and leave the
// connection's parameters in the session table for the module to read ("*BDE*" + NAME rows).

#include "db/session.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace keldo::db {
class TDatabase;
}

namespace keldo::host {

class HostSession
{
public:
    // Opens the embedded database file, whose writes wait `busyTimeoutMs` for another program's
    // (the driver's default when none); throws EDatabaseError (missing file, not a database, a
    // database without the suite's tables, which is left as it was).
    explicit HostSession(const QString& databaseFile,
                         std::optional<int> busyTimeoutMs = std::nullopt);
    // Opens a connection of the data-access layer's driver `driverName` (an ODBC data source);
    // throws EDatabaseError.
    HostSession(const QString& driverName, const QStringList& params);
    ~HostSession();

    keldo::db::DatabaseHandle handle() const { return m_handle; }
    QStringList connectionParams() const { return m_params; }

    void setCompany(double company);
    // Writes the connection parameters plus LANGUAGE and DEFAULT COMPANY as session rows; no
    // password (PASSWORD, ROLE PASSWORD, a connection string's PWD) is among them.
    void writeSessionRows(int language, double company);
    // Deletes every session row of the hand-over ("*BDE*..."): the module deletes them when it
    // reads them, but rows that may carry passwords must not outlive a failed hand-over. Also
    // done by the destructor, quietly.
    void deleteSessionRows();

private:
    // `checks`: parameters of the connection that are not handed over in the session rows.
    void open(const QString& driverName, const QStringList& checks = {});

    QStringList m_params;
    bool m_rowsWritten = false;
    keldo::db::DatabaseHandle m_handle = nullptr;
    std::unique_ptr<keldo::db::TDatabase> m_database;
};

} // namespace keldo::host
