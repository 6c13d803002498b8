// Loaded into volutra-render by a test (LD_PRELOAD) to make memory run
// out where the program surely asks for some: every allocation of a
// quarter of a megabyte or more fails, as when the system has no memory
// left, whether asked of malloc or mapped straight from the system. The
// picture's raster alone takes a megabyte.
#include <cerrno>
#include <cstddef>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr std::size_t kLarge = 256 * 1024;

}  // namespace

extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size)
{
    if (size >= kLarge) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

// Memory, not files: a mapping of a file asks for no memory of its own.
extern "C" void* mmap(void* address, std::size_t size, int protection, int flags, int fd, off_t offset)
{
    if ((flags & MAP_ANONYMOUS) && size >= kLarge) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(::syscall(SYS_mmap, address, size, protection, flags, fd, offset));
}
