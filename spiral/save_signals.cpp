#include "save_signals.h"

#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace spiral {

namespace {

// Every signal whose default action ends the process and that can be
// caught, but for the faults a program raises itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP, which leave nothing safe to do)
// and SIGPIPE and SIGXFSZ, which a save turns into write errors.
const int kCleaningSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT};

// A picture's and a dot list's temporary files, with room to spare.
constexpr int kSlots = 8;

struct Slot {
    volatile std::sig_atomic_t used;
    int folder;
    char leaf[NAME_MAX + 1];  // the system refuses any longer name
};
Slot slots[kSlots];

sigset_t cleaningSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleaningSignals)
        sigaddset(&set, sig);
    return set;
}

// Only async-signal-safe calls: unlinkat, signal, raise.
extern "C" void removeFilesAndDie(int sig)
{
    for (Slot& slot : slots)
        if (slot.used)
            ::unlinkat(slot.folder, slot.leaf, 0);
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // delivered, with its default action, once this returns
}

}  // namespace

void setUpSaveSignals()
{
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = removeFilesAndDie;
    action.sa_mask = cleaningSet();  // one handler at a time
    for (int sig : kCleaningSignals) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;  // ignored by whoever started us (nohup, a background job)
        ::sigaction(sig, &action, nullptr);
    }
}

SignalsHeld::SignalsHeld()
{
    const sigset_t set = cleaningSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
}

SignalsHeld::~SignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void RemovedOnSignal::set(int folder, const char* leaf)
{
    release();
    const std::size_t length = std::strlen(leaf);
    if (length > NAME_MAX)
        return;
    SignalsHeld held;  // in case the caller forgot
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].used)
            continue;
        slots[i].folder = folder;
        std::memcpy(slots[i].leaf, leaf, length + 1);
        slots[i].used = 1;  // signals are held: the handler sees path and flag together
        slot_ = i;
        return;
    }
}

void RemovedOnSignal::release()
{
    if (slot_ >= 0)
        slots[slot_].used = 0;
    slot_ = -1;
}

}  // namespace spiral
