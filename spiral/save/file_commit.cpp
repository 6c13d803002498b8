#include "spiral/save/file_commit.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include "spiral/numbers/errors.h"
#include "spiral/save/file_attributes.h"

namespace spiral {

namespace {

// Not blocking, so that opening a pipe nobody reads fails at once instead
// of hanging, and writing to a pipe nobody empties can time out.
constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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
bool stickyFolderKeepsOthersFiles(int folder, const struct stat& file)
{
    struct stat st {};
    const uid_t me = ::geteuid();
    return ::fstat(folder, &st) == 0 && (st.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && st.st_uid != me;
}

// Whether `file` is mounted over its name in `folder` (a bind-mounted
// file), where renaming gives EBUSY.
bool mountedOver(int file, int folder)
{
    struct statx f {}, d {};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &f) != 0 ||
        ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &d) != 0)
        return false;
    if (f.stx_mask & d.stx_mask & STATX_MNT_ID)
        return f.stx_mnt_id != d.stx_mnt_id;
    return f.stx_dev_major != d.stx_dev_major || f.stx_dev_minor != d.stx_dev_minor;
}

// Six letters or digits for a temporary file's name, as mkstemp makes.
std::string randomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ ::getpid();
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(mix >>= 8);
    }
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

// Makes a renaming durable; some file systems cannot.
void syncFolder(int folder)
{
    Descriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable)
        ::fsync(readable.get());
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
    if (const int error = findPlace(name_, place_); error != 0)
        throw EFCreateError(name_, error);
    if (place_.file)
        openExisting();
    else
        openNew();
}

// Opened as create-always opens it, with O_CREAT, so that the kernel
// decides whether we may write it (fs.protected_regular, protected_fifos),
// and without following a link that may have appeared since.
void FileCommit::openExisting()
{
    if (S_ISDIR(place_.fileStat.st_mode))
        throw EFCreateError(name_, EISDIR);
    target_.reset(::openat(place_.folder.get(), place_.leaf.c_str(), kOpenFlags | O_CREAT | O_NOFOLLOW, 0));
    if (!target_)
        throw EFCreateError(name_, errno);  // no access, a pipe without reader, a link planted meanwhile
    const struct stat found = place_.fileStat;
    place_.file.reset();
    if (::fstat(target_.get(), &targetStat_) != 0)
        throw EFCreateError(name_, errno);
    if (targetStat_.st_dev != found.st_dev || targetStat_.st_ino != found.st_ino) {
        // The name changed hands between the finding and the opening; the
        // open may even have made the file (empty, with no permissions).
        // Nothing can be decided safely on it.
        removeIfMadeByTheOpen();
        throw EFCreateError(name_, EAGAIN);
    }
    inPlace_ = !replaceableByRenaming();
}

// A file the open above made, in the moment the name was free: empty, ours
// and with no permissions, as O_CREAT with mode 0 makes it.
void FileCommit::removeIfMadeByTheOpen()
{
    const struct stat& st = targetStat_;
    struct stat there {};
    if (S_ISREG(st.st_mode) && st.st_size == 0 && (st.st_mode & 07777) == 0 && st.st_uid == ::geteuid() &&
        st.st_nlink == 1 &&
        ::fstatat(place_.folder.get(), place_.leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        there.st_dev == st.st_dev && there.st_ino == st.st_ino)
        ::unlinkat(place_.folder.get(), place_.leaf.c_str(), 0);
    target_.reset();
}

// Nothing has the name: a new name, or a dangling link, whose target then
// appears at the commit, as the temporary file's new name.
void FileCommit::openNew()
{
    if (isAppendOnlyFolder(place_.folder.get())) {
        // Nothing can be removed there, a temporary file included: the new
        // name is written directly, made only if it is still free.
        target_.reset(::openat(place_.folder.get(), place_.leaf.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
        if (!target_ || ::fstat(target_.get(), &targetStat_) != 0)
            throw EFCreateError(name_, errno);
        inPlace_ = true;
        return;
    }
    newName_ = true;
    if (const int error = makeTemporaryFile(0666); error != 0)
        throw EFCreateError(name_, error);
}

// Whether the opened target can be replaced by a temporary file with all
// it has; makes that file where it can. Any failure but the user's lack of
// a right is an error, never a reason to write in place.
bool FileCommit::replaceableByRenaming()
{
    const int folder = place_.folder.get();
    // Devices and pipes have nothing to keep safe; a file with several
    // names would lose all but one of them to a renaming.
    if (!S_ISREG(targetStat_.st_mode) || targetStat_.st_nlink > 1)
        return false;
    if (mountedOver(target_.get(), folder) || stickyFolderKeepsOthersFiles(folder, targetStat_) ||
        isAppendOnlyFolder(folder))
        return false;
    const int error = makeTemporaryFile(0600);
    // The folder takes no new file but the picture takes writes: write it
    // in place, as create-always would.
    if (error == EACCES || error == EPERM)
        return false;
    if (error != 0)
        throw EFCreateError(name_, error);
    switch (takeAttributes(temp_.get(), target_.get(), targetStat_)) {
    case Kept::All:
        return true;
    case Kept::NotAll:
        // Who may read or write it would change: in place, as a careful
        // editor does.
        removeTemporaryFile();
        return false;
    case Kept::Failed:
        break;
    }
    const int failure = errno;
    removeTemporaryFile();
    throw EFCreateError(name_, failure);
}
// Returns 0, or the errno of the failure. The name is registered for the
// signal handler before the file exists, so that it is never missed.
int FileCommit::makeTemporaryFile(mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string leaf = ".volutra-" + randomSuffix();
        tempOnSignal_.set(place_.folder.get(), leaf.c_str());
        const int fd = ::openat(place_.folder.get(), leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            const int error = errno;
            tempOnSignal_.release();
            if (error == EEXIST)
                continue;
            return error;
        }
        temp_.reset(fd);
        tempLeaf_ = leaf;
        return 0;
    }
    return EEXIST;
}

void FileCommit::removeTemporaryFile()
{
    temp_.reset();
    if (tempLeaf_.empty())
        return;
    ::unlinkat(place_.folder.get(), tempLeaf_.c_str(), 0);
    tempOnSignal_.release();  // only once it is gone
    tempLeaf_.clear();
}

void FileCommit::write(const void* data, std::size_t size)
{
    if (done_ || finished_)
        throw EWriteError();
    writeAll(inPlace_ ? target_.get() : temp_.get(), static_cast<const char*>(data), size);
    written_ += size;
}

void FileCommit::finish()
{
    if (done_)
        throw EWriteError();
    if (finished_)
        return;
    if (inPlace_) {
        finishInPlace();
    } else {
        finishTemporaryFile();
        checkPlaceUnchanged();
    }
    finished_ = true;
}

void FileCommit::checkReady()
{
    finish();
    if (!inPlace_)
        checkPlaceUnchanged();
}

void FileCommit::commit()
{
    finish();
    if (inPlace_)
        commitInPlace();
    else if (newName_)
        commitNewName();
    else
        commitByRenaming();
    done_ = true;
}

// Written from the start: the old tail is cut off.
void FileCommit::finishInPlace()
{
    if (!S_ISREG(targetStat_.st_mode))
        return;
    if (::ftruncate(target_.get(), static_cast<off_t>(written_)) != 0 || ::fsync(target_.get()) != 0)
        throw EWriteError(errno);
}

void FileCommit::finishTemporaryFile()
{
    const int flushed = ::fsync(temp_.get()) == 0 ? 0 : errno;
    const int closed = temp_.close();
    if (flushed != 0 || closed != 0)
        throw EWriteError(flushed != 0 ? flushed : closed);
}

// What the renaming needs, checked before any file of a save is
// committed: the folder and the temporary file are still there, the folder
// still lets names go, and the name is still free (a new name) or no
// folder (a replaced file). Only a race can make it fail afterwards.
void FileCommit::checkPlaceUnchanged()
{
    const int folder = place_.folder.get();
    struct stat st {};
    if (::fstat(folder, &st) != 0 || st.st_nlink == 0)
        throw EFCreateError(name_, ENOENT);
    if (::fstatat(folder, tempLeaf_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw EFCreateError(name_, errno);
    if (isAppendOnlyFolder(folder))
        throw EFCreateError(name_, EPERM);
    const bool taken = ::fstatat(folder, place_.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!taken && errno != ENOENT)
        throw EFCreateError(name_, errno);
    if (newName_ && taken)
        throw EFCreateError(name_, EEXIST);
    if (!newName_ && taken && S_ISDIR(st.st_mode))
        throw EFCreateError(name_, EISDIR);
}

void FileCommit::commitInPlace()
{
    if (const int error = target_.close(); error != 0)
        throw EWriteError(error);
}

void FileCommit::commitByRenaming()
{
    const int folder = place_.folder.get();
    if (::renameat(folder, tempLeaf_.c_str(), folder, place_.leaf.c_str()) != 0)
        throw EFCreateError(name_, errno);
    tempOnSignal_.release();  // only once it has its new name
    tempLeaf_.clear();
    syncFolder(folder);
    target_.reset();
}

// The temporary file takes the name only if nothing has it by then.
void FileCommit::commitNewName()
{
    const int folder = place_.folder.get();
    if (::renameat2(folder, tempLeaf_.c_str(), folder, place_.leaf.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            throw EFCreateError(name_, errno);
        // A file system without it: a second name refuses to replace too,
        // and the temporary one then goes.
        if (::linkat(folder, tempLeaf_.c_str(), folder, place_.leaf.c_str(), 0) != 0)
            throw EFCreateError(name_, errno);
        ::unlinkat(folder, tempLeaf_.c_str(), 0);
    }
    tempOnSignal_.release();  // only once it has its new name
    tempLeaf_.clear();
    syncFolder(folder);
}

void FileCommit::discard()
{
    target_.reset();
    removeTemporaryFile();
    done_ = true;
}

}  // namespace spiral
