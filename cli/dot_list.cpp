#include "dot_list.h"

#include <cerrno>
#include <charconv>
#include <poll.h>
#include <unistd.h>

#include "errors.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

DotList::DotList(const std::string& name)
{
    if (name != "-")
        file_ = std::make_unique<spiral::FileCommit>(name);
    buffer_.reserve(kBufferBytes + 64);
}

void DotList::dots(std::int32_t firstN, std::int64_t count, spiral::Point c)
{
    if (!anyDot_) {
        anyDot_ = true;
        append("n,x,y\n", 6);
    }
    const std::string tail = "," + std::to_string(c.x) + "," + std::to_string(c.y) + "\n";
    for (std::int64_t i = 0; i < count && !readerGone_; ++i) {
        char number[24];
        const auto written = std::to_chars(number, number + sizeof number, firstN + i);
        append(number, static_cast<std::size_t>(written.ptr - number));
        append(tail.data(), tail.size());
    }
}

void DotList::append(const char* text, std::size_t size)
{
    buffer_.append(text, size);
    if (buffer_.size() >= kBufferBytes)
        flush();
}

void DotList::flush()
{
    if (failed_)
        throw spiral::EWriteError();
    try {
        if (file_)
            file_->write(buffer_.data(), buffer_.size());
        else
            writeToStandardOutput();
    } catch (...) {
        failed_ = true;
        throw;
    }
    buffer_.clear();
}

void DotList::writeToStandardOutput()
{
    const char* data = buffer_.data();
    std::size_t size = readerGone_ ? 0 : buffer_.size();
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EPIPE) {
            readerGone_ = true;  // SIGPIPE is ignored (setUpSaveSignals)
            return;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{STDOUT_FILENO, POLLOUT, 0};  // a non-blocking output we were given
            ::poll(&p, 1, -1);
        } else if (!(n < 0 && errno == EINTR)) {
            throw spiral::EWriteError();
        }
    }
}

void DotList::finish()
{
    if (failed_ || !anyDot_) {
        file_.reset();  // discards the temporary file
        return;
    }
    flush();
    if (file_)
        file_->commit();
}
