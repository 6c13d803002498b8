// Running one of the real programs in a child process, as a user would
// from the shell, with a limit, a signal at a chosen moment, or a pipe for
// standard output.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace program_run {

struct Options {
    std::string folder = ".";       // the child's current folder
    std::vector<std::string> deeper;  // then down these, one by one (too deep for one path)
    std::optional<mode_t> umask;
    std::string output;             // standard output to this file, if set
    int outputFd = -1;              // or to this descriptor (a pipe)
    std::string errorOutput;        // standard error to this file, if set
    std::optional<rlim_t> fileSizeLimit;
    std::optional<rlim_t> openFileLimit;  // as `ulimit -n`
    bool traced = false;            // stopped by ptrace at its first fsync
    std::vector<int> ignored;       // signals ignored from the start, as under nohup
    std::vector<std::string> environment;  // NAME=value, over the test's own
    std::optional<std::pair<uid_t, gid_t>> user;  // run as this user and group (the test runs as root)
    std::vector<int> closed;        // standard descriptors closed, as `>&-` closes them
};

struct Child {
    pid_t pid = -1;
};

// Starts `argv` (argv[0] is the program's path). Every signal gets its
// default action first, whatever the test runner set (the program must
// set what it needs itself), but for those `ignored`; no signal writes a
// core file.
inline Child start(const std::vector<std::string>& argv, const Options& o)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;  // the first of two equal names counts
    for (const std::string& e : o.environment)
        env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0)
        return {pid};
    for (int sig = 1; sig < NSIG; ++sig)
        ::signal(sig, SIG_DFL);  // refused for SIGKILL and SIGSTOP, as they always have it
    for (int sig : o.ignored)
        ::signal(sig, SIG_IGN);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(o.folder.c_str()) != 0)
        ::_exit(126);
    for (const std::string& part : o.deeper)
        if (::chdir(part.c_str()) != 0)
            ::_exit(126);
    if (o.umask)
        ::umask(*o.umask);
    // Each redirection leaves no descriptor of its own open.
    const auto redirect = [](const std::string& path, int to) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, to);
    };
    if (!o.output.empty())
        redirect(o.output, STDOUT_FILENO);
    if (o.outputFd >= 0)
        ::dup2(o.outputFd, STDOUT_FILENO);
    if (!o.errorOutput.empty())
        redirect(o.errorOutput, STDERR_FILENO);
    ::close_range(3, ~0U, 0);  // a shell hands on the standard three alone
    for (int fd : o.closed)
        ::close(fd);
    if (o.fileSizeLimit) {
        const rlimit limit{*o.fileSizeLimit, *o.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (o.openFileLimit) {
        const rlimit limit{*o.openFileLimit, *o.openFileLimit};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (o.user && (::setgroups(0, nullptr) != 0 || ::setgid(o.user->second) != 0 || ::setuid(o.user->first) != 0))
        ::_exit(124);
    if (o.traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        ::_exit(125);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
}

// The child's wait status once it ends.
inline int wait(const Child& c)
{
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// For a traced child: lets it run up to the entry of its `count`th fsync
// system call (a save flushes each temporary file, then the folder after
// each renaming), and holds it there. False if it ended first or cannot
// be traced. PTRACE_GET_SYSCALL_INFO tells an entry from an exit on every
// processor.
inline bool stopAtFsync(const Child& c, int count)
{
    int status = 0;
    if (::waitpid(c.pid, &status, 0) < 0 || !WIFSTOPPED(status))
        return false;  // not traced: PTRACE_TRACEME refused
    ::ptrace(PTRACE_SETOPTIONS, c.pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pending = 0;  // a signal to hand on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, c.pid, nullptr, pending) != 0)
            return false;
        pending = 0;
        if (::waitpid(c.pid, &status, 0) < 0 || !WIFSTOPPED(status))
            return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pending = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info {};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, c.pid, sizeof info, &info) <= 0)
            return false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_fsync && --count == 0)
            return true;
    }
}

inline bool stopAtFirstFsync(const Child& c)
{
    return stopAtFsync(c, 1);
}

// Sends `sig` to a child held by stopAtFirstFsync and lets it go on
// untraced: its fsync completes and the signal arrives right after.
inline void signalAndRelease(const Child& c, int sig)
{
    ::kill(c.pid, sig);
    ::ptrace(PTRACE_DETACH, c.pid, nullptr, 0);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// How a wait status reads in a message.
inline std::string describe(int status)
{
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace program_run
