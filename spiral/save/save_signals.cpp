#include "spiral/save/save_signals.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <csignal>
#include <iterator>
#include <unistd.h>

namespace spiral {

namespace {

// Every signal whose default action ends the process, but for SIGKILL and
// SIGSTOP, which cannot be caught, and SIGPIPE and SIGXFSZ, which a save
// turns into write errors. The real-time ones are added at run time.
const int kFixedSignals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL,
    SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGABRT, SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,  SIGTRAP, SIGSYS,
};

// A picture's and a dot list's temporary files, with room to spare.
constexpr int kSlots = 8;

struct Slot {
    std::atomic<int> used;  // lock-free, so the handler may read it
    int folder;
    char leaf[NAME_MAX + 1];  // the system refuses any longer name
};
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

// What each signal did before we took it, to end the process the same way.
struct sigaction before[NSIG];


// Only async-signal-safe calls: unlinkat, sigaction, raise.
extern "C" void removeFilesAndDie(int sig)
{
    for (Slot& slot : slots)
        if (slot.used.load(std::memory_order_acquire))
            ::unlinkat(slot.folder, slot.leaf, 0);
    ::sigaction(sig, &before[sig], nullptr);
    // Held until this returns, then delivered as before: a fault raised by
    // an instruction comes back when the instruction runs again.
    ::raise(sig);
}

}  // namespace

std::vector<int> cleaningSignals()
{
    std::vector<int> all(std::begin(kFixedSignals), std::end(kFixedSignals));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        all.push_back(sig);
    return all;
}

void setUpSaveSignals()
{
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = removeFilesAndDie;
    const std::vector<int> signals = cleaningSignals();
    sigemptyset(&action.sa_mask);
    for (int sig : signals)
        sigaddset(&action.sa_mask, sig);  // one handler at a time
    for (int sig : signals) {
        if (::sigaction(sig, nullptr, &before[sig]) != 0 || before[sig].sa_handler == SIG_IGN)
            continue;  // ignored by whoever started us (nohup, a background job)
        ::sigaction(sig, &action, nullptr);
    }
}

void RemovedOnSignal::set(int folder, const char* leaf)
{
    release();
    const std::size_t length = std::strlen(leaf);
    if (length > NAME_MAX)
        return;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].used.load(std::memory_order_relaxed))
            continue;
        slots[i].folder = folder;
        std::memcpy(slots[i].leaf, leaf, length + 1);
        slots[i].used.store(1, std::memory_order_release);  // name and folder first
        slot_ = i;
        return;
    }
}

void RemovedOnSignal::release()
{
    if (slot_ >= 0)
        slots[slot_].used.store(0, std::memory_order_release);
    slot_ = -1;
}

}  // namespace spiral
