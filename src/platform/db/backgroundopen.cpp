#include "backgroundopen.h"

#include "errors.h"
#include "tdatabase.h"
#include "tquery.h"

#include "driver.h"
#include "resultset.h"

#include <exception>
#include <thread>
#include <utility>

namespace keldo::db {

struct BackgroundOpen::Private
{
    explicit Private(TQuery& query) : query(query) {}
    void wait();

    TQuery& query;
    TDatabase* database = nullptr;
    std::unique_ptr<Connection> companion;
    std::thread worker;
    StatementResult result;
    std::exception_ptr error;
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
        std::thread([p = d.get(), sql = query.driverText(), values = query.occurrenceValues()] {
            try {
                p->result = p->companion->run(sql, values, Connection::Mode::Cursor);
            } catch (...) {
                p->error = std::current_exception();
            }
        });
    d->ranElsewhere = true;
}

BackgroundOpen::~BackgroundOpen()
{
    d->wait();
}

bool BackgroundOpen::runsElsewhere() const
{
    return d->worker.joinable() || d->ranElsewhere;
}

void BackgroundOpen::Private::wait()
{
    if (worker.joinable())
        worker.join();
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
    d->wait();
    if (d->error)
        std::rethrow_exception(std::exchange(d->error, nullptr));
    d->query.completeOpen(std::move(d->result.rows), *d->database);
}

} // namespace keldo::db
