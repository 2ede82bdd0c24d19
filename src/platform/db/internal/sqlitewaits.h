#pragma once
// How a connection of the SQLite driver waits and stops. A lock another writer holds is waited
// for up to the connection's busy timeout, in short sleeps (none at all with a timeout of 0);
// while a statement runs or waits, it answers the statement watch of its thread (statementwatch.h);
// interrupt(), from any thread, stops the run under way or, when none is, the next one. A
// statement stopped either way reports ORA-01013 (stopped()).
//
// The object belongs to its connection and must live as long as the connection runs statements:
// the engine's busy and progress handlers point at it.

#include <QStringList>

#include <atomic>
#include <chrono>
#include <string>

struct sqlite3;

namespace keldo::db {

class SqliteWaits
{
public:
    // Installs the handlers on `db`.
    SqliteWaits(sqlite3* db, int busyTimeoutMs);
    // Takes them off again (before the connection closes).
    void uninstall();
    SqliteWaits(const SqliteWaits&) = delete;
    SqliteWaits& operator=(const SqliteWaits&) = delete;

    // Thread-safe.
    void interrupt();
    // The statement that failed was stopped on purpose (interrupt or the watch).
    bool stopped() const { return m_stopped; }
    // True while the thread's watch answers from inside a statement of this connection: no
    // other statement may start on it then.
    bool answering() const { return m_answering; }
    // A run of statements ended (whatever its outcome): the next one starts afresh.
    void runEnded();

    // While it lives, nothing stops the connection's statements: what undoes a failed or stopped
    // statement must run to its end.
    class Unstoppable
    {
    public:
        explicit Unstoppable(SqliteWaits& waits);
        ~Unstoppable();
        Unstoppable(const Unstoppable&) = delete;
        Unstoppable& operator=(const Unstoppable&) = delete;

    private:
        SqliteWaits& m_waits;
        bool m_previous;
    };

    // Puts the database file in write-ahead-log mode unless it is already; returns why it could
    // not (empty when it is, or when the database has no file). Another program's lock is not
    // waited for: switching needs the file alone for a moment.
    std::string useWriteAheadLog();

private:
    static int onBusy(void* self, int count);
    static int onProgress(void* self);
    bool goOn();
    void install();

    sqlite3* m_db;
    int m_busyTimeoutMs;
    std::atomic<bool> m_interrupt{false};
    bool m_stopped = false;
    bool m_answering = false;
    bool m_unstoppable = false;
    std::chrono::steady_clock::time_point m_busySince;
};

// The busy timeout of a connection's parameter list (BUSY TIMEOUT=<milliseconds>); the default
// when absent. Throws EDatabaseError for a value that is not a whole number of 0 or more.
int busyTimeoutOf(const QStringList& params);

} // namespace keldo::db
