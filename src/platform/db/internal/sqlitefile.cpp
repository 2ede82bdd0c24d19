/*
 * Opens a database file for a connection and explains failed writes in terms of the file system.
 * openDatabaseFile opens the file read-write, or creates it, and reopens it as immutable and
 * read-only when this process cannot change the file or its folder, no log file lies beside it and
 * the header says write-ahead-log; asItStands reports that choice. requireTables then refuses a
 * file lacking the expected tables before anything writes to it. writeFailureCause uses the same
 * access checks to name a folder, a file-size limit or a full disk behind a failing result code.
 */
#include "db/internal/sqlitefile.h"

#include "db/errors.h"
#include "db/internal/oracleerrors.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldo::db {

namespace {

// The message names the path the caller gave, not the URI, and the handle the engine hands back
// even on failure is closed before throwing.
sqlite3* openOrThrow(const QByteArray& name, int flags, const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = std::string(sqlite3_errmsg(db)) + ": " + path.toStdString();
        sqlite3_close(db);
        throw EDatabaseError(message);
    }
    return db;
}

// With this process's effective user, as the engine opens its files.
bool mayWrite(const QByteArray& path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

bool mayCreateIn(const QByteArray& folder)
{
    // Creating a file in a folder takes both write and search permission on it.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The file's header, read through the connection's own descriptor: a descriptor of our own
// would drop, when closed, every lock this process holds on the file.
bool headerSaysWriteAheadLog(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    unsigned char header[100] = {};
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return false; // shorter than a header: no database in that mode
    // Bytes 18 and 19: the write and read versions, 2 for write-ahead-log.
    return std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

bool readAsItStands(sqlite3* db, const QString& path)
{
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Unchangeable means the engine fell back to reading only, or the folder takes no new journal,
    // log or shared index.
    const bool unchangeable = sqlite3_db_readonly(db, "main") == 1 || !mayCreateIn(folder);
    struct stat st = {};
    // A changeable file opens as usual; an existing log file, found with lstat so a dangling link
    // counts too, may hold commits that a read of the main file alone would miss.
    if (!unchangeable || ::lstat((file + "-wal").constData(), &st) == 0)
        return false;
    return headerSaysWriteAheadLog(db);
}

// The temporary folder the engine writes its sorts and temporary tables to, chosen as its unix
// file layer chooses it.
QString temporaryFolder()
{
    // The first candidate that exists, is a folder and lets this user write and enter wins, in the
    // engine's order: its own setting, then the environment, then fixed folders.
    const char* candidates[] = {sqlite3_temp_directory,
                                std::getenv("SQLITE_TMPDIR"),
                                std::getenv("TMPDIR"),
                                "/var/tmp",
                                "/usr/tmp",
                                "/tmp",
                                "."};
    for (const char* folder : candidates) {
        struct stat st = {};
        if (folder && ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) &&
            ::access(folder, W_OK | X_OK) == 0)
            return QFileInfo(QFile::decodeName(folder)).absoluteFilePath();
    }
    // Only text for a message, never a path.
    return QStringLiteral("(none)");
}

} // namespace

OpenedFile openDatabaseFile(const QString& path, bool create)
{
    // Without CREATE a missing file fails to open.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    OpenedFile opened;
    // The engine opens the file at once (falling back to reading only) and reads it later.
    opened.db = openOrThrow(path.toUtf8(), flags, path);
    // A file being created is never opened as it stands.
    if (create || !readAsItStands(opened.db, path))
        return opened;
    sqlite3_close(opened.db);
    opened.db = nullptr;
    // The path is percent-encoded, keeping '/', so a character such as '?' or '#' cannot end the
    // name: "/data/a b.db" becomes "file:/data/a%20b.db?immutable=1".
    const QByteArray uri =
        "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/") +
        "?immutable=1";
    opened.db =
        openOrThrow(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, path);
    opened.asItStands = true;
    return opened;
}

void requireTables(sqlite3* db, const QString& path, const QStringList& tables)
{
    // With no tables required, nothing is read here.
    if (tables.isEmpty())
        return;
    sqlite3_stmt* stmt = nullptr;
    // NOCASE lets a required name such as ORDERS match a table created as orders.
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND "
                           "name = ?1 COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK)
        throw sqliteError(db, nullptr, false,
                          "cannot open the database " + path.toStdString() + ": ");
    QStringList missing;
    int rc = SQLITE_DONE;
    // One prepared statement serves every name: it is reset after each step so the next name can
    // be bound.
    for (const QString& table : tables) {
        const QByteArray name = table.trimmed().toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        // DONE means no such table, ROW means found; any other code, a lock or a file that is no
        // database, stops the loop.
        if (rc == SQLITE_DONE)
            missing << table.trimmed();
        else if (rc != SQLITE_ROW)
            break;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The error is built before finalizing, while the connection still holds the failing
        // step's message.
        EDatabaseError error = sqliteError(db, nullptr, false,
                                           "cannot open the database " + path.toStdString() + ": ");
        sqlite3_finalize(stmt);
        throw error;
    }
    sqlite3_finalize(stmt);
    if (missing.isEmpty())
        return;
    // Five missing tables A to E read "5 of its tables are missing: A, B, C, ...".
    const QString detail = missing.size() == 1
                               ? QStringLiteral("table %1 is missing").arg(missing.front())
                               : QStringLiteral("%1 of its tables are missing: %2%3")
                                     .arg(missing.size())
                                     .arg(missing.mid(0, 3).join(QLatin1String(", ")),
                                          missing.size() > 3 ? QStringLiteral(", ...") : QString());
    throw EDatabaseError(QStringLiteral("cannot open the database %1: it is not a database of this "
                                        "program (%2); the file is left as it was")
                             .arg(path, detail));
}

QString writeFailureCause(sqlite3* db, int code, bool readOnlyStatement)
{
    // The low byte of an extended code is its primary code, so SQLITE_READONLY_DIRECTORY counts as
    // SQLITE_READONLY.
    const int primary = code & 0xff;
    const char* name = sqlite3_db_filename(db, "main");
    const QByteArray file = name ? QByteArray(name) : QByteArray();
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) {
        // A file that may be written in a folder that takes no new file: the journal, the log
        // and the shared index cannot be made beside it.
        const QByteArray folder =
            QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
        // The folder is named when it takes no new file and either the engine blamed the folder or
        // the file itself is writable, leaving the folder as the obstacle.
        if (!file.isEmpty() && !mayCreateIn(folder) &&
            (code == SQLITE_READONLY_DIRECTORY || mayWrite(file)))
            return QStringLiteral("the folder %1 does not let this user create files, and the "
                                  "database keeps its journal and log files beside it")
                .arg(QFile::decodeName(folder));
        // An empty string means no cause was found.
        return {};
    }
    if (primary != SQLITE_FULL && primary != SQLITE_IOERR)
        return {};
    rlimit limit = {};
    // Any finite file-size limit is named for a full disk or an I/O error, before free space is
    // considered.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return QStringLiteral("this process may write files of %1 bytes at most (its file-size "
                              "limit, ulimit -f): the database's files and the temporary ones "
                              "in %2")
            .arg(qulonglong(limit.rlim_cur))
            .arg(temporaryFolder());
    // An I/O error counts as a full disk only when the system reports ENOSPC.
    if (primary != SQLITE_FULL && sqlite3_system_errno(db) != ENOSPC)
        return {};
    const QString temporary =
        QStringLiteral("the temporary folder %1, where a statement sorts and keeps its "
                       "temporary tables (SQLITE_TMPDIR or TMPDIR choose another)")
            .arg(temporaryFolder());
    // A read-only statement writes only temporary files, and a nameless database has no folder, so
    // only the temporary folder is named.
    if (readOnlyStatement || file.isEmpty())
        return QStringLiteral("no space is left in ") + temporary;
    return QStringLiteral("no space is left on the disk of %1 or in %2")
        .arg(QFileInfo(QFile::decodeName(file)).absolutePath(), temporary);
}

} // namespace keldo::db
