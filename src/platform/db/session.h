#pragma once
// A database session: it keeps every connection opened through it and hands out opaque handles
// to them, and it knows the TDatabase objects by name so that queries find theirs. The default
// session is one per process (this library is shared by the host and the module, so a handle
// opened by one is valid in the other). Handles are refused by any other session with
// "Database handle owned by a different session". Drivers are registered by name ("SQLITE" is
// built in). Single-threaded use, as the platform's.

#include "keldo_db_export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace keldo::db {

class Connection;
class Driver;
class TDatabase;
struct DatabaseHandleData;
// Opaque, pointer-sized: passed through the module's C entry points as it is.
using DatabaseHandle = DatabaseHandleData*;

class KELDO_DB_EXPORT Session
{
public:
    static Session& defaultSession();
    // A session of its own (tools, tests); destroying it closes its connections.
    static std::unique_ptr<Session> create();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    using DriverFactory = std::function<std::unique_ptr<Driver>()>;
    // Makes a driver available to every session under a name compared without case.
    static void registerDriver(const QString& name, DriverFactory factory);

    // Opens a connection through the named driver; throws EDatabaseError on failure.
    DatabaseHandle openConnection(const QString& driverName, const QStringList& params);
    // Closes a connection of this session; throws for a handle it does not own.
    void closeConnection(DatabaseHandle handle);
    // Throws EDatabaseError unless the handle is an open connection of this session.
    void checkHandle(DatabaseHandle handle) const;
    Connection& connection(DatabaseHandle handle) const;
    std::size_t connectionCount() const { return m_connections.size(); }

    // TDatabase objects register themselves here; names compare without case.
    void addDatabase(TDatabase* database);
    void removeDatabase(TDatabase* database);
    TDatabase* findDatabase(const QString& name) const;

private:
    Session();
    struct Entry;
    std::vector<std::unique_ptr<Entry>> m_connections;
    std::vector<TDatabase*> m_databases;
};

} // namespace keldo::db
