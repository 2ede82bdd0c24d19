#pragma once
// Files a program is writing under a temporary name, removed when SIGINT, SIGTERM, SIGHUP (a
// closed terminal or SSH session) or SIGQUIT ends the program, so that an interrupted run leaves
// nothing half-written behind. A program registers each temporary file while it writes it and
// forgets it once the file was renamed into place or removed. The signal handler only calls
// unlink(2) and rmdir(2) and re-raises the signal with its default action, so the exit status
// still tells how the program ended. A signal the program was started with ignored (nohup)
// stays ignored. Up to 16 files at a time; a further file is simply not watched (it is still
// removed on an ordinary failure).

#include <string>

namespace keldo::files {

// Returns a slot for forgetOnInterrupt (-1 when every slot is taken).
int removeOnInterrupt(const std::string& path);
// A folder of numbered files (`folder`/1`suffix`, 2`suffix`, ... as a page writer makes them):
// the files from 1 up to the first one missing are removed, then the folder.
int removeNumberedFolderOnInterrupt(const std::string& folder, const std::string& suffix);
void forgetOnInterrupt(int slot);

// While one exists, an interrupt waits: the handler notes the signal and returns, and the
// signal takes effect (clean-up, then the default action) when the last of these ends. For a
// short step that must not stop half-way, such as moving a set of files into place.
class DeferInterrupts
{
public:
    DeferInterrupts();
    ~DeferInterrupts();
    DeferInterrupts(const DeferInterrupts&) = delete;
    DeferInterrupts& operator=(const DeferInterrupts&) = delete;
};

} // namespace keldo::files
