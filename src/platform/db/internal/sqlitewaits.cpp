/*
 * Carries out one SQLite connection's waiting and stopping. The constructor points the engine's
 * busy and progress handlers at this object, and both callbacks end in goOn. goOn decides from the
 * Unstoppable guard, a stop already taken, an interrupt() request and the thread's StatementWatch.
 * A stop is sticky: once goOn answers false it keeps doing so until runEnded clears it.
 */
#include "db/internal/sqlitewaits.h"

#include "db/internal/driver.h"
#include "db/errors.h"
#include "db/statementwatch.h"
#include "db/internal/oracleerrors.h"

#include <sqlite3.h>

#include <algorithm>

namespace keldo::db {

namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;
// A lock is tried again this often while waiting; the watch throttles its own answers.
constexpr int kBusySleepMs = 10;
// Engine steps between two calls of the progress handler: a few microseconds of work, cheap
// beside it, and far below the time a user notices.
constexpr int kProgressSteps = 1000;

} // namespace

int busyTimeoutOf(const QStringList& params)
{
    // An empty or absent value gives 5000 ms and "250" gives 250, while "-1" or "2s" throw. A
    // value of 0 makes onBusy give up at its first call, so a lock is never waited for.
    const QString text = paramValue(params, QStringLiteral("BUSY TIMEOUT")).trimmed();
    if (text.isEmpty())
        return kDefaultBusyTimeoutMs;
    bool ok = false;
    const int ms = text.toInt(&ok);
    if (!ok || ms < 0)
        throw EDatabaseError(
            QStringLiteral("SQLITE driver: BUSY TIMEOUT takes milliseconds (0 or more), not '%1'")
                .arg(text));
    return ms;
}

SqliteWaits::SqliteWaits(sqlite3* db, int busyTimeoutMs) : m_db(db), m_busyTimeoutMs(busyTimeoutMs)
{
    install();
}

void SqliteWaits::install()
{
    sqlite3_busy_handler(m_db, &SqliteWaits::onBusy, this);
    sqlite3_progress_handler(m_db, kProgressSteps, &SqliteWaits::onProgress, this);
}

void SqliteWaits::uninstall()
{
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

void SqliteWaits::interrupt()
{
    // goOn reads the flag at the next progress or busy call; when no statement runs, the flag
    // stays set and stops the next one.
    m_interrupt.store(true);
    // Also reaches the engine's loops that do not step the program (sorting, for one).
    sqlite3_interrupt(m_db);
}

void SqliteWaits::runEnded()
{
    m_interrupt.store(false);
    m_stopped = false;
}

// Saves the flag it replaces, so nested guards restore the outer state in turn.
SqliteWaits::Unstoppable::Unstoppable(SqliteWaits& waits)
    : m_waits(waits), m_previous(waits.m_unstoppable)
{
    m_waits.m_unstoppable = true;
}

SqliteWaits::Unstoppable::~Unstoppable()
{
    m_waits.m_unstoppable = m_previous;
}

bool SqliteWaits::goOn()
{
    // Checked first so that undoing a failed statement runs to its end even after an interrupt or
    // a stop.
    if (m_unstoppable)
        return true;
    if (m_stopped)
        return false;
    if (m_interrupt.load(std::memory_order_relaxed)) {
        m_stopped = true;
        return false;
    }
    StatementWatch* watch = StatementWatch::current();
    // m_answering keeps a callback that is reached again while the watch answers from asking the
    // watch a second time.
    if (!watch || m_answering)
        return true;
    m_answering = true;
    bool go = false;
    try {
        go = watch->keepGoing();
    } catch (...) {
        // Nothing may unwind through the engine; a watch that fails stops the statement.
    }
    m_answering = false;
    m_stopped = !go;
    return go;
}

int SqliteWaits::onProgress(void* self)
{
    // A nonzero return makes SQLite abandon the statement with SQLITE_INTERRUPT.
    return static_cast<SqliteWaits*>(self)->goOn() ? 0 : 1;
}

int SqliteWaits::onBusy(void* self, int count)
{
    auto& waits = *static_cast<SqliteWaits*>(self);
    const auto now = std::chrono::steady_clock::now();
    // count is 0 at a wait's first call, so the wait's start is taken there. Example: with a
    // timeout of 5000 and 4995 ms waited, it sleeps 5 ms, not 10; at 5000 it returns 0 and the
    // statement gets SQLITE_BUSY.
    if (count == 0)
        waits.m_busySince = now;
    if (!waits.goOn())
        return 0;
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - waits.m_busySince).count();
    if (waited >= waits.m_busyTimeoutMs)
        return 0;
    sqlite3_sleep(int(std::min<long long>(kBusySleepMs, waits.m_busyTimeoutMs - waited)));
    return 1;
}

std::string SqliteWaits::useWriteAheadLog()
{
    const char* file = sqlite3_db_filename(m_db, "main");
    if (!file || !*file)
        return {}; // in memory or temporary: no other program can open it
    auto journalMode = [this](const char* sql, std::string& mode) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        // SQLITE_DONE (no row) counts as success and leaves mode untouched.
        return rc == SQLITE_OK || rc == SQLITE_DONE;
    };
    std::string mode;
    if (!journalMode("PRAGMA main.journal_mode", mode))
        return sqlite3_errmsg(m_db);
    if (mode == "wal")
        return {};
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return "the file is read-only";
    // Without a busy handler, a lock held elsewhere fails the switch at once instead of being
    // waited for; install() below restores both handlers either way.
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    const bool switched = journalMode("PRAGMA main.journal_mode = WAL", mode);
    std::string reason;
    if (!switched)
        reason = (sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY
                     ? "another program has it open"
                     : sqliteError(m_db).Message().toStdString();
    install();
    if (!switched)
        return reason;
    if (mode != "wal")
        return "the file stays in journal mode " + mode;
    return {};
}

} // namespace keldo::db
