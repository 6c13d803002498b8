// What the save tests arrange and inspect: files and folders with owners
// and modes, their extended attributes and ACLs, bind mounts, and the
// temporary files a save must not leave behind.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <spawn.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "tests/support/program_run.h"

namespace save_files {

namespace fs = std::filesystem;

using program_run::readFile;

// A file holding `content`, with the mode, owner and group given (owner
// and group only where the tests run as root).
inline void make(const fs::path& path, const std::string& content, mode_t mode, uid_t uid = 0, gid_t gid = 0)
{
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
    if (::geteuid() == 0)
        ::lchown(path.c_str(), uid, gid);
}

inline void folder(const fs::path& path, mode_t mode, uid_t uid = 0, gid_t gid = 0)
{
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    if (::geteuid() == 0)
        ::chown(path.c_str(), uid, gid);
}

// Every extended attribute of a file, ACLs included, by name.
inline std::map<std::string, std::string> attributes(const fs::path& path)
{
    std::map<std::string, std::string> all;
    char names[65536];
    const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size;) {
        const std::string name = names + at;
        at += static_cast<ssize_t>(name.size()) + 1;
        char value[65536];
        const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        all[name] = n < 0 ? "(unreadable)" : std::string(value, static_cast<std::size_t>(n));
    }
    return all;
}

// Runs a tool as an administrator would, its errors unshown; false where
// it is missing or fails.
inline bool runQuietly(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// setfacl (`options` one word each, then the path); false where it is
// missing or the file system takes no ACLs.
inline bool setfacl(const std::vector<std::string>& options, const fs::path& path)
{
    std::vector<std::string> words{"setfacl"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(path.string());
    return runQuietly(words);
}

// chattr (one word of flags, then the path); false where it is missing or
// the file system takes no such flag.
inline bool chattr(const std::string& flags, const fs::path& path)
{
    return runQuietly({"chattr", flags, path.string()});
}

// The inode flags that chattr sets and lsattr shows, 0 where the file
// system has none.
inline unsigned inodeFlags(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = 0;
    if (fd >= 0)
        ::close(fd);
    return static_cast<unsigned>(flags);
}

// Mounts `source` over `target` (both files), as containers mount single
// files; false where the system refuses (not root, no such capability).
inline bool bindMount(const fs::path& source, const fs::path& target)
{
    return ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Every temporary file left anywhere under `dir`.
inline std::vector<std::string> strayFiles(const fs::path& dir)
{
    std::vector<std::string> stray;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().starts_with(".volutra-"))
            stray.push_back(e.path().string());
    return stray;
}

// A path of exactly `length` bytes under `base` ending in `/leaf`, its
// folders made: long folders and a short name, so that nothing longer
// fits beside the name.
inline fs::path longName(const fs::path& base, std::size_t length, const std::string& leaf)
{
    fs::path folder = base;
    for (;;) {
        const std::size_t rest = length - folder.string().size() - 1 - leaf.size();  // for "/part"
        if (rest <= 201) {
            folder /= std::string(rest - 1, 'd');
            break;
        }
        folder /= std::string(200, 'd');
    }
    fs::create_directories(folder);
    return folder / leaf;
}

// A folder `depth` bytes deep or more under `base`, made one part at a
// time (relative to the last, as no path that long can be given): its
// parts below `base`, each of 255 bytes at most.
inline std::vector<std::string> deepFolder(const fs::path& base, std::size_t depth)
{
    std::vector<std::string> parts;
    std::size_t length = base.string().size();
    const int start = ::open(".", O_PATH | O_DIRECTORY);
    if (::chdir(base.c_str()) != 0)
        return {};
    while (length < depth) {
        const std::string part(std::min<std::size_t>(200, depth - length + 1), 'd');
        if (::mkdir(part.c_str(), 0755) != 0 || ::chdir(part.c_str()) != 0)
            break;
        parts.push_back(part);
        length += part.size() + 1;
    }
    ::fchdir(start);
    ::close(start);
    return parts;
}

// Changes the current folder to `base` and then down `parts` one by one.
inline bool enter(const fs::path& base, const std::vector<std::string>& parts)
{
    if (::chdir(base.c_str()) != 0)
        return false;
    for (const std::string& part : parts)
        if (::chdir(part.c_str()) != 0)
            return false;
    return true;
}

// Removes what deepFolder made and everything in it, part by part from
// the bottom (std::filesystem forms whole paths, too long here).
inline void removeDeep(const fs::path& base, const std::vector<std::string>& parts)
{
    const int start = ::open(".", O_PATH | O_DIRECTORY);
    if (enter(base, parts)) {
        for (std::size_t i = parts.size(); i-- > 0;) {
            for (const auto& e : fs::directory_iterator("."))
                fs::remove_all(e.path().filename());
            if (::chdir("..") != 0)
                break;
            ::rmdir(parts[i].c_str());
        }
    }
    ::fchdir(start);
    ::close(start);
}

}  // namespace save_files
