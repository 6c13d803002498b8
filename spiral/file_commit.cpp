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

// Writes every byte; raises EWriteError, with the system's reason where it
// gives one, when it takes fewer than asked (a full disk, a file-size
// limit, a reader gone) or a pipe stalls.
void writeAll(int fd, const char* data, std::size_t size)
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
                throw EWriteError();  // stalled: no reason the system could give
        } else {
            throw EWriteError(n < 0 ? errno : EIO);
        }
    }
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
    if (name_.empty())
        throw EFCreateError(name_, ENOENT);
    if (name_.back() == '/')
        throw EFCreateError(name_, EISDIR);
    if (name_.find('\0') != std::string::npos)
        throw EFCreateError(name_, EINVAL);

    // Opened as create-always opens it: the kernel decides whether a link
    // may be followed (fs.protected_symlinks) and whether we may write.
    int fd = ::open(name_.c_str(), kOpenFlags);
    if (fd < 0 && errno == ENOENT && isLink(name_)) {
        fd = createLinkTarget();
        if (fd < 0)
            throw EFCreateError(name_, errno);  // never replace the link itself
    }
    if (fd >= 0) {
        openExisting(fd);
        return;
    }
    if (errno != ENOENT)
        throw EFCreateError(name_, errno);  // no access, a folder, a pipe without reader
    finalPath_ = name_;
    if (!makeTemporaryFile(folderOf(name_)))
        throw EFCreateError(name_, errno);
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
        throw EFCreateError(name_, errno);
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
            throw EFCreateError(name_, errno);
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
    throw EFCreateError(name_, errno);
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
    if (done_ || finished_)
        throw EWriteError();
    writeAll(inPlace_ ? target_ : temp_, static_cast<const char*>(data), size);
    written_ += size;
}

void FileCommit::finish()
{
    if (done_)
        throw EWriteError();
    if (finished_)
        return;
    if (inPlace_)
        finishInPlace();
    else
        finishTemporaryFile();
    finished_ = true;
}

void FileCommit::commit()
{
    finish();
    if (inPlace_)
        commitInPlace();
    else
        commitByRenaming();
    done_ = true;
}

// Written from the start: the old tail is cut off.
void FileCommit::finishInPlace()
{
    if (!S_ISREG(targetStat_.st_mode))
        return;
    if (::ftruncate(target_, static_cast<off_t>(written_)) != 0 || ::fsync(target_) != 0)
        throw EWriteError(errno);
}

void FileCommit::finishTemporaryFile()
{
    if (exists_) {
        keepOwnerAndGroup(temp_, targetStat_);
        ::fchmod(temp_, targetStat_.st_mode & 07777);  // after fchown, which may clear set-id bits
    }
    const int flushed = ::fsync(temp_) == 0 ? 0 : errno;
    const int closed = ::close(temp_) == 0 ? 0 : errno;
    temp_ = -1;
    if (flushed != 0 || closed != 0)
        throw EWriteError(flushed != 0 ? flushed : closed);
}

void FileCommit::commitInPlace()
{
    const bool closed = ::close(target_) == 0;
    target_ = -1;
    if (!closed)
        throw EWriteError(errno);
    createdOnSignal_.release();
}

void FileCommit::commitByRenaming()
{
    {
        SignalsHeld held;  // renamed and unregistered together
        if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
            throw EFCreateError(name_, errno);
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
