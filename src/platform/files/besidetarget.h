#pragma once
// A file written under a temporary name beside its target and moved over the target only when
// complete, so that a reader never sees half a file and a failed run leaves the old one as it
// was. The temporary name is hidden (".<target name>.tmp-XXXXXX") in the target's folder, so
// the final rename stays on one file system. The file exists, empty, with the usual permissions
// (0666 less the umask), from construction; it is removed when this goes out of scope without
// commit(), and also when SIGINT or SIGTERM ends the program meanwhile (see interruptcleanup.h).

#include <stdexcept>
#include <string>
#include <vector>

namespace keldo::files {

// A file that could not be written: the target and the system's reason.
class WriteError : public std::runtime_error
{
public:
    WriteError(std::string target, std::string reason);
    const std::string& target() const { return m_target; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_target;
    std::string m_reason;
};

// commit() found a file under the target's name where none may be replaced.
class TargetExists : public WriteError
{
public:
    explicit TargetExists(std::string target) : WriteError(std::move(target), "the file exists") {}
};

class TemporaryBeside
{
public:
    // `companionSuffixes`: files the writer may leave beside the temporary file (an SQLite
    // journal: "-journal"), removed with it. Throws WriteError when the folder takes no file.
    explicit TemporaryBeside(std::string target, std::vector<std::string> companionSuffixes = {});
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    const std::string& path() const { return m_path; }
    const std::string& target() const { return m_target; }

    enum class Existing
    {
        Replace, // an existing target is replaced in one step
        Keep     // an existing target is an error ("the file exists"), left as it was
    };
    // Flushes the file to the disk and renames it to the target. Throws WriteError (TargetExists
    // for an existing target that must be kept).
    void commit(Existing existing = Existing::Replace);

private:
    std::string m_target;
    std::string m_path;
    std::vector<std::string> m_companions;
    std::vector<int> m_watches;
    bool m_committed = false;
};

} // namespace keldo::files
