#include "files/filesetbeside.h"

#include "files/besidetarget.h"
#include "files/interruptcleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

namespace keldo::files {

namespace fs = std::filesystem;

namespace {

std::string errnoReason()
{
    return std::strerror(errno);
}

// The stem's folder as a prefix of names ("" for the working folder, else ending in '/').
std::string folderPrefix(const std::string& stem)
{
    const std::size_t slash = stem.rfind('/');
    return slash == std::string::npos ? std::string() : stem.substr(0, slash + 1);
}

// The number of a member's name, 0 when the name is no member's: the stem's name, three digits
// at least without a leading zero beyond those three, the suffix.
long memberNumber(std::string_view name, std::string_view stemName, std::string_view suffix)
{
    if (name.size() < stemName.size() + 3 + suffix.size() || !name.starts_with(stemName) ||
        !name.ends_with(suffix))
        return 0;
    const std::string_view digits =
        name.substr(stemName.size(), name.size() - stemName.size() - suffix.size());
    if (digits.size() > 9 || (digits.size() > 3 && digits[0] == '0'))
        return 0;
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Moves undone in reverse order when a later step fails; errors there are not reported (the
// step's own error is the one to tell).
class Moves
{
public:
    bool move(const std::string& from, const std::string& to)
    {
        if (::rename(from.c_str(), to.c_str()) != 0)
            return false;
        m_done.emplace_back(from, to);
        return true;
    }
    void undo()
    {
        for (auto it = m_done.rbegin(); it != m_done.rend(); ++it)
            ::rename(it->second.c_str(), it->first.c_str());
        m_done.clear();
    }
    const std::vector<std::pair<std::string, std::string>>& done() const { return m_done; }

private:
    std::vector<std::pair<std::string, std::string>> m_done;
};

} // namespace

FileSetBeside::FileSetBeside(std::string target, std::string stem, std::string suffix)
    : m_target(std::move(target)), m_stem(std::move(stem)), m_suffix(std::move(suffix))
{
    removeStaleTemporaries(m_target);
    std::string pattern = temporaryTemplate(m_target);
    if (!::mkdtemp(pattern.data()))
        throw WriteError(m_target, errnoReason());
    m_folder = pattern;
    m_lock = holdTemporary(m_folder);
    m_watch = removeNumberedFolderOnInterrupt(m_folder, m_suffix);
}

FileSetBeside::~FileSetBeside()
{
    forgetOnInterrupt(m_watch);
    // Only what this wrote: files staged in the folder. A folder of earlier members that could
    // not be moved back stays, for the user to recover them.
    if (DIR* dir = ::opendir(m_folder.c_str())) {
        std::vector<std::string> staged;
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_type != DT_DIR)
                staged.push_back(m_folder + "/" + entry->d_name);
        ::closedir(dir);
        for (const std::string& path : staged)
            ::unlink(path.c_str());
    }
    ::rmdir((m_folder + "/replaced").c_str());
    ::rmdir(m_folder.c_str());
    if (m_lock >= 0)
        ::close(m_lock);
}

std::string FileSetBeside::staged(int n) const
{
    return m_folder + "/" + std::to_string(n) + m_suffix;
}

std::string FileSetBeside::memberName(const std::string& stem, const std::string& suffix, int n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return stem + digits + suffix;
}

std::vector<std::string> FileSetBeside::existingMembers(const std::string& stem,
                                                        const std::string& suffix)
{
    const std::string prefix = folderPrefix(stem);
    const std::string stemName = stem.substr(prefix.size());
    std::vector<std::pair<long, std::string>> found;
    if (DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (const long n = memberNumber(entry->d_name, stemName, suffix))
                found.emplace_back(n, prefix + entry->d_name);
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [n, name] : found)
        names.push_back(std::move(name));
    return names;
}

void FileSetBeside::commit(int count)
{
    struct stat st = {};
    for (int n = 1; n <= count; ++n)
        if (::lstat(staged(n).c_str(), &st) != 0)
            throw WriteError(member(n), errnoReason());
    // Earlier members are regular files or links; a folder of such a name is no member and is
    // left where it is (moving a new member over it fails, and everything goes back).
    std::vector<std::string> earlier;
    for (const std::string& name : existingMembers(m_stem, m_suffix)) {
        refuseSpecialTarget(name);
        if (::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            earlier.push_back(name);
    }
    // The pages reach the disk before their names replace the earlier ones.
    if (const int fd = ::open(m_folder.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool synced = ::syncfs(fd) == 0;
        const std::string why = synced ? std::string() : errnoReason();
        ::close(fd);
        if (!synced)
            throw WriteError(m_target, why);
    }
    const DeferInterrupts wait;
    const std::string aside = m_folder + "/replaced";
    if (!earlier.empty() && ::mkdir(aside.c_str(), 0700) != 0)
        throw WriteError(m_target, errnoReason());
    Moves moves;
    // Whatever happens, the folder holds only staged files again before an interrupt that
    // waited takes effect and removes them.
    const auto failed = [&moves, &aside](const std::string& name) {
        const std::string why = errnoReason();
        moves.undo();
        ::rmdir(aside.c_str());
        return WriteError(name, why);
    };
    for (const std::string& name : earlier)
        if (!moves.move(name, aside + "/" + fs::path(name).filename().string()))
            throw failed(name);
    for (int n = 1; n <= count; ++n)
        if (!moves.move(staged(n), member(n)))
            throw failed(member(n));
    for (std::size_t i = 0; i < earlier.size(); ++i)
        ::unlink(moves.done()[i].second.c_str());
    ::rmdir(aside.c_str());
}

} // namespace keldo::files
