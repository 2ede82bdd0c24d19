#include "backgroundopen.h"

#include "errors.h"
#include "statementwatch.h"

#include "tdatabase.h"
#include "tquery.h"

#include <chrono>
#include <utility>

namespace keldo::db {

BackgroundOpen::BackgroundOpen(TQuery& query) : m_query(query)
{
    if (m_query.Active()) {
        m_finished = true;
        return;
    }
    if (m_query.BeforeOpen)
        m_query.BeforeOpen(m_query);
    m_database = &m_query.database();
    try {
        m_companion = m_database->connection().openCompanion();
    } catch (const EDatabaseError&) {
        // The companion only saves time: without one the query opens in finish(), as Open would.
    }
    if (!m_companion)
        return;
    // Everything the thread reads is its own copy: the text, the values, the connection.
    m_worker =
        std::thread([this, sql = m_query.m_parsed.text, values = m_query.occurrenceValues()] {
            try {
                m_result = m_companion->run(sql, values, Connection::Mode::Cursor);
            } catch (...) {
                m_error = std::current_exception();
            }
            const std::lock_guard lock(m_mutex);
            m_done = true;
            m_ended.notify_all();
        });
    m_ranElsewhere = true;
}

BackgroundOpen::~BackgroundOpen()
{
    // Nobody takes the rows any more.
    wait(true);
}

void BackgroundOpen::wait(bool stop)
{
    if (m_worker.joinable()) {
        StatementWatch* watch = StatementWatch::current();
        if (stop) {
            m_companion->interrupt();
        } else if (watch) {
            // The watch is asked as often as a statement of this thread would ask it.
            std::unique_lock lock(m_mutex);
            while (
                !m_ended.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; })) {
                lock.unlock();
                bool go = false;
                try {
                    go = watch->keepGoing();
                } catch (...) {
                    // A watch that fails stops the statement, as the driver does.
                }
                lock.lock();
                if (!go) {
                    m_companion->interrupt();
                    break;
                }
            }
        }
        m_worker.join();
    }
    m_companion.reset();
}

void BackgroundOpen::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_ranElsewhere) {
        m_query.openWith(m_database->connection(), *m_database);
        return;
    }
    wait(false);
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    m_query.completeOpen(std::move(m_result.rows), *m_database);
}

} // namespace keldo::db
