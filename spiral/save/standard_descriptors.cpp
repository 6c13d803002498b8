#include "spiral/save/standard_descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace spiral {

bool reserveStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one: the lower ones are open.
        const int reserved = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (reserved != fd) {
            if (reserved >= 0)
                ::close(reserved);
            return false;
        }
    }
    return true;
}

}  // namespace spiral
