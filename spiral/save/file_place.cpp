#include "spiral/save/file_place.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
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

// The target of the link opened as `link` (O_PATH | O_NOFOLLOW), however
// long: read from the descriptor, so it is the very link judged.
bool readLink(int link, std::string& text)
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlinkat(link, "", buffer.data(), buffer.size());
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

// The kernel's rule (may_follow_link): a link in a sticky folder that
// anyone may write is followed by its owner, or where the folder's owner
// owns it too.
bool mayFollowLink(const struct stat& link, const struct stat& folder)
{
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return link.st_uid == ::geteuid() || (folder.st_mode & kShared) != kShared || folder.st_uid == link.st_uid;
}

int findPlace(const std::string& name, FilePlace& place)
{
    auto [folder, leaf] = split(name);
    // The folders on the way are the kernel's to follow, with its own rules.
    Descriptor at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int links = 0;; ++links) {
        if (!at)
            return errno;
        if (leaf.empty() || leaf == "." || leaf == "..")
            return EISDIR;
        Descriptor file(::openat(at.get(), leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!file) {
            if (errno != ENOENT)
                return errno;
            break;  // no such file yet
        }
        if (::fstat(file.get(), &st) != 0)
            return errno;
        if (!S_ISLNK(st.st_mode)) {
            place.file = std::move(file);
            place.fileStat = st;
            break;
        }
        if (links == kMaxLinks)
            return ELOOP;
        struct stat folderStat {};
        if (::fstat(at.get(), &folderStat) != 0)
            return errno;
        if (!mayFollowLink(st, folderStat))
            return EACCES;
        std::string target;
        if (!readLink(file.get(), target))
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
