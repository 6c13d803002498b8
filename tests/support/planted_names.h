// Another user at work in a shared sticky folder (as /tmp is), for the
// tests that save there: a name planted before the save (a link, a file,
// a FIFO) or flipped, flat out, between nothing and a link while the save
// runs. The other user is a child process of its own, which needs the
// tests to run as root.
#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_process.h"

namespace planted_names {

namespace fs = std::filesystem;

// The other user: neither the saver nor anyone the tests otherwise use.
constexpr uid_t kPlanter = 65533;
constexpr gid_t kPlanterGroup = 65533;

// The kernel's protections for shared sticky folders, where they are on
// (Debian switches them on; a machine that does not needs root to do it).
inline bool kernelProtects(const char* setting)
{
    std::ifstream in(std::string("/proc/sys/fs/") + setting);
    int value = 0;
    return in >> value && value >= 1;
}

// Flips `name` between nothing and a link to `target`, as kPlanter, until
// it goes out of scope.
class LinkFlipper {
public:
    LinkFlipper(const fs::path& name, const fs::path& target)
    {
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        if (!testing_child::becomeUser(kPlanter, kPlanterGroup))
            ::_exit(1);
        for (;;) {
            (void)::symlink(target.c_str(), name.c_str());
            (void)::unlink(name.c_str());
        }
    }
    ~LinkFlipper()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    LinkFlipper(const LinkFlipper&) = delete;
    LinkFlipper& operator=(const LinkFlipper&) = delete;

private:
    pid_t pid_ = -1;
};

// A link, a file or a FIFO at `name`, owned by kPlanter as if made by it.
inline void plantLink(const fs::path& name, const fs::path& target)
{
    fs::create_symlink(target, name);
    ::lchown(name.c_str(), kPlanter, kPlanterGroup);
}

inline void plantFile(const fs::path& name, const std::string& content)
{
    std::ofstream(name, std::ios::binary) << content;
    ::chmod(name.c_str(), 0666);
    ::chown(name.c_str(), kPlanter, kPlanterGroup);
}

inline void plantFifo(const fs::path& name)
{
    ::mkfifo(name.c_str(), 0666);
    ::chmod(name.c_str(), 0666);
    ::chown(name.c_str(), kPlanter, kPlanterGroup);
}

}  // namespace planted_names
