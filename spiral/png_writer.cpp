#include "png_writer.h"

#include <png.h>

#include "errors.h"

namespace spiral {

namespace {

constexpr int kChannels = 3;
constexpr std::size_t kRgbRowSize = Surface::kWidth * kChannels;

// The surface as rows of red-green-blue bytes from the top, the layout
// libpng's simplified API takes for PNG_FORMAT_RGB.
std::vector<std::uint8_t> rgbRows(const Surface& surface)
{
    std::vector<std::uint8_t> rgb(kRgbRowSize * Surface::kHeight);
    std::uint8_t* out = rgb.data();
    const Color* in = surface.bits();
    for (int i = 0; i < Surface::kWidth * Surface::kHeight; ++i) {
        *out++ = static_cast<std::uint8_t>(in[i] >> 16);
        *out++ = static_cast<std::uint8_t>(in[i] >> 8);
        *out++ = static_cast<std::uint8_t>(in[i]);
    }
    return rgb;
}

// Frees what libpng holds for the image, however the write ends.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::vector<std::uint8_t> encodePng(const Surface& surface)
{
    const std::vector<std::uint8_t> rgb = rgbRows(surface);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Surface::kWidth;
    image.height = Surface::kHeight;
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    ImageGuard guard{image};

    // An upper bound, so one pass writes the whole file.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(),
                                   static_cast<png_int_32>(kRgbRowSize), nullptr))
        throw EWriteError();
    bytes.resize(size);
    return bytes;
}

}  // namespace spiral
