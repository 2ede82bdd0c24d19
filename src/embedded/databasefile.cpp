#include "embedded/databasefile.h"

#include "embedded/demodata.h"
#include "files/besidetarget.h"
#include "embedded/schema.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace keldo::embedded {

namespace fs = std::filesystem;

namespace {

std::runtime_error failure(const std::string& output, const std::string& why)
{
    return std::runtime_error("cannot write " + output + ": " + why);
}

struct Connection
{
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

void fill(sqlite3* db, const DatabaseFileOptions& options, DatabaseFileResult& result)
{
    // The file is discarded on any failure, so the rollback journal can live in memory and
    // nothing needs to reach the disk before the final sync.
    execute(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
    createTables(db);
    switch (options.content) {
    case DatabaseFileOptions::Content::Demo:
        loadDemoData(db);
        break;
    case DatabaseFileOptions::Content::Generated:
        result.counts = generate(db, options.advances, options.seed);
        break;
    case DatabaseFileOptions::Content::SchemaOnly:
        break;
    }
    // Indexes after the rows: one sorted build instead of a page split per insert.
    createIndexes(db);
    if (options.content == DatabaseFileOptions::Content::Generated)
        execute(db, "ANALYZE");
    // Written in the file's header: every program then reads while another one writes.
    execute(db, "PRAGMA journal_mode = WAL");
}

// Whether a process holds a lock on `length` bytes of `path` from `start`, asked with an
// open-file-description lock, which also sees this process's own. Closing the descriptor drops
// every lock this process holds on the file: it is for a file the process does not use itself.
enum class Lock
{
    None,
    Held,
    Unknown // the file exists but cannot be read
};

Lock lockOn(const std::string& path, off_t start, off_t length, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Lock::None;
        why = path + ": " + std::strerror(errno);
        return Lock::Unknown;
    }
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    if (!asked)
        why = path + ": " + std::strerror(errno);
    ::close(fd);
    return !asked ? Lock::Unknown : probe.l_type == F_UNLCK ? Lock::None : Lock::Held;
}

// A program has the database open when it holds one of the locks SQLite takes: on the file's
// lock bytes (pending, reserved and the 510 shared ones at 1 GiB, held while it reads or writes,
// in any journal mode) or, in write-ahead-log mode, on the shared index's "dead man switch"
// (byte 128 of the -shm file, held for as long as a connection has the file open). A program in
// the rollback-journal mode that has the file open but neither reads nor writes holds no lock.
void refuseInUse(const std::string& output)
{
    constexpr off_t kLockBytes = 0x40000000;
    std::string why;
    for (const auto& [path, start, length] : {std::tuple{output, kLockBytes, off_t(512)},
                                              std::tuple{output + "-shm", off_t(128), off_t(1)}}) {
        switch (lockOn(path, start, length, why)) {
        case Lock::None:
            break;
        case Lock::Held:
            throw failure(output, "the database is in use (a program holds a lock on " + path +
                                      "); close the programs that use it first");
        case Lock::Unknown:
            throw failure(output, "cannot tell whether the database is in use (" + why + ")");
        }
    }
}

// --force is for an older database: a device, a FIFO, a socket or a folder under the name is
// never replaced (as root, renaming over /dev/null would succeed). Nor is a database a program
// has open (refuseInUse): that program would go on with the old file, and its next write would
// fail.
void refuseToReplace(const std::string& output)
{
    struct stat st = {};
    if (::lstat(output.c_str(), &st) != 0)
        return; // nothing there yet; rename() reports any other problem
    if (!S_ISREG(st.st_mode))
        throw failure(output, "not a regular file; --force replaces regular files only");
    refuseInUse(output);
}

// What a program that had the old file open left beside it (its log, shared index or journal,
// when it was killed, or read the file without the right to write it) belongs to the old file:
// the new one would take the log or the journal for its own.
void removeOldCompanions(const std::string& output)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string path = output + suffix;
        // A name too long for the file system names no file.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG)
            throw failure(output, "cannot remove " + path +
                                      " of the database it replaces: " + std::strerror(errno));
    }
}

} // namespace

DatabaseFileResult buildDatabaseFile(const DatabaseFileOptions& options)
{
    if (options.output.empty())
        throw std::runtime_error("no output file given");
    std::error_code error;
    if (!options.replace && fs::exists(options.output, error))
        throw failure(options.output, "the file exists (use --force to replace it)");
    refuseToReplace(options.output);
    if (options.advances < 0)
        throw std::runtime_error("the number of advances cannot be negative");

    files::TemporaryBeside temporary(options.output, {"-journal", "-wal", "-shm"});
    DatabaseFileResult result;
    {
        Connection connection;
        if (sqlite3_open_v2(temporary.path().c_str(), &connection.db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw failure(options.output, sqlite3_errmsg(connection.db));
        try {
            fill(connection.db, options, result);
        } catch (const std::exception& e) {
            throw failure(options.output, e.what());
        }
        if (sqlite3_close(connection.db) != SQLITE_OK)
            throw failure(options.output, sqlite3_errmsg(connection.db));
        connection.db = nullptr;
    }
    result.fileBytes = static_cast<long long>(fs::file_size(temporary.path()));
    std::error_code absent;
    if (options.replace || !fs::exists(fs::symlink_status(options.output, absent))) {
        // A program may have opened the old file while this one was built.
        refuseToReplace(options.output);
        removeOldCompanions(options.output);
    }
    try {
        temporary.commit(options.replace ? files::TemporaryBeside::Existing::Replace
                                         : files::TemporaryBeside::Existing::Keep);
    } catch (const files::TargetExists&) {
        throw failure(options.output, "the file exists (use --force to replace it)");
    }
    return result;
}

} // namespace keldo::embedded
