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

// --force is for an older database: a device, a FIFO, a socket or a folder under the name is
// never replaced (as root, renaming over /dev/null would succeed). Nor is a database a program
// has open: that program keeps its write-ahead log beside the file, under the file's name, and
// the new file would take that log for its own.
void refuseToReplace(const std::string& output)
{
    struct stat st = {};
    if (::lstat((output + "-wal").c_str(), &st) == 0)
        throw failure(output, "the database is in use (" + output +
                                  "-wal exists); close the programs that use it first");
    if (::lstat(output.c_str(), &st) != 0)
        return; // nothing there yet; rename() reports any other problem
    if (!S_ISREG(st.st_mode))
        throw failure(output, "not a regular file; --force replaces regular files only");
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
    try {
        temporary.commit(options.replace ? files::TemporaryBeside::Existing::Replace
                                         : files::TemporaryBeside::Existing::Keep);
    } catch (const files::TargetExists&) {
        throw failure(options.output, "the file exists (use --force to replace it)");
    }
    return result;
}

} // namespace keldo::embedded
