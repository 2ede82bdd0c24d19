#pragma once
// Opening a query while this thread does other work: the statement runs on a companion
// connection of the query's database (Connection::openCompanion) in a thread of its own, and
// finish() completes the open here, as Open would have. The before-open handler runs at once,
// here; the after-open handler and the data links run in finish(). When the database offers no
// companion (a driver without one, an open transaction), nothing runs until finish(), which then
// opens the query on its own connection. An error of the statement is thrown by finish(); an
// error before the start (an unknown database, a missing parameter value) by the constructor.
// While finish() waits for the companion it answers the thread's statement watch
// (statementwatch.h); a watch that says stop interrupts the companion's statement, which then
// fails with ORA-01013. Destroyed without finish(), it interrupts the statement, waits for it to
// stop and leaves the query closed.

#include "driver.h"

#include "keldo_db_export.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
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
    // Waits for the thread; `stop` interrupts its statement first.
    void wait(bool stop);

    TQuery& m_query;
    TDatabase* m_database = nullptr;
    std::unique_ptr<Connection> m_companion;
    std::thread m_worker;
    StatementResult m_result;
    std::exception_ptr m_error;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false; // the thread's statement ended (under m_mutex)
    bool m_ranElsewhere = false;
    bool m_finished = false;
};

} // namespace keldo::db
