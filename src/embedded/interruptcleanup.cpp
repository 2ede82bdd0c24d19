/*
 * Keeps up to sixteen file paths that are unlinked when the process gets SIGINT or SIGTERM; the
 * signal is then raised again with its default action, so the process still ends as it would have.
 * removeOnInterrupt copies a path into a free fixed-size slot and returns that slot's number, or
 * -1; forgetOnInterrupt gives the slot back. The handlers are installed on the first claim. Paths
 * live in fixed arrays, so the handler reads them without allocating.
 */
#include "interruptcleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace keldo::embedded {

namespace {

constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathBytes = 4096;

struct Slot
{
    std::atomic<bool> used{false};
    char path[kPathBytes] = {};
};

std::array<Slot, kSlots> g_slots;
std::mutex g_claim;

extern "C" void removeAndReraise(int signal)
{
    for (Slot& slot : g_slots)
        if (slot.used.load())
            ::unlink(slot.path);
    // With the default action restored, the raised signal ends the process instead of coming back
    // to this handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installOnce()
{
    static const bool installed = [] {
        for (int signal : {SIGINT, SIGTERM}) {
            struct sigaction action = {};
            action.sa_handler = removeAndReraise;
            sigemptyset(&action.sa_mask);
            sigaddset(&action.sa_mask, SIGINT);
            sigaddset(&action.sa_mask, SIGTERM);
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

int removeOnInterrupt(const std::string& path)
{
    // A path of 4096 bytes or more leaves no room for its terminating NUL; -1 means the path was
    // not registered.
    if (path.size() >= kPathBytes)
        return -1;
    installOnce();
    const std::lock_guard lock(g_claim);
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        // The slot is marked used only after the copy, so a handler that runs between the two
        // steps never unlinks a half-written path.
        slot.used.store(true);
        return int(i);
    }
    return -1;
}

void forgetOnInterrupt(int slot)
{
    if (slot >= 0 && std::size_t(slot) < kSlots)
        g_slots[std::size_t(slot)].used.store(false);
}

} // namespace keldo::embedded
