#include "databasefile.h"

#include "demodata.h"
#include "interruptcleanup.h"
#include "schema.h"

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

// The temporary file beside the target; removed unless it was renamed into place.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string& output)
    {
        fs::path target(output);
        fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        std::string pattern =
            (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
        int fd = mkstemp(pattern.data());
        if (fd < 0)
            throw failure(output, std::strerror(errno));
        // mkstemp makes the file private; the database gets the usual permissions instead.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        m_path = pattern;
        m_watch = removeOnInterrupt(m_path);
        m_watchJournal = removeOnInterrupt(m_path + "-journal");
    }
    ~TemporaryFile()
    {
        if (!m_path.empty()) {
            std::remove(m_path.c_str());
            std::remove((m_path + "-journal").c_str());
        }
        forgetOnInterrupt(m_watch);
        forgetOnInterrupt(m_watchJournal);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    std::string m_path;
    int m_watch = -1;
    int m_watchJournal = -1;
};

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
}

void syncFile(const std::string& path, const std::string& output)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        std::string why = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw failure(output, why);
    }
    ::close(fd);
}

void moveIntoPlace(const std::string& from, const std::string& output, bool replace)
{
    int rc = replace
                 ? ::rename(from.c_str(), output.c_str())
                 : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE);
    if (rc == 0)
        return;
    if (errno == EEXIST)
        throw failure(output, "the file exists (use --force to replace it)");
    throw failure(output, std::strerror(errno));
}

// --force is for an older database: a device, a FIFO, a socket or a folder under the name is
// never replaced (as root, renaming over /dev/null would succeed).
void refuseToReplaceSpecialFile(const std::string& output)
{
    struct stat st = {};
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
    refuseToReplaceSpecialFile(options.output);
    if (options.advances < 0)
        throw std::runtime_error("the number of advances cannot be negative");

    TemporaryFile temporary(options.output);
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
    syncFile(temporary.path(), options.output);
    result.fileBytes = static_cast<long long>(fs::file_size(temporary.path()));
    moveIntoPlace(temporary.path(), options.output, options.replace);
    temporary.release();
    return result;
}

} // namespace keldo::embedded
