/*
 * Turns a raster surface, a 24-bit BMP file or an SVG document into one black flag per pixel, top
 * row first, so that intersectionOverUnion can score two pictures against each other. The SVG path
 * writes the bytes to a temporary file and runs rsvg-convert into a second temporary PNG. It then
 * reads that PNG back through libpng's simplified API and thresholds each pixel composed onto
 * white. Both temporary files are removed when blackPixelsOfSvg returns or throws.
 */
#include "tests/support/svg_look.h"

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Passed to posix_spawn so that rsvg-convert runs with the test's own environment.
extern char** environ;

namespace spiral::testing_support {

namespace {

// A file in the temporary folder, removed with this object.
class TemporaryFile {
public:
    explicit TemporaryFile(const char* suffix)
    {
        const char* folder = std::getenv("TMPDIR");
        // The six X's must sit right before the suffix: mkstemps replaces them, skipping the
        // suffix's length of trailing characters.
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/volutra-look-XXXXXX" + suffix;
        // mkstemps fills in path_'s buffer in place and creates the file, so the name stays
        // reserved; only the name is used, so the descriptor is closed at once.
        const int fd = ::mkstemps(path_.data(), static_cast<int>(std::string(suffix).size()));
        if (fd < 0)
            throw std::runtime_error("cannot make " + path_);
        ::close(fd);
    }
    // A failed removal is ignored, so the destructor never throws.
    ~TemporaryFile() { std::remove(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs rsvg-convert; its standard error goes to the test's.
void rasterise(const std::string& svg, const std::string& png)
{
    // Forcing 500 x 500 output makes the PNG match Surface's size, which is checked after reading.
    const char* argv[] = {RSVG_CONVERT, "-w", "500", "-h", "500", "-o", png.c_str(), svg.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, RSVG_CONVERT, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        throw std::runtime_error("cannot run " RSVG_CONVERT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal counts as a refusal, as does any nonzero exit code; the message shows the
    // raw wait status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("rsvg-convert refused the document (status " + std::to_string(status) + ")");
}

}  // namespace

BlackPixels blackPixelsOf(const Surface& surface)
{
    BlackPixels black;
    black.reserve(Surface::kWidth * Surface::kHeight);
    for (int y = 0; y < Surface::kHeight; ++y)
        for (int x = 0; x < Surface::kWidth; ++x)
            black.push_back(surface.pixel(x, y) == kBlack);
    return black;
}

BlackPixels blackPixelsOfBmp(const std::string& bmp)
{
    // With 1500 bytes a row there is no padding, so a valid file is exactly 54 + 1500 * 500 =
    // 750054 bytes.
    constexpr std::size_t kHeaders = 54, kRow = 3 * Surface::kWidth;  // 1500: a whole number of 4-byte units
    if (bmp.size() != kHeaders + kRow * Surface::kHeight || bmp.compare(0, 2, "BM") != 0)
        throw std::runtime_error("not a 500 x 500 BMP file of 24 bits a pixel");
    BlackPixels black;
    black.reserve(Surface::kWidth * Surface::kHeight);
    // BMP rows are stored bottom-up, so walking y downward yields the top row first, matching
    // blackPixelsOf.
    for (int y = Surface::kHeight - 1; y >= 0; --y)
        for (int x = 0; x < Surface::kWidth; ++x) {
            const std::size_t at = kHeaders + static_cast<std::size_t>(y) * kRow + 3 * static_cast<std::size_t>(x);
            // Bytes are blue, green, red; only pure black, all three zero, counts.
            black.push_back(bmp[at] == 0 && bmp[at + 1] == 0 && bmp[at + 2] == 0);
        }
    return black;
}

BlackPixels blackPixelsOfSvg(const std::vector<std::uint8_t>& svg)
{
    const TemporaryFile svgFile(".svg"), pngFile(".png");
    std::ofstream(svgFile.path(), std::ios::binary).write(reinterpret_cast<const char*>(svg.data()),
                                                          static_cast<std::streamsize>(svg.size()));
    rasterise(svgFile.path(), pngFile.path());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, pngFile.path().c_str()))
        throw std::runtime_error(std::string("unreadable PNG: ") + image.message);
    image.format = PNG_FORMAT_RGBA;  // as rsvg-convert wrote it: no conversion
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("unreadable PNG: ") + image.message);
    if (image.width != Surface::kWidth || image.height != Surface::kHeight)
        throw std::runtime_error("rsvg-convert gave " + std::to_string(image.width) + " x " +
                                 std::to_string(image.height));
    // The pictures are grey (black shapes on white): the red channel,
    // composed onto white where the document leaves a pixel clear, is how
    // far from covered by black the pixel is.
    BlackPixels black;
    black.reserve(rgba.size() / 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned red = rgba[i], alpha = rgba[i + 3];
        // For example, red 0 at alpha 128 gives 255 * 127 = 32385, and twice that is below 65025,
        // so the pixel is black; at alpha 127 it gives 32640, doubled to 65280, so the pixel is
        // not black.
        const unsigned onWhite = red * alpha + 255 * (255 - alpha);  // times 255
        black.push_back(2 * onWhite < 255 * 255);  // below half way from black to white
    }
    return black;
}

double intersectionOverUnion(const BlackPixels& a, const BlackPixels& b)
{
    std::size_t both = 0, either = 0;
    // Only the common length is compared; extra flags in the longer list are ignored.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

}  // namespace spiral::testing_support
