// What a save needs of the process's signals.
//
// Both programs call setUpSaveSignals() once at start. After it:
// - SIGXFSZ and SIGPIPE are ignored, so a file-size limit or a reader that
//   goes away makes a write fail (EWriteError) instead of killing the
//   program with its temporary file left behind;
// - every other signal whose default action ends the process and that
//   can be caught (unless it was ignored at start, as under nohup) first
//   removes the temporary files of any save in progress, then ends the
//   program as it would have ended without us: the signals that end it
//   quietly (SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
//   SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT and every real-time signal,
//   SIGRTMIN to SIGRTMAX), and those that also dump core where the limits
//   allow (SIGQUIT, SIGXCPU, and SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE,
//   SIGTRAP and SIGSYS, whether sent by kill or raised by a fault). The
//   exit status names the signal. SIGKILL cannot be caught: it leaves them
//   behind, as ".volutra-XXXXXX" beside the file being saved.
//
// The handler may run on any thread. A temporary file is registered
// before it is made and released only after it is renamed or removed, so
// the handler, wherever it runs, never misses one that exists.
#pragma once

#include <vector>

namespace spiral {

void setUpSaveSignals();

// The signals that clean up, as listed above, for the tests.
std::vector<int> cleaningSignals();

// Registers a file for removal by the signal handler until released: its
// name in a folder held open, so that a folder of any depth will do. The
// name is copied into a buffer set aside at start, so the handler touches
// no heap. Registering fails quietly when every slot is taken or the name
// is longer than any name the system accepts.
class RemovedOnSignal {
public:
    RemovedOnSignal() = default;
    ~RemovedOnSignal() { release(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // Call before the file is made; `folder` stays open until release().
    void set(int folder, const char* leaf);
    // The handler no longer removes the file: call once it is renamed or
    // removed.
    void release();

private:
    int slot_ = -1;
};

}  // namespace spiral
