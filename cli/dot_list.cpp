/*
 * Buffers the dot list's CSV text and hands it to an Output in chunks of about 64 KiB. The
 * constructor puts the header in the buffer, dots() appends the rows, and flush() writes and
 * empties the buffer. A drawing then ends the list either with finish(), checkReady() and
 * commit(), or with keepDotsDrawn() alone.
 */
#include "dot_list.h"

#include <charconv>

#include "spiral/numbers/errors.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

DotList::DotList(const std::string& name) : out_(name, Output::WhenReaderLeaves::EndQuietly)
{
    buffer_.reserve(kBufferBytes + 64);
    buffer_.append("n,x,y\n");
}

void DotList::dots(std::int32_t firstN, std::int64_t count, spiral::Point c)
{
    anyDot_ = true;
    const std::string tail = "," + std::to_string(c.x) + "," + std::to_string(c.y) + "\n";
    // Rows stop once standard output's reader has gone.
    for (std::int64_t i = 0; i < count && !out_.readerGone(); ++i) {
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
    // After one failed write, every later flush fails at once, and keepDotsDrawn() discards the
    // list rather than commit it.
    if (failed_)
        throw spiral::EWriteError();
    try {
        out_.write(buffer_.data(), buffer_.size());
    } catch (...) {
        failed_ = true;
        throw;
    }
    buffer_.clear();
}

void DotList::finish()
{
    flush();
    out_.finish();
}

void DotList::keepDotsDrawn()
{
    if (failed_ || !anyDot_) {
        out_.discard();
        return;
    }
    flush();
    out_.commit();
}
