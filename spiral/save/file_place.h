// Where a file name leads, found relative to open folder descriptors so
// that no path longer than the system takes is ever formed: a name the
// kernel can open, in a current folder of any depth, through links whose
// targets are relative to folders of any depth.
//
// A link in the last part is followed only where the kernel itself would
// follow it with fs.protected_symlinks on (Debian's default), whatever
// the setting: in a sticky folder that anyone may write (/tmp), only a
// link that the saver or the folder's owner owns. Each link is judged and
// read on one descriptor of the link itself, never by its name again, so
// a link planted or swapped meanwhile is never the one followed.
#pragma once

#include <string>
#include <sys/stat.h>
#include <utility>

namespace spiral {

// An open file descriptor, closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1);
    // Closes it and returns close()'s errno, or 0.
    int close();

private:
    int fd_ = -1;
};

// A file's place: the folder it is (or would be) in, held open (O_PATH),
// its name there, and what was there when it was found.
struct FilePlace {
    Descriptor folder;
    std::string leaf;
    Descriptor file;       // the file itself (O_PATH), none where the name is free
    struct stat fileStat {};  // its status, where there is one
};

// The place of the file `name` stands for, following a link in its last
// part as above, up to 40 links. Folders on the way must exist; the file
// need not. Returns 0, or the errno that says why there is no such place
// (ENOENT for a missing folder, ELOOP, EISDIR for a name that ends in a
// folder, EACCES for a link the kernel would not follow, EMFILE, …).
int findPlace(const std::string& name, FilePlace& place);

// Whether the kernel's rule lets this process follow the link `link`
// (its status) that lies in `folder` (the folder's status).
bool mayFollowLink(const struct stat& link, const struct stat& folder);

}  // namespace spiral
