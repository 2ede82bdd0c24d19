/*
 * Creates a hidden temporary beside a target, removes temporaries left by dead runs, and renames
 * the finished file into place. The temporary's name carries the writer's process id and an
 * mkstemp suffix, and the file stays under an exclusive flock while it lives.
 * removeStaleTemporaries parses those names back and removes only entries whose process is gone
 * and whose main file nobody locks.
 */
#include "files/besidetarget.h"

#include "files/interruptcleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace keldo::files {

namespace fs = std::filesystem;

WriteError::WriteError(std::string target, std::string reason)
    : std::runtime_error("cannot write " + target + ": " + reason), m_target(std::move(target)),
      m_reason(std::move(reason))
{
}

namespace {

constexpr std::string_view kMark = ".tmp-";
constexpr std::size_t kPidDigits = 10;     // the most a process id can take
constexpr std::size_t kRandomChars = 6;    // mkstemp's XXXXXX
constexpr std::size_t kCompanionRoom = 16; // the longest companion suffix
constexpr long kNameMaxFallback = 255;

std::string systemReason()
{
    return std::strerror(errno);
}

std::string folderOf(const std::string& target)
{
    const fs::path parent = fs::path(target).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The longest file name the target's folder takes.
std::size_t nameMax(const std::string& folder)
{
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when it cannot tell, and 255 is then assumed.
    return std::size_t(max > 0 ? max : kNameMaxFallback);
}

// ".<target name>.tmp-": the part of a temporary's name before the process id. The target's name
// is cut (never inside a UTF-8 character) so that the prefix, the longest process id, the random
// part and the longest companion suffix still make a name the folder takes.
std::string temporaryPrefix(const std::string& target)
{
    const std::string name = fs::path(target).filename().string();
    // The reserved room is 1 + 5 + 10 + 1 + 6 + 16 = 39 bytes. With a name limit of 255, the
    // target's name keeps at most 216 bytes.
    const std::size_t fixed = 1 + kMark.size() + kPidDigits + 1 + kRandomChars + kCompanionRoom;
    const std::size_t max = nameMax(folderOf(target));
    std::size_t cut = std::min(name.size(), max > fixed ? max - fixed : 0);
    if (cut < name.size())
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
    return "." + name.substr(0, cut) + std::string(kMark);
}

struct Temporary
{
    pid_t pid = 0;
    std::string main; // the name without a companion's suffix
    bool companion = false;
};

// Reads "<prefix><pid>-<6 random characters>[<companion suffix>]".
bool parseTemporary(std::string_view name, std::string_view prefix, Temporary& out)
{
    if (!name.starts_with(prefix))
        return false;
    std::size_t at = prefix.size();
    long long pid = 0;
    const std::size_t digitsFrom = at;
    while (at < name.size() && at - digitsFrom < kPidDigits && name[at] >= '0' && name[at] <= '9')
        pid = pid * 10 + (name[at++] - '0');
    // The name needs at most ten digits with a value from 1 to 0x7fffffff, then a dash. With
    // prefix ".a.tmp-", the name ".a.tmp-4242-aB3xYz-journal" gives pid 4242, main
    // ".a.tmp-4242-aB3xYz" and companion true.
    if (at == digitsFrom || pid <= 0 || pid > 0x7fffffff || at >= name.size() || name[at] != '-')
        return false;
    ++at;
    if (name.size() - at < kRandomChars)
        return false;
    for (std::size_t i = 0; i < kRandomChars; ++i) {
        const char c = name[at + i];
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    at += kRandomChars;
    out.pid = pid_t(pid);
    out.main = std::string(name.substr(0, at));
    out.companion = at < name.size();
    return true;
}

bool processGone(pid_t pid)
{
    // EPERM means the process exists under another user, so only ESRCH counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether a process holds the temporary's lock; a file that cannot be opened is held by none.
bool held(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A lock taken here is released by the close below. Only a refusal because another descriptor
    // holds the lock counts as busy.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

const char* specialKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return nullptr;
}

} // namespace

void refuseSpecialTarget(const std::string& target)
{
    struct stat st = {};
    if (::lstat(target.c_str(), &st) != 0)
        return;
    if (const char* kind = specialKind(st.st_mode))
        throw WriteError(target, std::string("not a regular file (") + kind +
                                     "); only a regular file is replaced");
}

int holdTemporary(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Both a file that cannot be opened and a file already locked elsewhere give -1 without a
    // lock.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string temporaryTemplate(const std::string& target)
{
    return (fs::path(folderOf(target)) / temporaryPrefix(target)).string() +
           std::to_string(::getpid()) + "-XXXXXX";
}

void removeStaleTemporaries(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    // Paths are gathered first and removed only after the folder is closed, so no removal changes
    // the folder while it is being read.
    while (const dirent* entry = ::readdir(dir)) {
        Temporary t;
        if (!parseTemporary(entry->d_name, prefix, t))
            continue;
        const std::string path = (fs::path(folder) / entry->d_name).string();
        struct stat st = {};
        // Entries of other users and symbolic links are never removed.
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid() || S_ISLNK(st.st_mode))
            continue;
        // A companion is kept while its main file's lock is held, since only the main file carries
        // the lock.
        if (!processGone(t.pid) || held((fs::path(folder) / t.main).string()))
            continue;
        stale.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : stale) {
        std::error_code ignored;
        // remove_all also takes away temporary folders, and failures are ignored.
        fs::remove_all(path, ignored);
    }
}

TemporaryBeside::TemporaryBeside(std::string target, std::vector<std::string> companionSuffixes)
    : m_target(std::move(target)), m_companions(std::move(companionSuffixes))
{
    for (const std::string& suffix : m_companions)
        if (suffix.size() > kCompanionRoom)
            throw std::invalid_argument("companion suffix longer than 16 bytes: " + suffix);
    refuseSpecialTarget(m_target);
    removeStaleTemporaries(m_target);
    std::string pattern = temporaryTemplate(m_target);
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw WriteError(m_target, systemReason());
    // mkstemp makes the file private to its owner; the finished file gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool permissions = ::fchmod(fd, 0666 & ~mask) == 0;
    const std::string why = permissions ? std::string() : systemReason();
    ::close(fd);
    m_path = pattern;
    // A file whose rights could not be set is removed here, because the destructor does not run
    // for a constructor that throws.
    if (!permissions) {
        ::unlink(m_path.c_str());
        throw WriteError(m_target, why);
    }
    m_lock = holdTemporary(m_path);
    m_watches.push_back(removeOnInterrupt(m_path));
    for (const std::string& suffix : m_companions)
        m_watches.push_back(removeOnInterrupt(m_path + suffix));
}

TemporaryBeside::~TemporaryBeside()
{
    // Without commit, the temporary and every companion name are removed.
    if (!m_committed) {
        std::remove(m_path.c_str());
        for (const std::string& suffix : m_companions)
            std::remove((m_path + suffix).c_str());
    }
    for (int watch : m_watches)
        forgetOnInterrupt(watch);
    // Closing this descriptor releases the temporary's lock.
    if (m_lock >= 0)
        ::close(m_lock);
}

void TemporaryBeside::commit(Existing existing)
{
    const int fd = ::open(m_path.c_str(), O_RDONLY);
    // fsync comes before the rename so the target's name never points at data that is not yet on
    // the disk.
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string why = systemReason();
        if (fd >= 0)
            ::close(fd);
        throw WriteError(m_target, why);
    }
    ::close(fd);
    // Something may have taken the target's name while the file was written.
    refuseSpecialTarget(m_target);
    const int rc = existing == Existing::Replace ? ::rename(m_path.c_str(), m_target.c_str())
                                                 : ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD,
                                                               m_target.c_str(), RENAME_NOREPLACE);
    // With Keep, RENAME_NOREPLACE makes the rename fail with EEXIST when the target exists. With
    // Replace, rename swaps the target in one step.
    if (rc != 0 && errno == EEXIST)
        throw TargetExists(m_target);
    if (rc != 0)
        throw WriteError(m_target, systemReason());
    // This is set only after a successful rename, so a failing commit leaves the temporary for the
    // destructor to remove.
    m_committed = true;
}

} // namespace keldo::files
