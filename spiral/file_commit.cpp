#include "file_commit.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "errors.h"

namespace spiral {

namespace {

// Not blocking, so that opening a pipe nobody reads fails at once instead
// of hanging, and writing to a pipe nobody empties can time out.
constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isLink(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Waits for room in a pipe; false after kStallSeconds without any.
bool waitForRoom(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do
        ready = ::poll(&p, 1, FileCommit::kStallSeconds * 1000);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Writes every byte; false when the system takes fewer than asked (a full
// disk, a file-size limit, a reader gone) or a pipe stalls.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitForRoom(fd))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// In a sticky folder (/tmp) only the owner of a file or of the folder may
// replace it: anyone else who may write it gets it written in place.
bool stickyFolderKeepsOthersFiles(const std::string& folder, const struct stat& file)
{
    struct stat st {};
    const uid_t me = ::geteuid();
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISVTX) && me != 0 && file.st_uid != me &&
           st.st_uid != me;
}

// Root may give the file to its old owner; others only to a group of
// theirs. Where the system refuses, the file stays the saver's.
void keepOwnerAndGroup(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

FileCommit::FileCommit(const std::string& fileName) : name_(fileName)
{
    try {
        open();
    } catch (...) {
        discard();
        throw;
    }
}

FileCommit::~FileCommit()
{
    if (!done_)
        discard();
}

void FileCommit::open()
{
    // No file has a NUL in its name; the system would take the name only up
    // to it and write to another file. A name ending in a slash is a folder.
    if (name_.empty() || name_.back() == '/' || name_.find('\0') != std::string::npos)
        throw EFCreateError(name_);

    // Opened as create-always opens it: the kernel decides whether a link
    // may be followed (fs.protected_symlinks) and whether we may write.
    int fd = ::open(name_.c_str(), kOpenFlags);
    if (fd < 0 && errno == ENOENT && isLink(name_)) {
        fd = createLinkTarget();
        if (fd < 0)
            throw EFCreateError(name_);  // never replace the link itself
    }
    if (fd >= 0) {
        openExisting(fd);
        return;
    }
    if (errno != ENOENT)
        throw EFCreateError(name_);  // no access, a folder, a pipe without reader
    finalPath_ = name_;
    if (!makeTemporaryFile(folderOf(name_)))
        throw EFCreateError(name_);
    ::fchmod(temp_, newFileMode());
}

// A dangling link: create-always makes the file it points to and keeps the
// link, so we do too, and remove that file again if the save fails.
int FileCommit::createLinkTarget()
{
    SignalsHeld held;
    const int fd = ::open(name_.c_str(), kOpenFlags | O_CREAT, 0666);
    if (fd < 0)
        return fd;
    if (char* real = ::realpath(name_.c_str(), nullptr)) {
        createdPath_ = real;
        std::free(real);
        createdOnSignal_.set(createdPath_.c_str());
    }
    return fd;
}

void FileCommit::openExisting(int fd)
{
    target_ = fd;
    exists_ = true;
    if (::fstat(fd, &targetStat_) != 0)
        throw EFCreateError(name_);
    // Devices and pipes have nothing to keep safe; a file with several
    // names would lose all but one of them to a renaming.
    if (!S_ISREG(targetStat_.st_mode) || targetStat_.st_nlink > 1) {
        inPlace_ = true;
        return;
    }
    finalPath_ = name_;
    if (isLink(name_)) {
        // The kernel let us follow the link; the renaming replaces the file
        // it leads to, and only if that is still the file we opened.
        char* real = ::realpath(name_.c_str(), nullptr);
        if (!real)
            throw EFCreateError(name_);
        finalPath_ = real;
        std::free(real);
        struct stat there {};
        if (::stat(finalPath_.c_str(), &there) != 0 || there.st_dev != targetStat_.st_dev ||
            there.st_ino != targetStat_.st_ino)
            throw EFCreateError(name_);
    }
    if (stickyFolderKeepsOthersFiles(folderOf(finalPath_), targetStat_)) {
        inPlace_ = true;
        return;
    }
    if (makeTemporaryFile(folderOf(finalPath_)))
        return;
    // The folder takes no new file but the picture takes writes: write it
    // in place, as create-always would.
    if (errno == EACCES || errno == EPERM) {
        inPlace_ = true;
        return;
    }
    throw EFCreateError(name_);
}

bool FileCommit::makeTemporaryFile(const std::string& folder)
{
    const std::string pattern = folder + "/.volutra-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int error = 0;
    {
        SignalsHeld held;  // no signal between the making and the registering
        temp_ = ::mkostemp(path.data(), O_CLOEXEC);
        error = errno;
        if (temp_ >= 0) {
            tempPath_ = path.data();
            tempOnSignal_.set(tempPath_.c_str());
        }
    }
    errno = error;  // for the caller, which tells a refusal from other failures
    return temp_ >= 0;
}

void FileCommit::write(const void* data, std::size_t size)
{
    if (done_ || !writeAll(inPlace_ ? target_ : temp_, static_cast<const char*>(data), size))
        throw EWriteError();
    written_ += size;
}

void FileCommit::commit()
{
    if (done_)
        throw EWriteError();
    if (inPlace_)
        commitInPlace();
    else
        commitByRenaming();
    done_ = true;
}

void FileCommit::commitInPlace()
{
    bool ok = true;
    if (S_ISREG(targetStat_.st_mode))  // written from the start: cut off the old tail
        ok = ::ftruncate(target_, static_cast<off_t>(written_)) == 0 && ::fsync(target_) == 0;
    ok = ::close(target_) == 0 && ok;
    target_ = -1;
    if (!ok)
        throw EWriteError();
    createdOnSignal_.release();
}

void FileCommit::commitByRenaming()
{
    if (exists_) {
        keepOwnerAndGroup(temp_, targetStat_);
        ::fchmod(temp_, targetStat_.st_mode & 07777);  // after fchown, which may clear set-id bits
    }
    const bool flushed = ::fsync(temp_) == 0;
    const bool closed = ::close(temp_) == 0;
    temp_ = -1;
    if (!flushed || !closed)
        throw EWriteError();
    {
        SignalsHeld held;  // renamed and unregistered together
        if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
            throw EFCreateError(name_);
        tempOnSignal_.release();
        createdOnSignal_.release();
        tempPath_.clear();
        createdPath_.clear();
    }
    // Makes the renaming itself durable; some file systems cannot.
    const int folder = ::open(folderOf(finalPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    if (target_ >= 0)
        ::close(target_);
    target_ = -1;
}

void FileCommit::discard()
{
    if (target_ >= 0)
        ::close(target_);
    if (temp_ >= 0)
        ::close(temp_);
    target_ = temp_ = -1;
    SignalsHeld held;
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    if (!createdPath_.empty())
        ::unlink(createdPath_.c_str());
    tempOnSignal_.release();
    createdOnSignal_.release();
    tempPath_.clear();
    createdPath_.clear();
    done_ = true;
}

}  // namespace spiral
