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
// stop and leaves the query closed. A unidirectional query opened so reads the rest of its rows
// on the companion too, a few blocks ahead of the query (the statement's work between its rows
// goes on beside this thread's), until the query closes.

#include "keldo_db_export.h"

#include <memory>

namespace keldo::db {

class TQuery;

class KELDO_DB_EXPORT BackgroundOpen
{
public:
    explicit BackgroundOpen(TQuery& query);
    ~BackgroundOpen();
    BackgroundOpen(const BackgroundOpen&) = delete;
    BackgroundOpen& operator=(const BackgroundOpen&) = delete;

    // True while the statement runs (or ran) on a companion connection.
    bool runsElsewhere() const;
    void finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace keldo::db
