#include "backgroundopen.h"

#include "errors.h"
#include "statementwatch.h"
#include "tdatabase.h"
#include "tquery.h"

#include "driver.h"
#include "resultset.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace keldo::db {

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
        d->query.completeStreamOpen(std::move(d->stream), std::move(d->companion),
                                    std::move(d->firstBlock), *d->database);
        return;
    }
    d->companion.reset();
    d->query.completeOpen(std::move(d->result.rows), *d->database);
}

} // namespace keldo::db
