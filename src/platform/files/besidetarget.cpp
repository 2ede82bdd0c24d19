#include "besidetarget.h"

#include "interruptcleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace keldo::files {

namespace fs = std::filesystem;

WriteError::WriteError(std::string target, std::string reason)
    : std::runtime_error("cannot write " + target + ": " + reason), m_target(std::move(target)),
      m_reason(std::move(reason))
{
}

namespace {

std::string systemReason()
{
    return std::strerror(errno);
}

} // namespace

TemporaryBeside::TemporaryBeside(std::string target, std::vector<std::string> companionSuffixes)
    : m_target(std::move(target)), m_companions(std::move(companionSuffixes))
{
    const fs::path path(m_target);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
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
    if (!permissions) {
        ::unlink(m_path.c_str());
        throw WriteError(m_target, why);
    }
    m_watches.push_back(removeOnInterrupt(m_path));
    for (const std::string& suffix : m_companions)
        m_watches.push_back(removeOnInterrupt(m_path + suffix));
}

TemporaryBeside::~TemporaryBeside()
{
    if (!m_committed) {
        std::remove(m_path.c_str());
        for (const std::string& suffix : m_companions)
            std::remove((m_path + suffix).c_str());
    }
    for (int watch : m_watches)
        forgetOnInterrupt(watch);
}

void TemporaryBeside::commit(Existing existing)
{
    const int fd = ::open(m_path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string why = systemReason();
        if (fd >= 0)
            ::close(fd);
        throw WriteError(m_target, why);
    }
    ::close(fd);
    const int rc = existing == Existing::Replace ? ::rename(m_path.c_str(), m_target.c_str())
                                                 : ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD,
                                                               m_target.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EEXIST)
        throw TargetExists(m_target);
    if (rc != 0)
        throw WriteError(m_target, systemReason());
    m_committed = true;
}

} // namespace keldo::files
