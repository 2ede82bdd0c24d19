#pragma once
// A file written under a temporary name beside its target and moved over the target only when
// complete, so that a reader never sees half a file and a failed run leaves the old one as it
// was. The temporary name is hidden in the target's folder, so the final rename stays on one
// file system: ".<target name>.tmp-<process id>-XXXXXX", the target's name shortened (at a
// character boundary) when the whole would not fit in a file name, so that any target whose
// name fits can be written. The file exists, empty, with the usual permissions (0666 less the
// umask), from construction; it is removed when this goes out of scope without commit(), and
// also when an interrupt ends the program meanwhile (see interruptcleanup.h).
//
// Only a regular file is ever replaced: a FIFO, a device or a socket under the target's name is
// refused (WriteError) before anything is written, and again at commit(); a folder makes the
// final rename fail. A temporary that an earlier run to the same target left behind when it was
// killed outright (SIGKILL, a power cut) is removed by the next run: one of this user's whose
// process is gone and that no process holds (each temporary is locked while it is written).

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

// Throws WriteError when `target` names a FIFO, a device or a socket (a link is looked at, not
// followed: renaming over it replaces the link). Nothing there, a regular file, a link or a
// folder pass.
void refuseSpecialTarget(const std::string& target);

// Removes the temporaries of `target` (files, or folders as FileSetBeside makes them) that an
// earlier run left behind and no run is writing any more. Errors are ignored.
void removeStaleTemporaries(const std::string& target);

class TemporaryBeside
{
public:
    // `companionSuffixes` (up to 16 bytes each): files the writer may leave beside the temporary
    // file (an SQLite journal: "-journal"), removed with it. Throws WriteError when the folder
    // takes no file or the target is a special file.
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
    int m_lock = -1; // held open (and locked) while the file is written
    bool m_committed = false;
};

// Locks the temporary file or folder at `path` for as long as the returned descriptor stays open,
// so that removeStaleTemporaries leaves it alone (-1: not locked; it then counts on the process
// id in its name alone).
int holdTemporary(const std::string& path);

// The hidden temporary name of `target` with `XXXXXX` at its end for mkstemp or mkdtemp: in the
// target's folder, marked with this process's id. Used by TemporaryBeside and FileSetBeside.
std::string temporaryTemplate(const std::string& target);

} // namespace keldo::files
