#include "save_signals.h"

#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace spiral {

namespace {

const int kCleaningSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A picture's and a dot list's temporary files, and the file a dangling
// link's target became for each, with room to spare.
constexpr int kSlots = 8;

struct Slot {
    volatile std::sig_atomic_t used;
    char path[PATH_MAX];  // the system refuses any longer path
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

// Only async-signal-safe calls: unlink, signal, raise.
extern "C" void removeFilesAndDie(int sig)
{
    for (Slot& slot : slots)
        if (slot.used)
            ::unlink(slot.path);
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

void RemovedOnSignal::set(const char* path)
{
    release();
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return;
    SignalsHeld held;  // in case the caller forgot
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].used)
            continue;
        std::memcpy(slots[i].path, path, length + 1);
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
