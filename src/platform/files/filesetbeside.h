#pragma once
// A set of numbered files written beside their targets and put in place as one, as a report's
// pages are. Members are named <stem>NNN<suffix>, NNN the member's number with three digits at
// least ("out-" and ".png": out-001.png, ..., out-999.png, out-1000.png). The writer writes
// member n as staged(n) in a hidden folder beside the targets, named after `target` as
// TemporaryBeside names its file. commit(count) puts members 1 to count in place and removes
// every member of an earlier set, those beyond count included, all together or not at all: the
// earlier members are first moved aside into the hidden folder, the new ones moved in, and only
// then the earlier ones deleted; when a move fails, whatever was moved goes back and WriteError
// names the file. While commit() moves files an interrupt waits for it to end.
//
// The hidden folder and what is staged in it are removed when this goes out of scope, and when
// an interrupt ends the program while the members are written (see interruptcleanup.h). A
// folder that an earlier run to the same target left when it was killed outright is removed by
// the next one (see removeStaleTemporaries).

#include <string>
#include <vector>

namespace keldo::files {

class FileSetBeside
{
public:
    // Throws WriteError when the folder takes no hidden folder.
    FileSetBeside(std::string target, std::string stem, std::string suffix);
    ~FileSetBeside();
    FileSetBeside(const FileSetBeside&) = delete;
    FileSetBeside& operator=(const FileSetBeside&) = delete;

    const std::string& folder() const { return m_folder; }
    // Where the writer puts member n (folder()/n<suffix>).
    std::string staged(int n) const;
    // The name member n takes.
    std::string member(int n) const { return memberName(m_stem, m_suffix, n); }
    // Throws WriteError for a member that is missing from the folder, an earlier member that is
    // a FIFO, a device or a socket, or a move that fails (then nothing has changed).
    void commit(int count);

    static std::string memberName(const std::string& stem, const std::string& suffix, int n);
    // The names in the stem's folder that are members of a set (of any type: a folder or a FIFO
    // of such a name is listed too), in the order of their numbers.
    static std::vector<std::string> existingMembers(const std::string& stem,
                                                    const std::string& suffix);

private:
    std::string m_target;
    std::string m_stem;
    std::string m_suffix;
    std::string m_folder;
    int m_watch = -1;
    int m_lock = -1;
};

} // namespace keldo::files
