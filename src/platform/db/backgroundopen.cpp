#include "db/backgroundopen.h"

#include "db/errors.h"
#include "db/statementwatch.h"
#include "db/tdatabase.h"
#include "db/tquery.h"

#include "db/internal/driver.h"
#include "db/internal/resultset.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace keldo::db {

namespace {

// A unidirectional query's statement read on in the companion's thread after its first block:
// the blocks wait in a short queue until the query asks for them, so that the statement's work
// between its rows goes on beside this thread's with no more than kAhead blocks held. While the
// query waits for a block it answers the thread's statement watch as finish() does; a stop
// interrupts the statement, whose ORA-01013 then reaches the query.
class ReadAhead : public RowStream
{
public:
    static constexpr std::size_t kAhead = 8;

    ReadAhead(std::unique_ptr<Connection> companion, std::unique_ptr<RowStream> stream,
              std::unique_ptr<ResultSet> empty)
        : m_companion(std::move(companion)), m_stream(std::move(stream)), m_empty(std::move(empty))
    {
        m_thread = std::thread([this] { readOn(); });
    }

    ~ReadAhead() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_companion->interrupt();
        m_thread.join();
        m_stream.reset();
        m_companion.reset();
    }

    std::unique_ptr<ResultSet> fetch(std::size_t) override
    {
        StatementWatch* watch = StatementWatch::current();
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return !m_blocks.empty() || m_error || m_ended; };
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(10), ready)) {
            if (!watch)
                continue;
            lock.unlock();
            bool go = false;
            try {
                go = watch->keepGoing();
            } catch (...) {
                // A watch that fails stops the statement, as the driver does.
            }
            if (!go)
                m_companion->interrupt();
            lock.lock();
        }
        if (!m_blocks.empty()) {
            std::unique_ptr<ResultSet> block = std::move(m_blocks.front());
            m_blocks.pop_front();
            m_changed.notify_all();
            return block;
        }
        if (m_error)
            std::rethrow_exception(m_error);
        return emptyLike(*m_empty);
    }

private:
    void readOn()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || m_blocks.size() < kAhead; });
                if (m_stop)
                    return;
            }
            std::unique_ptr<ResultSet> block;
            std::exception_ptr error;
            try {
                block = m_stream->fetch(TQuery::kBlockRows);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(m_mutex);
            if (error)
                m_error = error;
            else if (block->rowCount() == 0)
                m_ended = true;
            else
                m_blocks.push_back(std::move(block));
            m_changed.notify_all();
            if (m_error || m_ended)
                return;
        }
    }

    std::unique_ptr<Connection> m_companion;
    std::unique_ptr<RowStream> m_stream;
    std::unique_ptr<ResultSet> m_empty;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<ResultSet>> m_blocks;
    std::exception_ptr m_error;
    bool m_ended = false;
    bool m_stop = false;
};

} // namespace

struct BackgroundOpen::Private
{
    explicit Private(TQuery& query) : query(query) {}
    // Waits for the thread; `stop` interrupts its statement first. The companion is closed
    // unless kept for a unidirectional query's statement.
    void wait(bool stop, bool keepCompanion = false);

    TQuery& query;
    TDatabase* database = nullptr;
    std::unique_ptr<Connection> companion;
    std::thread worker;
    StatementResult result;
    // A unidirectional query: its statement on the companion and the first block read.
    std::unique_ptr<RowStream> stream;
    std::unique_ptr<ResultSet> firstBlock;
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false; // the thread's statement ended (under mutex)
    bool ranElsewhere = false;
    bool finished = false;
};

BackgroundOpen::BackgroundOpen(TQuery& query) : d(std::make_unique<Private>(query))
{
    if (query.Active()) {
        d->finished = true;
        return;
    }
    if (query.BeforeOpen)
        query.BeforeOpen(query);
    d->database = &query.database();
    try {
        d->companion = d->database->connection().openCompanion();
    } catch (const EDatabaseError&) {
        // The companion only saves time: without one the query opens in finish(), as Open would.
    }
    if (!d->companion)
        return;
    // Everything the thread reads is its own copy: the text, the values, the connection.
    d->worker =
        std::thread([p = d.get(), sql = query.driverText(), values = query.occurrenceValues(),
                     forwardOnly = query.UniDirectional()] {
            try {
                if (forwardOnly) {
                    p->stream = p->companion->stream(sql, values);
                    p->firstBlock = p->stream->fetch(TQuery::kBlockRows);
                } else {
                    p->result = p->companion->run(sql, values, Connection::Mode::Cursor);
                }
            } catch (...) {
                p->error = std::current_exception();
            }
            const std::lock_guard lock(p->mutex);
            p->done = true;
            p->ended.notify_all();
        });
    d->ranElsewhere = true;
}

BackgroundOpen::~BackgroundOpen()
{
    // Nobody takes the rows any more.
    d->wait(true);
}

bool BackgroundOpen::runsElsewhere() const
{
    return d->worker.joinable() || d->ranElsewhere;
}

void BackgroundOpen::Private::wait(bool stop, bool keepCompanion)
{
    if (worker.joinable()) {
        StatementWatch* watch = StatementWatch::current();
        if (stop) {
            companion->interrupt();
        } else if (watch) {
            // The watch is asked as often as a statement of this thread would ask it.
            std::unique_lock lock(mutex);
            while (!ended.wait_for(lock, std::chrono::milliseconds(10), [this] { return done; })) {
                lock.unlock();
                bool go = false;
                try {
                    go = watch->keepGoing();
                } catch (...) {
                    // A watch that fails stops the statement, as the driver does.
                }
                lock.lock();
                if (!go) {
                    companion->interrupt();
                    break;
                }
            }
        }
        worker.join();
    }
    if (keepCompanion)
        return;
    stream.reset();
    companion.reset();
}

void BackgroundOpen::finish()
{
    if (d->finished)
        return;
    d->finished = true;
    if (!d->ranElsewhere) {
        d->query.openWith(d->database->connection(), *d->database);
        return;
    }
    d->wait(false, true);
    if (d->error) {
        d->stream.reset();
        d->companion.reset();
        std::rethrow_exception(std::exchange(d->error, nullptr));
    }
    if (d->stream) {
        // The rest of the statement is read on beside this thread.
        std::unique_ptr<ResultSet> empty = emptyLike(*d->firstBlock);
        auto readAhead = std::make_unique<ReadAhead>(std::move(d->companion), std::move(d->stream),
                                                     std::move(empty));
        d->query.completeStreamOpen(std::move(readAhead), nullptr, std::move(d->firstBlock),
                                    *d->database);
        return;
    }
    d->companion.reset();
    d->query.completeOpen(std::move(d->result.rows), *d->database);
}

} // namespace keldo::db
