// Where a file name leads, found relative to open folder descriptors so
// that no path longer than the system takes is ever formed: a name the
// kernel can open, in a current folder of any depth, through links whose
// targets are relative to folders of any depth.
#pragma once

#include <string>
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
// and its name there.
struct FilePlace {
    Descriptor folder;
    std::string leaf;
};

// The place of the file `name` stands for, following a link in its last
// part as the kernel would (its target relative to the link's folder),
// up to 40 links. Folders on the way must exist; the file need not.
// Returns 0, or the errno that says why there is no such place (ENOENT for
// a missing folder, ELOOP, EISDIR for a name that ends in a folder).
int findPlace(const std::string& name, FilePlace& place);

}  // namespace spiral
