/*
 * Starts a snapshot on the named database's connection, opening the database first if needed, and
 * keeps the handle so that the destructor can end the snapshot through the session.
 */
#include "db/readsnapshot.h"

#include "db/errors.h"
#include "db/tdatabase.h"

#include "db/internal/driver.h"

namespace keldo::db {

ReadSnapshot::ReadSnapshot(const QString& databaseName, Session& session) : m_session(session)
{
    TDatabase* database = session.findDatabase(databaseName);
    if (!database)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName));
    if (!database->Connected())
        database->Open();
    Connection& connection = database->connection();
    connection.beginSnapshot();
    m_handle = database->Handle();
}

ReadSnapshot::~ReadSnapshot()
{
    // The connection may have closed meanwhile: its transaction ended with it.
    try {
        // Throws if the connection has closed; that and any failure of endSnapshot are swallowed.
        m_session.checkHandle(m_handle);
        m_session.connection(m_handle).endSnapshot();
    } catch (...) {
    }
}

} // namespace keldo::db
