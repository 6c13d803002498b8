// Running part of a test in a child process, so that limits such as a
// small RLIMIT_FSIZE or a dropped user bind only the child; the test
// itself checks the files afterwards.
#pragma once

#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_child {

// The unprivileged user the tests switch to when they run as root
// (nobody), and a group it can be made a member of (users).
constexpr uid_t kOther = 65534;
constexpr gid_t kOtherGroup = 65534;
constexpr gid_t kSharedGroup = 100;

// Runs `body` in a child process and returns the text it gives back.
inline std::string inChild(const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string text = body();
        const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += " (the child ended abnormally, status " + std::to_string(status) + ")";
    return text;
}

// In a child: becomes `uid` with group `gid` and the supplementary `groups`,
// if the test runs as root. False when that fails.
inline bool becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {})
{
    if (::geteuid() != 0)
        return true;
    const bool switched = ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(gid) == 0 &&
                          ::setuid(uid) == 0;
    ::prctl(PR_SET_DUMPABLE, 1);  // so the sanitizers can still read /proc/self
    return switched;
}

// In a child: gives up root, if the test runs as root, for the unprivileged
// user. False when that fails.
inline bool dropRoot()
{
    return becomeUser(kOther, kOtherGroup);
}

}  // namespace testing_child
