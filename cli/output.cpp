#include "output.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "errors.h"

int writeStandardOutput(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{STDOUT_FILENO, POLLOUT, 0};  // a non-blocking output we were given
            ::poll(&p, 1, -1);
        } else if (!(n < 0 && errno == EINTR)) {
            return n < 0 ? errno : EIO;
        }
    }
    return 0;
}

Output::Output(const std::string& name, WhenReaderLeaves whenReaderLeaves) : whenReaderLeaves_(whenReaderLeaves)
{
    if (!isStandardOutput(name))
        file_ = std::make_unique<spiral::FileCommit>(name);
}

void Output::write(const void* data, std::size_t size)
{
    if (file_) {
        file_->write(data, size);
        return;
    }
    if (readerGone_)
        return;
    const int error = writeStandardOutput(static_cast<const char*>(data), size);
    if (error == EPIPE && whenReaderLeaves_ == WhenReaderLeaves::EndQuietly)
        readerGone_ = true;
    else if (error != 0)
        throw spiral::EWriteError(error);
}

void Output::finish()
{
    if (file_)
        file_->finish();
}

void Output::commit()
{
    if (file_)
        file_->commit();
}

void Output::discard()
{
    file_.reset();
}
