#include "db/internal/sqlitedriver.h"

#include "db/errors.h"
#include "db/internal/oracleerrors.h"
#include "db/internal/resultset.h"
#include "db/internal/sqlitewaits.h"
#include "bridge/bridge.h"
#include "format/tdatetime.h"
#include "db/internal/sqlitefile.h"
#include "db/sqliteaccess.h"

#include <QFileInfo>
#include <QtGlobal>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace keldo::db {

namespace bridge = keldo::bridge;

namespace {

class SqliteConnection;

// Never destroyed: connections of the default session close at exit, after statics created
// later than the session are gone.
std::map<std::string, std::function<void(sqlite3*)>>& initializers()
{
    static auto* registry = new std::map<std::string, std::function<void(sqlite3*)>>();
    return *registry;
}

// Run when a companion connection is opened, with the connection it accompanies.
std::map<std::string, std::function<void(sqlite3*, sqlite3*)>>& companionInitializers()
{
    static auto* registry = new std::map<std::string, std::function<void(sqlite3*, sqlite3*)>>();
    return *registry;
}

// SQLite keeps process-wide memory statistics by default, behind one mutex taken on every
// allocation of every connection: a report's statements allocate for every row they visit,
// and two connections reading side by side would queue on it. Nothing here reads the
// statistics. They can only be turned off before SQLite starts, so this runs when the library
// loads; when SQLite started earlier (another part of a host), it is left as it is.
[[maybe_unused]] const bool memoryStatisticsOff =
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

std::set<SqliteConnection*>& liveConnections()
{
    static auto* live = new std::set<SqliteConnection*>();
    return *live;
}

[[noreturn]] void fail(sqlite3* db)
{
    throw sqliteError(db);
}

// Said once per file and process: every connection to the file (companions too) tries again.
void warnNotWriteAheadLog(const QString& path, const std::string& reason)
{
    static auto* warned = new std::set<QString>();
    if (!warned->insert(path).second)
        return;
    qWarning("The database %s could not be put in write-ahead-log mode (%s): while another "
             "program writes to it, reading it waits.",
             qPrintable(path), reason.c_str());
}

// Whatever a run of statements ended with, the next one starts afresh.
struct EndRun
{
    SqliteWaits& waits;
    ~EndRun() { waits.runEnded(); }
};

struct StatementGuard
{
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& value)
{
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Variant::Type::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case Variant::Type::Integer:
        rc = sqlite3_bind_int64(stmt, index, value.toInteger());
        break;
    case Variant::Type::Double:
        if (!std::isfinite(value.toDouble()))
            throw EDatabaseError(QStringLiteral("ORA-01426: numeric overflow: parameter %1 = %2")
                                     .arg(index)
                                     .arg(value.toDouble()));
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case Variant::Type::DateTime: {
        const QByteArray text = keldo::format::DateTimeToIso(value.toDateTime()).toUtf8();
        rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::String: {
        // Oracle reads the empty string as NULL.
        const QByteArray text = value.toString().toUtf8();
        rc = text.isEmpty() ? sqlite3_bind_null(stmt, index)
                            : sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                                SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Blob: {
        const QByteArray bytes = value.toBytes();
        rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail(db);
}

bridge::ParamType paramType(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Double:
        return bridge::ParamType::Number;
    case Variant::Type::String: // the empty text binds as NULL
        return value.toString().isEmpty() ? bridge::ParamType::Null : bridge::ParamType::Text;
    case Variant::Type::DateTime:
        return bridge::ParamType::Date;
    case Variant::Type::Blob:
        return bridge::ParamType::Blob;
    default:
        return bridge::ParamType::Null;
    }
}

using ColumnTypes = std::vector<bridge::ResultColumnType>;

// Each column's type as the statement and the schema say (`types`, when they tell every
// column), else as SQLite declares it.
std::unique_ptr<ResultSet> describeColumns(sqlite3_stmt* stmt, const ColumnTypes& types)
{
    auto rows = std::make_unique<ResultSet>();
    const int count = sqlite3_column_count(stmt);
    const bool typed = types.size() == std::size_t(count);
    for (int i = 0; i < count; ++i) {
        const char* decl = sqlite3_column_decltype(stmt, i);
        rows->columns.emplace_back(QString::fromUtf8(sqlite3_column_name(stmt, i)),
                                   typed  ? types[std::size_t(i)].declared
                                   : decl ? std::string(decl)
                                          : std::string());
    }
    return rows;
}

// Steps the statement and appends each row, up to `maxRows` of them; returns whether rows may
// be left.
bool appendRows(sqlite3* db, sqlite3_stmt* stmt, ResultSet& rows, std::size_t maxRows,
                const SqliteWaits& waits)
{
    const std::size_t count = rows.columns.size();
    for (std::size_t n = 0; n < maxRows; ++n) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            throw sqliteError(db, stmt, waits.stopped());
        for (std::size_t i = 0; i < count; ++i) {
            Column& col = rows.columns[i];
            const int c = int(i);
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                col.appendInteger(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                col.appendFloat(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                col.appendText(std::string_view(p, std::size_t(sqlite3_column_bytes(stmt, c))));
                break;
            }
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                col.appendBlob(std::string_view(p, std::size_t(sqlite3_column_bytes(stmt, c))));
                break;
            }
            default:
                col.appendNull();
            }
        }
    }
    return true;
}

// Finishes each column read (`finish(index, column)`); a date column holding something else is
// an error that names the table the value came from.
template <typename Finish>
void finishColumns(sqlite3* db, ResultSet& rows, const ColumnTypes& types, Finish finish)
{
    const bool typed = types.size() == rows.columns.size();
    for (std::size_t i = 0; i < rows.columns.size(); ++i) {
        try {
            finish(i, rows.columns[i]);
        } catch (const ENotADate& e) {
            const std::string where =
                typed ? bridge::tableHolding(db, types[i].sources, e.value().toStdString())
                      : std::string();
            if (where.empty())
                throw;
            throw EDatabaseError(ENotADate::message(QString::fromStdString(where), e.value()));
        }
    }
}

std::unique_ptr<ResultSet> readRows(sqlite3* db, sqlite3_stmt* stmt, const ColumnTypes& types,
                                    const SqliteWaits& waits)
{
    auto rows = describeColumns(stmt, types);
    while (appendRows(db, stmt, *rows, std::size_t(-1), waits)) {
    }
    finishColumns(db, *rows, types, [](std::size_t, Column& column) { column.finish(); });
    return rows;
}

std::shared_ptr<const bridge::Translation> translateOrThrow(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    try {
        return bridge::translate(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    } catch (const bridge::TranslationError& e) {
        throw EDatabaseError(std::string(e.what()));
    }
}

// A query stepped a block at a time; the statement stays prepared on the connection between
// blocks.
class SqliteRowStream : public RowStream
{
public:
    SqliteRowStream(sqlite3* db, sqlite3_stmt* stmt, ColumnTypes types, SqliteWaits& waits)
        : m_db(db), m_stmt(stmt), m_types(std::move(types)), m_waits(waits)
    {
    }
    ~SqliteRowStream() override { sqlite3_finalize(m_stmt); }

    std::unique_ptr<ResultSet> fetch(std::size_t maxRows) override
    {
        if (m_waits.answering())
            throw connectionBusyError();
        const EndRun endRun{m_waits};
        auto block = describeColumns(m_stmt, m_types);
        if (!m_done)
            m_done = !appendRows(m_db, m_stmt, *block, std::max<std::size_t>(maxRows, 1), m_waits);
        finishColumns(m_db, *block, m_types,
                      [this](std::size_t i, Column& column) { m_typing.finish(i, column); });
        return block;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    ColumnTypes m_types;
    SqliteWaits& m_waits;
    BlockTyping m_typing;
    bool m_done = false;
};

// How much of the file a connection maps (MMAP SIZE=<megabytes>; 0 reads it without mapping).
long long mmapBytesOf(const QStringList& params)
{
    const QString text = paramValue(params, QStringLiteral("MMAP SIZE")).trimmed();
    if (text.isEmpty())
        return 1024LL << 20;
    bool ok = false;
    const long long megabytes = text.toLongLong(&ok);
    if (!ok || megabytes < 0 || megabytes > sqlite::kMaxMmapSizeMegabytes)
        throw EDatabaseError(
            QStringLiteral("SQLITE driver: MMAP SIZE takes megabytes (0 to %1), not '%2'")
                .arg(sqlite::kMaxMmapSizeMegabytes)
                .arg(text));
    return megabytes << 20;
}

// The tables the file must hold (REQUIRE TABLES=<name>,<name>...).
QStringList tableList(const QStringList& params)
{
    QStringList tables;
    for (const QString& name : paramValue(params, QStringLiteral("REQUIRE TABLES")).split(u','))
        if (!name.trimmed().isEmpty())
            tables << name.trimmed();
    return tables;
}

// Keeps other writers from committing while it lives (a write transaction, on a connection of
// its own, that writes nothing), so that connections starting to read meanwhile all read the
// same commit. A writer in the middle of a transaction is waited for `waitMs` at most; held() is
// false when the lock could not be had.
class WritersHeldOff
{
public:
    WritersHeldOff(const char* path, int waitMs)
    {
        if (sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, waitMs);
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WritersHeldOff()
    {
        if (m_held)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    WritersHeldOff(const WritersHeldOff&) = delete;
    WritersHeldOff& operator=(const WritersHeldOff&) = delete;
    bool held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// Begins a transaction on `db` and reads, so that its state is taken now.
void startReading(sqlite3* db, const SqliteWaits& waits)
{
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(db, nullptr, waits.stopped());
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        EDatabaseError error = sqliteError(db, nullptr, waits.stopped());
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw error;
    }
}

// How long a snapshot's start waits for a writer in the middle of a transaction before it does
// without a companion (its statements then read on the connection itself, one after another).
constexpr int kHoldOffWaitMs = 250;

class SqliteConnection : public Connection
{
public:
    explicit SqliteConnection(const QStringList& params);
    ~SqliteConnection() override;
    StatementResult run(const QString& sql, const std::vector<Variant>& values, Mode mode) override;
    std::unique_ptr<RowStream> stream(const QString& sql,
                                      const std::vector<Variant>& values) override;
    std::unique_ptr<Connection> openCompanion() override;
    void beginSnapshot() override;
    void endSnapshot() override;
    void interrupt() override { m_waits->interrupt(); }
    bool ordersAsCompared() const override { return true; }
    sqlite3* db() const { return m_db; }
    void initialize(const std::function<void(sqlite3*)>& init) { init(m_db); }

private:
    StatementResult runOne(const std::string& sql, const std::vector<Variant>& values,
                           bool readCursor, const ColumnTypes& types = {});
    // The statement prepared with its values bound; null for only blanks or comments.
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<Variant>& values);
    // A second connection to this one's file with its session state.
    std::unique_ptr<SqliteConnection> makeCompanion();
    // Lets go of the snapshot's state (the pairs still nest).
    void closeSnapshot();

    QStringList m_params;
    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = 0;
    // The snapshot: how many pairs are open, whether this connection's transaction is the
    // snapshot's own, and the companion that began reading with it, until handed out.
    int m_snapshotDepth = 0;
    bool m_snapshotOwn = false;
    std::unique_ptr<SqliteConnection> m_snapshotCompanion;
    std::unique_ptr<SqliteWaits> m_waits; // the engine's busy and progress handlers point here
    bridge::ConnectionInfo m_info;        // must outlive m_db: the bridge's functions read it
};

SqliteConnection::SqliteConnection(const QStringList& params) : m_params(params)
{
    const QString path = paramValue(params, QStringLiteral("PATH"));
    if (path.isEmpty())
        throw EDatabaseError(QStringLiteral("SQLITE driver: parameter PATH is missing"));
    const bool create = paramValue(params, QStringLiteral("CREATE"))
                            .compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    const int busyTimeoutMs = busyTimeoutOf(params);
    m_busyTimeoutMs = busyTimeoutMs;
    const long long mmapBytes = mmapBytesOf(params);
    const QStringList requiredTables = tableList(params);
    const bool writeAheadLog = paramValue(params, QStringLiteral("WRITE AHEAD LOG"))
                                   .trimmed()
                                   .compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
    // One thread uses a connection at a time (the platform's rule), so SQLite's own locking is
    // not needed.
    const OpenedFile opened = openDatabaseFile(path, create);
    m_db = opened.db;
    sqlite3_extended_result_codes(m_db, 1);
    m_waits = std::make_unique<SqliteWaits>(m_db, busyTimeoutMs);
    // SQLite opens lazily: a file that is no database, or one locked by a writer, only shows on
    // the first read. That read is this one, so that the message names the file and the step
    // instead of whatever the function set-up meets first. Nothing before it writes, nor the
    // check of the tables after it: a file refused is left as it was.
    try {
        if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            throw sqliteError(m_db, nullptr, m_waits->stopped(),
                              "cannot open the database " + path.toStdString() + ": ");
        requireTables(m_db, path, requiredTables);
    } catch (...) {
        m_waits->uninstall();
        sqlite3_close(m_db);
        throw;
    }
    if (writeAheadLog && !opened.asItStands) {
        if (const std::string reason = m_waits->useWriteAheadLog(); !reason.empty())
            warnNotWriteAheadLog(path, reason);
    }
    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // The report's statements revisit pages of the whole file for every advance; with SQLite's
    // small default page cache their cost per advance grows with the file. Mapping the file
    // keeps it flat without holding a copy of the pages in the process's own heap (the pages
    // mapped are the system's file cache, counted in the process's resident memory).
    const std::string mmap = "PRAGMA mmap_size=" + std::to_string(mmapBytes);
    sqlite3_exec(m_db, mmap.c_str(), nullptr, nullptr, nullptr);
    m_info.userName = paramValue(params, QStringLiteral("USER NAME")).toStdString();
    m_info.sysdateOffsetSeconds =
        paramValue(params, QStringLiteral("SYSDATE OFFSET")).trimmed().toLongLong();
    try {
        bridge::registerOracleFunctions(m_db, &m_info);
        for (const auto& [key, init] : initializers())
            init(m_db);
    } catch (const std::exception& e) {
        const std::string message = e.what();
        sqlite3_close(m_db);
        throw EDatabaseError(message);
    }
    liveConnections().insert(this);
}

SqliteConnection::~SqliteConnection()
{
    m_snapshotCompanion.reset();
    liveConnections().erase(this);
    // A statement still prepared keeps the engine's connection after this object is gone.
    m_waits->uninstall();
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Connection> SqliteConnection::openCompanion()
{
    // In a snapshot, only the companion that began reading with it reads the same state; once
    // it is handed out, none.
    if (m_snapshotOwn)
        return std::move(m_snapshotCompanion);
    // Work in progress of an open transaction would be invisible to another connection.
    if (!sqlite3_get_autocommit(m_db))
        return nullptr;
    // A private database (in memory, temporary) cannot be opened twice.
    const char* file = sqlite3_db_filename(m_db, "main");
    if (!file || !*file)
        return nullptr;
    return makeCompanion();
}

std::unique_ptr<SqliteConnection> SqliteConnection::makeCompanion()
{
    const char* file = sqlite3_db_filename(m_db, "main");
    // The very file this connection has open, wherever its path was relative to.
    QStringList params;
    for (const QString& line : m_params)
        if (line.section(QLatin1Char('='), 0, 0)
                .compare(QLatin1String("PATH"), Qt::CaseInsensitive) != 0)
            params.append(line);
    params.append(QStringLiteral("PATH=") + QString::fromUtf8(file));
    auto companion = std::make_unique<SqliteConnection>(params);
    try {
        for (const auto& [key, init] : companionInitializers())
            init(m_db, companion->m_db);
    } catch (const std::exception& e) {
        throw EDatabaseError(std::string(e.what()));
    }
    return companion;
}

void SqliteConnection::beginSnapshot()
{
    if (m_snapshotDepth++ > 0)
        return;
    // A transaction of the caller's reads one state already.
    if (!sqlite3_get_autocommit(m_db))
        return;
    // The companion must start reading before anything else is committed: writers are held off
    // while both start. A file this connection cannot write (nor, then, hold writers off on)
    // does without one.
    const char* file = sqlite3_db_filename(m_db, "main");
    std::optional<WritersHeldOff> heldOff;
    if (file && *file && sqlite3_db_readonly(m_db, "main") == 0)
        heldOff.emplace(file, std::min(m_busyTimeoutMs, kHoldOffWaitMs));
    try {
        startReading(m_db, *m_waits);
    } catch (...) {
        --m_snapshotDepth;
        throw;
    }
    m_snapshotOwn = true;
    if (!heldOff || !heldOff->held())
        return;
    try {
        std::unique_ptr<SqliteConnection> companion = makeCompanion();
        startReading(companion->m_db, *companion->m_waits);
        m_snapshotCompanion = std::move(companion);
    } catch (const EDatabaseError&) {
        // Without a companion the statements read here, in the same state.
    }
}

void SqliteConnection::endSnapshot()
{
    if (m_snapshotDepth > 0 && --m_snapshotDepth == 0)
        closeSnapshot();
}

void SqliteConnection::closeSnapshot()
{
    m_snapshotCompanion.reset();
    if (!std::exchange(m_snapshotOwn, false))
        return;
    // Nothing was written in it; a statement still reading goes on in the state it has.
    SqliteWaits::Unstoppable end(*m_waits);
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

StatementResult SqliteConnection::run(const QString& sql, const std::vector<Variant>& values,
                                      Mode mode)
{
    // Asked by the thread's statement watch while a statement of this connection still runs.
    if (m_waits->answering())
        throw connectionBusyError();
    // A statement that may write runs outside the snapshot's transaction, as it would without.
    if (mode != Mode::Cursor)
        closeSnapshot();
    const EndRun endRun{*m_waits};
    const bool wantCursor = mode == Mode::Cursor;
    const auto translation = translateOrThrow(sql);
    if (wantCursor && translation->kind != bridge::StatementKind::Query)
        throw noRowsError();
    StatementResult total;
    ColumnTypes types;
    if (translation->kind == bridge::StatementKind::Query && mode != Mode::Command) {
        std::vector<bridge::ParamType> params;
        for (const Variant& value : values)
            params.push_back(paramType(value));
        types = bridge::resultColumnTypes(*translation, m_db, params);
    }
    // A block is atomic, as on Oracle: a failing statement undoes what the earlier ones did.
    const bool block = translation->statements.size() > 1;
    if (block)
        runOne("SAVEPOINT keldo_block", {}, false);
    try {
        for (const std::string& statement : translation->statements) {
            StatementResult one = runOne(statement, values, mode != Mode::Command, types);
            total.rowsAffected += one.rowsAffected;
            if (one.rows)
                total.rows = std::move(one.rows);
        }
    } catch (...) {
        if (block) {
            // Undone whatever stopped the statement (the error is made already).
            SqliteWaits::Unstoppable undo(*m_waits);
            sqlite3_exec(m_db, "ROLLBACK TO keldo_block; RELEASE keldo_block", nullptr, nullptr,
                         nullptr);
        }
        throw;
    }
    if (block)
        runOne("RELEASE keldo_block", {}, false);
    if (wantCursor && !total.rows)
        throw noRowsError();
    return total;
}

std::unique_ptr<RowStream> SqliteConnection::stream(const QString& sql,
                                                    const std::vector<Variant>& values)
{
    if (m_waits->answering())
        throw connectionBusyError();
    const auto translation = translateOrThrow(sql);
    if (translation->kind != bridge::StatementKind::Query)
        throw noRowsError();
    // A block of several statements is atomic: it runs whole, as run() runs it.
    if (translation->statements.size() != 1)
        return Connection::stream(sql, values);
    const EndRun endRun{*m_waits};
    std::vector<bridge::ParamType> params;
    for (const Variant& value : values)
        params.push_back(paramType(value));
    ColumnTypes types = bridge::resultColumnTypes(*translation, m_db, params);
    StatementGuard guard;
    guard.stmt = prepare(translation->statements.front(), values);
    if (!guard.stmt || sqlite3_column_count(guard.stmt) == 0)
        throw noRowsError();
    return std::make_unique<SqliteRowStream>(m_db, std::exchange(guard.stmt, nullptr),
                                             std::move(types), *m_waits);
}

sqlite3_stmt* SqliteConnection::prepare(const std::string& sql, const std::vector<Variant>& values)
{
    StatementGuard guard;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &guard.stmt, nullptr) != SQLITE_OK)
        throw sqliteError(m_db, nullptr, m_waits->stopped());
    if (!guard.stmt) // only blanks or comments
        return nullptr;
    // The bridge numbers the markers ?1..?n by occurrence, in every statement of a block.
    for (std::size_t n = 0; n < values.size(); ++n) {
        const std::string marker = "?" + std::to_string(n + 1);
        if (const int index = sqlite3_bind_parameter_index(guard.stmt, marker.c_str()))
            bind(m_db, guard.stmt, index, values[n]);
    }
    return std::exchange(guard.stmt, nullptr);
}

StatementResult SqliteConnection::runOne(const std::string& sql, const std::vector<Variant>& values,
                                         bool readCursor, const ColumnTypes& types)
{
    StatementGuard guard;
    guard.stmt = prepare(sql, values);
    StatementResult result;
    if (!guard.stmt) // only blanks or comments
        return result;
    if (readCursor && sqlite3_column_count(guard.stmt) > 0) {
        result.rows = readRows(m_db, guard.stmt, types, *m_waits);
        return result;
    }
    int rc;
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw sqliteError(m_db, guard.stmt, m_waits->stopped());
    if (!sqlite3_stmt_readonly(guard.stmt))
        result.rowsAffected = sqlite3_changes64(m_db);
    return result;
}

} // namespace

std::unique_ptr<Connection> SqliteDriver::connect(const QStringList& params)
{
    return std::make_unique<SqliteConnection>(params);
}

void SqliteDriver::addConnectionInitializer(const std::string& key,
                                            std::function<void(sqlite3*)> init)
{
    const auto [it, added] = initializers().try_emplace(key, std::move(init));
    if (!added)
        return;
    for (SqliteConnection* connection : liveConnections())
        connection->initialize(it->second);
}

void SqliteDriver::addCompanionInitializer(const std::string& key,
                                           std::function<void(sqlite3*, sqlite3*)> init)
{
    companionInitializers().try_emplace(key, std::move(init));
}

sqlite3* SqliteDriver::nativeHandle(DatabaseHandle handle)
{
    return nativeHandle(Session::defaultSession(), handle);
}

sqlite3* SqliteDriver::nativeHandle(const Session& session, DatabaseHandle handle)
{
    auto* connection = dynamic_cast<SqliteConnection*>(&session.connection(handle));
    if (!connection)
        throw EDatabaseError(QStringLiteral("Not an SQLite connection"));
    return connection->db();
}

std::vector<std::string> SqliteDriver::translate(const QString& sql)
{
    return translateOrThrow(sql)->statements;
}

} // namespace keldo::db
