/*
 * Holds the session's connections as entries whose addresses serve as handles. Every handle's
 * owning session is recorded in a process-wide map, so checkHandle can refuse an unknown or
 * foreign handle by lookup alone before connection() casts it back. Drivers come from a
 * process-wide registry of factories keyed by upper-case name.
 */
#include "db/session.h"

#include "db/errors.h"
#include "db/internal/odbcdriver.h"
#include "db/internal/sqlitedriver.h"
#include "db/tdatabase.h"

#include <algorithm>
#include <map>

namespace keldo::db {

struct Session::Entry
{
    // The entry's address, not the connection's, is the handle.
    std::unique_ptr<Connection> connection;
};

namespace {

// Every open handle of the process and its session, so that a foreign handle can be told apart
// from one that is not a handle at all, without ever dereferencing it.
// The registries outlive every session (the default one is destroyed at exit, after statics
// created later than it), so they are never destroyed.
std::map<DatabaseHandle, const Session*>& handleOwners()
{
    static auto* owners = new std::map<DatabaseHandle, const Session*>();
    return *owners;
}

std::map<QString, Session::DriverFactory>& drivers()
{
    static auto* registry = new std::map<QString, Session::DriverFactory>{
        {QStringLiteral("SQLITE"), [] { return std::make_unique<SqliteDriver>(); }},
        {QStringLiteral("ORACLE"), [] { return std::make_unique<OdbcDriver>(); }},
        {QStringLiteral("ODBC"), [] { return std::make_unique<OdbcDriver>(); }}};
    return *registry;
}

} // namespace

Session::Session() = default;

Session& Session::defaultSession()
{
    static Session session;
    return session;
}

std::unique_ptr<Session> Session::create()
{
    return std::unique_ptr<Session>(new Session());
}

Session::~Session()
{
    // Databases are closed first, over a copy of the list in case Close changes it. The
    // connections then go newest first, each through closeConnection so that its handle leaves the
    // registry.
    for (TDatabase* database : std::vector<TDatabase*>(m_databases))
        database->Close();
    while (!m_connections.empty())
        closeConnection(reinterpret_cast<DatabaseHandle>(m_connections.back().get()));
}

void Session::registerDriver(const QString& name, DriverFactory factory)
{
    // Upper-casing here and in openConnection makes names compare without case; a later
    // registration under the same name replaces the earlier one.
    drivers()[name.toUpper()] = std::move(factory);
}

DatabaseHandle Session::openConnection(const QString& driverName, const QStringList& params)
{
    const auto it = drivers().find(driverName.toUpper());
    if (it == drivers().end())
        throw EDatabaseError(QStringLiteral("Driver not found: %1").arg(driverName));
    auto entry = std::make_unique<Entry>();
    // A fresh driver is made for each connection and destroyed at the end of this statement; only
    // its connection is kept. If connect throws, nothing has been recorded.
    entry->connection = it->second()->connect(params);
    const auto handle = reinterpret_cast<DatabaseHandle>(entry.get());
    m_connections.push_back(std::move(entry));
    handleOwners()[handle] = this;
    return handle;
}

void Session::checkHandle(DatabaseHandle handle) const
{
    const auto it = handleOwners().find(handle);
    if (it == handleOwners().end())
        throw EDatabaseError(QStringLiteral("Invalid database handle"));
    if (it->second != this)
        throw EDatabaseError(QStringLiteral("Database handle owned by a different session"));
}

void Session::closeConnection(DatabaseHandle handle)
{
    // checkHandle guarantees the entry is in this session's list, so the search below finds it.
    checkHandle(handle);
    handleOwners().erase(handle);
    const auto it = std::find_if(m_connections.begin(), m_connections.end(), [&](const auto& e) {
        return reinterpret_cast<DatabaseHandle>(e.get()) == handle;
    });
    // Moving the entry out destroys its connection when this function returns, after the list no
    // longer holds it.
    auto entry = std::move(*it);
    m_connections.erase(it);
}

Connection& Session::connection(DatabaseHandle handle) const
{
    checkHandle(handle);
    return *reinterpret_cast<Entry*>(handle)->connection;
}

void Session::addDatabase(TDatabase* database)
{
    // Adding the same database twice keeps one entry.
    if (std::find(m_databases.begin(), m_databases.end(), database) == m_databases.end())
        m_databases.push_back(database);
}

void Session::removeDatabase(TDatabase* database)
{
    std::erase(m_databases, database);
}

TDatabase* Session::findDatabase(const QString& name) const
{
    for (TDatabase* database : m_databases)
        if (database->DatabaseName().compare(name, Qt::CaseInsensitive) == 0)
            return database;
    return nullptr;
}

} // namespace keldo::db
