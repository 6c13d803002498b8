/*
 * Reads a whole picture file into memory under a size bound, then picks a decoder by the file's
 * first bytes, not by its name. PNG and SVG go to their drawing readers, and BMP or anything else
 * gets a fault. Every failure, whether in reading or in decoding, is raised as EPictureDrawings
 * naming the file as given.
 */
#include "spiral/formats/picture_drawings.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "spiral/numbers/errors.h"
#include "spiral/formats/png_drawings.h"
#include "spiral/formats/svg_metadata.h"

namespace spiral {

namespace {

// Closes the descriptor however the reading ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file's bytes; raises where it cannot be read or is too long.
std::string contentOf(const std::string& fileName)
{
    // The Descriptor's destructor closes the file on every return and throw below.
    const Descriptor file{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw EPictureDrawings(fileName, "cannot be read.", errno);
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        // A read cut short by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EPictureDrawings(fileName, "cannot be read.", errno);
        // A read of zero bytes is the end of the file; an empty file gives an empty string, which
        // then matches no format.
        if (n == 0)
            return bytes;
        // Checked before appending, so a file of exactly kMaxPictureBytes is read whole and one
        // byte more is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxPictureBytes)
            throw EPictureDrawings(fileName, "is too large for a picture of Volutra.");
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Decides on the leading bytes only: an XML declaration or an svg element.
bool looksLikeSvg(std::string_view bytes)
{
    return bytes.starts_with("<?xml") || bytes.starts_with("<svg");
}

}  // namespace

std::vector<Drawing> readDrawings(const std::string& fileName)
{
    const std::string bytes = contentOf(fileName);
    FoundDrawings found;
    if (looksLikePng(bytes))
        found = drawingsOfPng(bytes);
    else if (looksLikeSvg(bytes))
        found = drawingsOfSvg(bytes);
    else if (bytes.starts_with("BM"))
        found.fault = "is a BMP picture, which keeps no drawings (PNG and SVG do).";
    else
        found.fault = "is neither a PNG nor an SVG picture.";
    // An empty fault means the decoder succeeded.
    if (!found.fault.empty())
        throw EPictureDrawings(fileName, found.fault);
    return found.drawings;
}

}  // namespace spiral
