#pragma once
// TDatabase: a named connection of a session that queries reach through its DatabaseName
// (compared without case). Three states: closed; bound to a handle opened elsewhere (SetHandle;
// Close releases it without closing the connection); connected by itself (Open with DriverName
// and Params; Close closes the connection). AfterConnect runs only after the database connected
// by itself; an exception from it propagates and leaves the connection open. Params can only
// change while closed. Errors are EDatabaseError.

#include "db/session.h"

#include "keldo_db_export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace keldo::db {

class TQuery;

class KELDO_DB_EXPORT TDatabase
{
public:
    explicit TDatabase(Session& session = Session::defaultSession());
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    const QString& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);
    const QString& DriverName() const { return m_driverName; }
    void SetDriverName(const QString& name);
    // NAME=VALUE lines.
    const QStringList& Params() const { return m_params; }
    void SetParams(const QStringList& params);
    QString ParamValue(const QString& name) const;
    Session& session() const { return m_session; }

    bool Connected() const { return m_handle != nullptr; }
    // True while bound to a handle that this database did not open.
    bool BoundToHandle() const { return m_handle && !m_ownsHandle; }
    DatabaseHandle Handle() const { return m_handle; }
    // Closes first; a null handle leaves the database closed. A handle of another session is
    // refused with "Database handle owned by a different session". AfterConnect does not run.
    void SetHandle(DatabaseHandle handle);
    void Open();
    // Closes the attached queries, then releases or closes the connection.
    void Close();
    void CloseDataSets();
    int DataSetCount() const { return int(m_dataSets.size()); }

    std::function<void(TDatabase& sender)> AfterConnect;

    // Used by TQuery.
    void attach(TQuery* query);
    void detach(TQuery* query);
    Connection& connection() const;

private:
    void checkInactive() const;

    Session& m_session;
    QString m_databaseName;
    QString m_driverName;
    QStringList m_params;
    DatabaseHandle m_handle = nullptr;
    bool m_ownsHandle = false;
    std::vector<TQuery*> m_dataSets;
};

} // namespace keldo::db
