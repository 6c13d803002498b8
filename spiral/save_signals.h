// What a save needs of the process's signals.
//
// Both programs call setUpSaveSignals() once at start. After it:
// - SIGXFSZ and SIGPIPE are ignored, so a file-size limit or a reader that
//   goes away makes a write fail (EWriteError) instead of killing the
//   program with its temporary file left behind;
// - every other signal that ends a process and can be caught: SIGINT,
//   SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
//   SIGXCPU (a CPU-time limit), SIGPOLL, SIGPWR and SIGSTKFLT (unless it was
//   ignored at start, as under nohup) first removes the temporary files of
//   any save in progress, then ends the program as the signal's default
//   action would, with its usual exit status (and a core dump for SIGQUIT
//   and SIGXCPU where the limits allow one). SIGKILL cannot be caught: it
//   leaves them behind.
#pragma once

#include <csignal>
#include <cstddef>

namespace spiral {

void setUpSaveSignals();

// Holds those signals back on this thread for its lifetime, so
// that a file changes hands (created, renamed) and its registration below
// follows, with no signal in between. A held signal arrives on release.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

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

    // Call with the signals held (SignalsHeld) from before the file exists;
    // `folder` stays open until release().
    void set(int folder, const char* leaf);
    // The handler no longer removes the file (renamed or removed: call with
    // the signals held around both).
    void release();

private:
    int slot_ = -1;
};

}  // namespace spiral
