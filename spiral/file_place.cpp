#include "file_place.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace spiral {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows (ELOOP beyond)

// The folder part of `path` and its last part; "x" is in ".", "/x" in "/".
std::pair<std::string, std::string> split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The text of the link `leaf` in `folder`, however long.
bool readLink(int folder, const std::string& leaf, std::string& text)
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, leaf.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
        reset(std::exchange(other.fd_, -1));
    return *this;
}

void Descriptor::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int Descriptor::close()
{
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int findPlace(const std::string& name, FilePlace& place)
{
    auto [folder, leaf] = split(name);
    Descriptor at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int links = 0;; ++links) {
        if (!at)
            return errno;
        if (leaf.empty() || leaf == "." || leaf == "..")
            return EISDIR;
        struct stat st {};
        if (::fstatat(at.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            break;  // no such file yet, or the file itself
        if (links == kMaxLinks)
            return ELOOP;
        std::string target;
        if (!readLink(at.get(), leaf, target))
            return errno;
        std::tie(folder, leaf) = split(target);
        // A relative target is relative to the link's folder; an absolute
        // one ignores the folder given.
        at = Descriptor(::openat(at.get(), folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    place.folder = std::move(at);
    place.leaf = leaf;
    return 0;
}

}  // namespace spiral
