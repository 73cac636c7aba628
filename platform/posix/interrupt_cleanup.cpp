// The signal handler uses only lock-free atomics, unlinkat, sigaction, sigprocmask and raise,
// all safe in a signal handler; the registry is a fixed array, so nothing is allocated.
#include "platform/posix/interrupt_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tilemark {

namespace {

enum SlotState : int {
    kFree,
    kFilling,   // taken by a writer that is copying the name in
    kArmed,     // an interrupt removes the file
    kCleaning,  // the handler is removing it
};

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = -1;
    char name[kTemporaryNameBytes] = {};
};

static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[kTemporaryFileSlots];
std::atomic<int> currentMode{static_cast<int>(InterruptMode::kRemoveAndReraise)};
std::atomic<int> recordedSignal{0};
std::atomic<int> inPlaceWriters{0};
std::atomic<int> deferredSignal{0};
std::atomic<int> creations{0};    // TemporaryFileCreation in progress
std::atomic<bool> ending{false};  // a handler is removing the files and ending the process

static_assert(sizeof(sigset_t) <= 128, "TemporaryFileCreation keeps a sigset_t");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void removeTemporaryFiles() {
    for (Slot& slot : slots) {
        int expected = kArmed;
        if (slot.state.compare_exchange_strong(expected, kCleaning)) {
            unlinkat(slot.folderFd, slot.name, 0);
        }
    }
}

void removeAndReraise(int signal) {
    // No creation starts from now on, and those under way finish before the files are
    // removed (they cannot be in this thread: it holds the signals off while it creates).
    ending.store(true);
    while (creations.load() > 0) {
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
    removeTemporaryFiles();
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

void onSignal(int signal) {
    const int savedErrno = errno;
    if (currentMode.load() == static_cast<int>(InterruptMode::kStopAndReport) &&
        (signal == SIGINT || signal == SIGTERM)) {
        int none = 0;
        // The first one asks the writers to stop; a second one means "now".
        if (recordedSignal.compare_exchange_strong(none, signal)) {
            errno = savedErrno;
            return;
        }
    }
    // Stored before the count is read: the last in-place writer then sees it (or the count
    // was already zero and it is raised here).
    deferredSignal.store(signal);
    if (inPlaceWriters.load() > 0) {
        errno = savedErrno;
        return;
    }
    removeAndReraise(signal);
    errno = savedErrno;  // reached only if the signal is blocked elsewhere
}

}  // namespace

void installInterruptHandlers(InterruptMode mode) {
    currentMode.store(static_cast<int>(mode));
    for (int signal : kSignals) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // The others wait while one is handled, so the files are removed once.
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

int interruptSignal() {
    return recordedSignal.load();
}

int registerTemporaryFile(int folderFd, const char* name) {
    const std::size_t length = std::strlen(name);
    if (length >= sizeof(Slot::name)) return -1;
    // More writers than slots wait: a file that no slot covers would outlive an interrupt.
    while (!ending.load()) {
        for (int i = 0; i < kTemporaryFileSlots; ++i) {
            int expected = kFree;
            if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
            slots[i].folderFd = folderFd;
            std::memcpy(slots[i].name, name, length + 1);
            slots[i].state.store(kArmed);
            return i;
        }
        sched_yield();
    }
    return -1;
}

TemporaryFileCreation::TemporaryFileCreation() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kSignals)
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(previousMask_));
    creations.fetch_add(1);
}

TemporaryFileCreation::~TemporaryFileCreation() {
    creations.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previousMask_), nullptr);
}

void forgetTemporaryFile(int slot) {
    if (slot < 0 || slot >= kTemporaryFileSlots) return;
    int expected = kArmed;
    while (!slots[slot].state.compare_exchange_weak(expected, kFree)) {
        // The handler is removing it and is about to end the process.
        if (expected != kArmed && expected != kCleaning) return;
        expected = kArmed;
        sched_yield();
    }
}

InPlaceWrite::InPlaceWrite() {
    inPlaceWriters.fetch_add(1);
}

InPlaceWrite::~InPlaceWrite() {
    if (inPlaceWriters.fetch_sub(1) == 1) {
        const int signal = deferredSignal.load();
        if (signal != 0) removeAndReraise(signal);
    }
}

}  // namespace tilemark
