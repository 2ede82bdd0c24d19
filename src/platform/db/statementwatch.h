#pragma once
// A watch over the statements one thread runs, so that a window can answer its user while a
// statement of its action lasts. A watch belongs to the thread that creates it, from its
// construction to its destruction (watches nest: the newest one answers). While a statement of
// that thread runs or waits for another writer's lock on the embedded database, the SQLite driver
// calls keepGoing() often (every few thousand steps of the engine, and between the short sleeps
// of a lock wait); BackgroundOpen calls it while it waits for its companion. When keepGoing()
// returns false the statement stops and fails with ORA-01013 (user requested cancel); nothing of
// it stays done.
//
// keepGoing() runs inside the statement: it must not run a statement on the same connection (the
// driver refuses with ORA-03127) nor close it. Other drivers do not call it.

#include "keldo_db_export.h"

namespace keldo::db {

class KELDO_DB_EXPORT StatementWatch
{
public:
    StatementWatch();
    virtual ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // True lets the statement go on. Called on the watch's thread only.
    virtual bool keepGoing() = 0;

    // The calling thread's newest watch; null when it has none.
    static StatementWatch* current();

private:
    StatementWatch* m_previous;
};

} // namespace keldo::db
