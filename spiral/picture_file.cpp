#include "picture_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bmp_writer.h"
#include "errors.h"

namespace spiral {

namespace {

// Closes the descriptor and, unless released, removes the temporary file.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path))
    {
        std::vector<char> name(path_.begin(), path_.end());
        name.push_back('\0');
        fd_ = ::mkstemp(name.data());
        path_.assign(name.data());
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!kept_)
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the file, reporting whether every byte reached it.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Writes every byte; false when the system takes fewer than asked.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A device or a pipe: there is nothing to keep safe, so write straight in.
// Opened without blocking, so a pipe nobody reads fails instead of hanging.
void writeInPlace(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError(name);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        throw EWriteError();
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file the name leads to: a link to an existing file is followed, so
// the link itself survives the replacing.
std::string resolvedTarget(const std::string& name)
{
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return name;
    char* real = ::realpath(name.c_str(), nullptr);
    if (!real)
        return name;
    std::string target(real);
    std::free(real);
    return target;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void savePicture(const Surface& surface, const std::string& fileName)
{
    saveFileBytes(encodeBmp(surface), fileName);
}

void saveFileBytes(const std::vector<std::uint8_t>& bytes, const std::string& fileName)
{
    // No file has a NUL in its name; the system would take the name only up
    // to it and write to another file.
    if (fileName.empty() || fileName.back() == '/' || fileName.find('\0') != std::string::npos)
        throw EFCreateError(fileName);

    const std::string target = resolvedTarget(fileName);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw EFCreateError(fileName);
    if (exists && !S_ISREG(existing.st_mode)) {
        writeInPlace(target, bytes);
        return;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw EFCreateError(fileName);  // a read-only picture is not replaced

    TempFile temp(folderOf(target) + "/.volutra-XXXXXX");
    if (temp.fd() < 0)
        throw EFCreateError(fileName);
    ::fchmod(temp.fd(), exists ? (existing.st_mode & 07777) : newFileMode());
    if (!writeAll(temp.fd(), bytes) || ::fsync(temp.fd()) != 0 || !temp.close())
        throw EWriteError();
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        throw EFCreateError(fileName);
    temp.keep();
}

}  // namespace spiral
