#pragma once
// Opening a query while this thread does other work: the statement runs on a companion
// connection of the query's database (Connection::openCompanion) in a thread of its own, and
// finish() completes the open here, as Open would have. The before-open handler runs at once,
// here; the after-open handler and the data links run in finish(). When the database offers no
// companion (a driver without one, an open transaction), nothing runs until finish(), which then
// opens the query on its own connection. An error of the statement is thrown by finish(); an
// error before the start (an unknown database, a missing parameter value) by the constructor.
// Destroyed without finish(), it waits for the statement and leaves the query closed.

#include "driver.h"

#include "keldo_db_export.h"

#include <exception>
#include <memory>
#include <thread>

namespace keldo::db {

class TDatabase;
class TQuery;

class KELDO_DB_EXPORT BackgroundOpen
{
public:
    explicit BackgroundOpen(TQuery& query);
    ~BackgroundOpen();
    BackgroundOpen(const BackgroundOpen&) = delete;
    BackgroundOpen& operator=(const BackgroundOpen&) = delete;

    // True while the statement runs (or ran) on a companion connection.
    bool runsElsewhere() const { return m_worker.joinable() || m_ranElsewhere; }
    void finish();

private:
    void wait();

    TQuery& m_query;
    TDatabase* m_database = nullptr;
    std::unique_ptr<Connection> m_companion;
    std::thread m_worker;
    StatementResult m_result;
    std::exception_ptr m_error;
    bool m_ranElsewhere = false;
    bool m_finished = false;
};

} // namespace keldo::db
