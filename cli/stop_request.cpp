#include "stop_request.h"

#include <signal.h>

#include <atomic>

namespace tilemark::cli {

namespace {

std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void askToStop(int signal) {
    requested.store(signal);
    // The next one takes the default action: a user who presses Ctrl-C twice means it.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = askToStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal that the caller ignores (nohup) stays ignored.
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

bool stopRequested() {
    return requested.load(std::memory_order_relaxed) != 0;
}

int stopSignal() {
    return requested.load();
}

}  // namespace tilemark::cli
