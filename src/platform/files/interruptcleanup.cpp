/*
 * Keeps a fixed table of paths to delete when SIGINT, SIGTERM, SIGHUP or SIGQUIT arrives.
 * Registering claims a free slot under a mutex and installs the handlers on first use. The handler
 * walks the used slots, unlinking each file, or a folder's numbered files and then the folder, and
 * afterwards restores the default action and re-raises the signal. DeferInterrupts keeps a live
 * count: while it is above zero the handler only records the signal, and the destructor that
 * brings the count back to zero replays it.
 */
#include "files/interruptcleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace keldo::files {

namespace {

constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathBytes = 4096;

struct Slot
{
    // Set only after path, suffix and folder are filled in, and the handler skips a slot while it
    // is false, so the handler never reads a half-copied path.
    std::atomic<bool> used{false};
    char path[kPathBytes] = {};
    char suffix[32] = {}; // set for a folder of numbered files
    bool folder = false;
};

std::array<Slot, kSlots> g_slots;
std::mutex g_claim;
// Signals that end the program after the clean-up.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// DeferInterrupts: how many are alive, and the signal that came meanwhile (0: none).
std::atomic<int> g_deferred{0};
std::atomic<int> g_pending{0};

// Only async-signal-safe calls: the numbered names are built by hand.
void removeNumbered(const Slot& slot)
{
    char name[kPathBytes + 64];
    const std::size_t base = std::strlen(slot.path);
    // Example: path "/tmp/.x" and suffix ".png" with n = 12 leave digits "21" (lowest first),
    // which are copied back reversed to give "/tmp/.x/12.png"; the suffix copy includes its
    // terminating zero.
    for (unsigned n = 1;; ++n) {
        std::memcpy(name, slot.path, base);
        std::size_t at = base;
        name[at++] = '/';
        char digits[16];
        int count = 0;
        for (unsigned v = n; v != 0; v /= 10)
            digits[count++] = char('0' + v % 10);
        while (count > 0)
            name[at++] = digits[--count];
        const std::size_t suffix = std::strlen(slot.suffix);
        std::memcpy(name + at, slot.suffix, suffix + 1);
        if (::unlink(name) != 0)
            break;
    }
    ::rmdir(slot.path);
}

void removeAndReraise(int signal)
{
    for (Slot& slot : g_slots) {
        if (!slot.used.load())
            continue;
        if (slot.folder)
            removeNumbered(slot);
        else
            ::unlink(slot.path);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onInterrupt(int signal)
{
    if (g_deferred.load() > 0) {
        g_pending.store(signal);
        return;
    }
    removeAndReraise(signal);
}

void installOnce()
{
    static const bool installed = [] {
        for (int signal : kSignals) {
            struct sigaction action = {};
            action.sa_handler = onInterrupt;
            sigemptyset(&action.sa_mask);
            // While the handler runs, all four signals are blocked, so a second one cannot start
            // the clean-up again until the first returns.
            for (int other : kSignals)
                sigaddset(&action.sa_mask, other);
            struct sigaction previous = {};
            ::sigaction(signal, nullptr, &previous);
            // A signal the caller chose to ignore stays ignored (nohup, a shell's background job).
            if (previous.sa_handler != SIG_IGN)
                ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace

namespace {

int claim(const std::string& path, const std::string& suffix, bool folder)
{
    // A path or suffix too long for the slot's fixed buffers gets no slot, the same -1 as a full
    // table.
    if (path.size() >= kPathBytes || suffix.size() >= sizeof(Slot::suffix))
        return -1;
    installOnce();
    const std::lock_guard lock(g_claim);
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        std::memcpy(slot.suffix, suffix.c_str(), suffix.size() + 1);
        slot.folder = folder;
        slot.used.store(true);
        return int(i);
    }
    return -1;
}

} // namespace

int removeOnInterrupt(const std::string& path)
{
    return claim(path, {}, false);
}

int removeNumberedFolderOnInterrupt(const std::string& folder, const std::string& suffix)
{
    return claim(folder, suffix, true);
}

void forgetOnInterrupt(int slot)
{
    if (slot >= 0 && std::size_t(slot) < kSlots)
        g_slots[std::size_t(slot)].used.store(false);
}

DeferInterrupts::DeferInterrupts()
{
    installOnce();
    ++g_deferred;
}

DeferInterrupts::~DeferInterrupts()
{
    // Only the outermost DeferInterrupts replays the signal; exchange clears the noted signal, so
    // later deferrals start with none.
    if (--g_deferred == 0) {
        const int signal = g_pending.exchange(0);
        if (signal != 0)
            removeAndReraise(signal);
    }
}

} // namespace keldo::files
