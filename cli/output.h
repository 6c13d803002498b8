// One output of volutra-render, the picture or the dot list: "-" is
// standard output, written as the bytes come; any other name is a file
// saved commit-or-nothing (file_commit.h), untouched until commit().
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "spiral/formats/byte_sink.h"
#include "spiral/save/file_commit.h"

// The name that stands for standard output; "./-" names a file called "-".
inline bool isStandardOutput(const std::string& name)
{
    return name == "-";
}

// What writeStandardOutput returns when its reader took nothing for
// FileCommit::kStallSeconds, as a FIFO's does.
constexpr int kStalled = -1;

// Writes every byte to standard output. A pipe, a terminal or a socket is
// given a pipe's atomic share at a time, once it has room for one, so that
// a reader that never reads stalls the output instead of blocking it for
// ever. Returns 0, kStalled, or the errno of the failure (EPIPE: the reader
// left; SIGPIPE is ignored).
int writeStandardOutput(const char* data, std::size_t size);

class Output final : public spiral::ByteSink {
public:
    // What a reader of standard output leaving early means: the end of a
    // list (`| head`), or a picture that did not reach its reader.
    enum class WhenReaderLeaves { EndQuietly, Fail };

    // Raises EFCreateError when the file cannot be made.
    Output(const std::string& name, WhenReaderLeaves whenReaderLeaves);

    // Raises EWriteError when fewer bytes than asked get through.
    void write(const void* data, std::size_t size) override;
    // The bytes written are on disk, whole, but replace nothing yet.
    // Raises EWriteError.
    void finish();
    // Checks, right before the first of two commits, what this one's
    // commit needs (file_commit.h). Raises EFCreateError.
    void checkReady();
    // The bytes written become the file's content (standard output has them
    // already). Raises EWriteError or EFCreateError.
    void commit();
    // Drops a file's temporary copy: the file keeps its earlier content.
    void discard();

    // The reader of standard output left and the output ends quietly: the
    // rest need not be made.
    bool readerGone() const { return readerGone_; }

private:
    std::unique_ptr<spiral::FileCommit> file_;  // null for standard output
    WhenReaderLeaves whenReaderLeaves_;
    bool readerGone_ = false;
};
