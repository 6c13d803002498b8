#include "output.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "spiral/numbers/errors.h"

namespace {

// Waits until standard output takes a write; false after
// FileCommit::kStallSeconds without room.
bool roomWithin(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do
        ready = ::poll(&p, 1, spiral::FileCommit::kStallSeconds * 1000);
    while (ready < 0 && errno == EINTR);
    return ready != 0;  // an error shows in the write that follows
}

}  // namespace

int writeStandardOutput(const char* data, std::size_t size)
{
    // A file never stalls; anything else may, whether blocking or not.
    struct stat st {};
    const bool file = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
    while (size > 0) {
        if (!file && !roomWithin(STDOUT_FILENO))
            return kStalled;
        // A write of up to PIPE_BUF bytes to a pipe with room is whole at
        // once; a larger one may block until its reader reads.
        const ssize_t n = ::write(STDOUT_FILENO, data, file ? size : std::min<std::size_t>(size, PIPE_BUF));
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (!(n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))) {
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
    else if (error == kStalled)
        throw spiral::EWriteError();  // stalled: no reason the system could give
    else if (error != 0)
        throw spiral::EWriteError(error);
}

void Output::finish()
{
    if (file_)
        file_->finish();
}

void Output::checkReady()
{
    if (file_)
        file_->checkReady();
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
