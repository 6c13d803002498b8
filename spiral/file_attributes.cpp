#include "file_attributes.h"

#include <cerrno>
#include <map>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace spiral {

namespace {

using Attributes = std::map<std::string, std::string>;

// Reads into `bytes` what `read(buffer, size)` gives, growing the buffer
// while the value grows between the asking and the reading (ERANGE).
template <typename Read>
bool readGrowing(std::string& bytes, Read read)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Every extended attribute of `fd` the user may list; none on a file
// system without them. False when one cannot be read.
bool readAttributes(int fd, Attributes& attributes)
{
    std::string names;
    if (!readGrowing(names, [fd](char* b, std::size_t n) { return ::flistxattr(fd, b, n); }))
        return errno == ENOTSUP;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value;
        if (!readGrowing(value, [&](char* b, std::size_t n) { return ::fgetxattr(fd, name.c_str(), b, n); })) {
            if (errno == ENODATA)
                continue;  // removed since the listing
            return false;
        }
        attributes[name] = value;
    }
    return true;
}

bool sameAttributes(int file, const Attributes& wanted)
{
    Attributes now;
    return readAttributes(file, now) && now == wanted;
}

}  // namespace

bool takeAttributes(int file, int original, const struct stat& originalStat)
{
    Attributes wanted, present;
    if (!readAttributes(original, wanted) || !readAttributes(file, present))
        return false;
    // The owner first: a change of owner clears set-id bits and file
    // capabilities, which the mode and the attributes then restore.
    if (::fchown(file, originalStat.st_uid, originalStat.st_gid) != 0)
        return false;
    for (const auto& [name, value] : present)
        if (!wanted.contains(name) && ::fremovexattr(file, name.c_str()) != 0)
            return false;
    for (const auto& [name, value] : wanted)
        if (::fsetxattr(file, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    const mode_t mode = originalStat.st_mode & 07777;
    if (::fchmod(file, mode) != 0)  // agrees with the ACL just set: its mask is the group's bits
        return false;
    struct stat now {};
    return ::fstat(file, &now) == 0 && now.st_uid == originalStat.st_uid && now.st_gid == originalStat.st_gid &&
           (now.st_mode & 07777) == mode && sameAttributes(file, wanted);
}

}  // namespace spiral
