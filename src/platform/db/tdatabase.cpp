/*
 * Keeps a database registered with its session for the database's whole lifetime and manages one
 * connection handle, which is either opened here through the session or bound from outside.
 * m_ownsHandle decides whether Close asks the session to close the connection or only forgets the
 * handle. Attached queries are closed first in both cases. The name, driver and params can change
 * only while no handle is held.
 */
#include "db/tdatabase.h"

#include "db/errors.h"
#include "db/tquery.h"

#include "db/internal/driver.h"

#include <algorithm>

namespace keldo::db {

TDatabase::TDatabase(Session& session) : m_session(session)
{
    m_session.addDatabase(this);
}

TDatabase::~TDatabase()
{
    try {
        // Closing first closes every attached query and releases or closes the connection through
        // the session, all before the database leaves the session.
        Close();
    } catch (...) { // a destructor must not throw; the connection is gone either way
    }
    m_session.removeDatabase(this);
}

void TDatabase::checkInactive() const
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
}

void TDatabase::SetDatabaseName(const QString& name)
{
    checkInactive();
    m_databaseName = name;
}

void TDatabase::SetDriverName(const QString& name)
{
    checkInactive();
    m_driverName = name;
}

void TDatabase::SetParams(const QStringList& params)
{
    checkInactive();
    m_params = params;
}

QString TDatabase::ParamValue(const QString& name) const
{
    return paramValue(m_params, name);
}

void TDatabase::SetHandle(DatabaseHandle handle)
{
    Close();
    if (!handle)
        return;
    m_session.checkHandle(handle);
    m_handle = handle;
    m_ownsHandle = false;
}

void TDatabase::Open()
{
    if (Connected())
        return;
    m_handle = m_session.openConnection(m_driverName, m_params);
    m_ownsHandle = true;
    if (AfterConnect)
        AfterConnect(*this);
}

void TDatabase::CloseDataSets()
{
    // Iterates a copy because each query's Close detaches it, which erases from m_dataSets while
    // the loop runs.
    for (TQuery* query : std::vector<TQuery*>(m_dataSets))
        query->Close();
}

void TDatabase::Close()
{
    CloseDataSets();
    if (!m_handle)
        return;
    // The handle and ownership flag are cleared before the session call, so a throwing
    // closeConnection still leaves the database closed.
    const DatabaseHandle handle = std::exchange(m_handle, nullptr);
    if (std::exchange(m_ownsHandle, false))
        m_session.closeConnection(handle);
}

void TDatabase::attach(TQuery* query)
{
    // A query that attaches again without detaching stays listed once.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), query) == m_dataSets.end())
        m_dataSets.push_back(query);
}

void TDatabase::detach(TQuery* query)
{
    std::erase(m_dataSets, query);
}

Connection& TDatabase::connection() const
{
    if (!m_handle)
        throw EDatabaseError(QStringLiteral("Database %1 is not connected").arg(m_databaseName));
    return m_session.connection(m_handle);
}

} // namespace keldo::db
