// Loaded into volutra-render by a test (LD_PRELOAD) to make memory run
// out where the program surely asks for some: every allocation of a
// quarter of a megabyte or more fails, as when the system has no memory
// left. The picture's raster alone takes a megabyte.
#include <cerrno>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size)
{
    constexpr std::size_t kLarge = 256 * 1024;
    if (size >= kLarge) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
