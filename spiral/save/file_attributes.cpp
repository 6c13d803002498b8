#include "spiral/save/file_attributes.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "spiral/save/file_place.h"

namespace spiral {

namespace {

using Attributes = std::map<std::string, std::string>;

// The system refusing what the user may not do, as opposed to a failure.
bool refused(int error)
{
    return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP;
}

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
// system without them. False, with errno, when one cannot be read.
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

// The flags a user may set with chattr on a file of their own; the others
// (+a, +i need privilege; +e, +E and the like are the file system's own)
// are left as the file system makes them.
constexpr unsigned kUserFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                                FS_NOATIME_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_PROJINHERIT_FL | FS_NOCOMP_FL |
                                FS_DIRSYNC_FL | FS_TOPDIR_FL;

// The inode flags of `fd`, or 0 on a file system without them.
bool readFlags(int fd, unsigned& flags)
{
    int value = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &value) != 0) {
        flags = 0;
        return errno == ENOTTY || errno == ENOTSUP || errno == EINVAL;
    }
    flags = static_cast<unsigned>(value);
    return true;
}

// The new file's user flags made the original's.
Kept takeFlags(int file, int original)
{
    unsigned wanted = 0, present = 0;
    if (!readFlags(original, wanted) || !readFlags(file, present))
        return Kept::Failed;
    if ((wanted & kUserFlags) == (present & kUserFlags))
        return Kept::All;
    int value = static_cast<int>((present & ~kUserFlags) | (wanted & kUserFlags));
    if (::ioctl(file, FS_IOC_SETFLAGS, &value) != 0)
        return refused(errno) || errno == ENOTTY || errno == EINVAL ? Kept::NotAll : Kept::Failed;
    unsigned now = 0;
    if (!readFlags(file, now))
        return Kept::Failed;
    return (now & kUserFlags) == (wanted & kUserFlags) ? Kept::All : Kept::NotAll;
}

Kept failedOrRefused()
{
    return refused(errno) ? Kept::NotAll : Kept::Failed;
}

}  // namespace

Kept takeAttributes(int file, int original, const struct stat& originalStat)
{
    Attributes wanted, present;
    if (!readAttributes(original, wanted) || !readAttributes(file, present))
        return failedOrRefused();
    // The owner first: a change of owner clears set-id bits and file
    // capabilities, which the mode and the attributes then restore.
    if (::fchown(file, originalStat.st_uid, originalStat.st_gid) != 0)
        return failedOrRefused();
    for (const auto& [name, value] : present)
        if (!wanted.contains(name) && ::fremovexattr(file, name.c_str()) != 0)
            return failedOrRefused();
    for (const auto& [name, value] : wanted)
        if (::fsetxattr(file, name.c_str(), value.data(), value.size(), 0) != 0)
            return failedOrRefused();
    const mode_t mode = originalStat.st_mode & 07777;
    if (::fchmod(file, mode) != 0)  // agrees with the ACL just set: its mask is the group's bits
        return failedOrRefused();
    if (const Kept flags = takeFlags(file, original); flags != Kept::All)
        return flags;
    struct stat now {};
    Attributes after;
    if (::fstat(file, &now) != 0 || !readAttributes(file, after))
        return Kept::Failed;
    const bool same = now.st_uid == originalStat.st_uid && now.st_gid == originalStat.st_gid &&
                      (now.st_mode & 07777) == mode && after == wanted;
    return same ? Kept::All : Kept::NotAll;
}

bool isAppendOnlyFolder(int folder)
{
    struct statx st {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) == 0 && (st.stx_attributes_mask & STATX_ATTR_APPEND))
        return (st.stx_attributes & STATX_ATTR_APPEND) != 0;
    // A file system that does not say so there may still answer chattr's
    // question, on a descriptor that can be read.
    Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return readable && ::ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

}  // namespace spiral
