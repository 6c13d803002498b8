// The PNG file holds exactly the pixels of the BMP file of the same surface:
// both are decoded here, the BMP by its header fields and the PNG by libpng,
// and compared with each other and with the surface.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>

#include "spiral/formats/bmp_writer.h"
#include "spiral/formats/png_writer.h"
#include "spiral/draw/renderer.h"

using namespace spiral;

namespace {

using Pixels = std::vector<Color>;  // 0xRRGGBB, rows from the top

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Pixels surfacePixels(const Surface& s)
{
    return Pixels(s.bits(), s.bits() + Surface::kWidth * Surface::kHeight);
}

// Reads the pixel array where the header says it is, bottom row first.
Pixels decodeBmp(const std::vector<std::uint8_t>& bmp)
{
    const std::uint32_t offset = le32(bmp, 10);
    const std::uint32_t width = le32(bmp, 18);
    const std::uint32_t height = le32(bmp, 22);
    const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
    Pixels pixels(width * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &bmp.at(offset + (height - 1 - y) * rowSize);
        for (std::uint32_t x = 0; x < width; ++x)
            pixels[y * width + x] = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    }
    return pixels;
}

struct DecodedPng {
    std::uint32_t width = 0, height = 0, format = 0;
    Pixels pixels;
};

DecodedPng decodePng(const std::vector<std::uint8_t>& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        throw std::runtime_error(image.message);
    DecodedPng decoded{image.width, image.height, image.format, {}};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        decoded.pixels.push_back(Color{rgb[i]} << 16 | Color{rgb[i + 1]} << 8 | rgb[i + 2]);
    return decoded;
}

Surface drawing(int spiralType, int drawMode)
{
    Surface s;
    drawSpiral(s, {}, spiralType, drawMode);
    return s;
}

// Every pixel a colour of its own (as far as 24 bits go): a swapped
// channel, a flipped row order or a shifted pixel shows.
Surface everyPixelApart()
{
    Surface s;
    for (int y = 0; y < Surface::kHeight; ++y)
        for (int x = 0; x < Surface::kWidth; ++x) {
            const Color c = (static_cast<Color>(x) * 7919u + static_cast<Color>(y) * 104729u) & 0xFFFFFF;
            s.setPenColor(c);
            s.setBrushColor(c);
            s.Rectangle(x, y, x + 1, y + 1);
        }
    return s;
}

struct Case {
    const char* name;
    std::function<Surface()> make;
};

class PngWriterPixels : public testing::TestWithParam<Case> {};

const Case kCases[] = {
    {"White", [] { return Surface(); }},
    {"ArchimedesCut", [] { return drawing(kArchimedes, kCut); }},
    {"BernoulliFull", [] { return drawing(kBernoulli, kFull); }},
    {"EveryPixelApart", everyPixelApart},
};

}  // namespace

TEST_P(PngWriterPixels, DecodesToTheBmpFilesPixels)
{
    const Surface surface = GetParam().make();
    const DecodedPng png = decodePng(encodePng(surface));
    const Pixels bmp = decodeBmp(encodeBmp(surface));

    EXPECT_EQ(png.pixels, bmp);
    EXPECT_EQ(png.pixels, surfacePixels(surface));
}

INSTANTIATE_TEST_SUITE_P(Drawings, PngWriterPixels, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A drawing leaves black and white alone, which goes as 1 bit a pixel;
// anything else stays 8-bit RGB. Both 500 x 500, no alpha.
TEST(PngWriter, BlackAndWhiteIsOneBitGreyAndAnyOtherPictureRgb)
{
    struct Row {
        const char* name;
        Surface surface;
        std::uint8_t bitDepth, colourType;  // IHDR's fields
        std::uint32_t decodedFormat;
    };
    const Row rows[] = {
        {"white", Surface(), 1, 0, PNG_FORMAT_GRAY},
        {"default drawing", drawing(kArchimedes, kCut), 1, 0, PNG_FORMAT_GRAY},
        {"every pixel apart", everyPixelApart(), 8, 2, PNG_FORMAT_RGB},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> bytes = encodePng(row.surface);
        const DecodedPng png = decodePng(bytes);
        EXPECT_EQ(500u, png.width);
        EXPECT_EQ(500u, png.height);
        EXPECT_EQ(row.decodedFormat, png.format);
        EXPECT_EQ((std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}),
                  std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8));
        EXPECT_EQ(row.bitDepth, bytes.at(24));  // after signature, IHDR's length and type, width, height
        EXPECT_EQ(row.colourType, bytes.at(25));
    }
}

// Every row filter and zlib setting the sizes are measured over decodes to
// the same pixels, so any of them may be the one written.
TEST(PngWriter, EveryPackingGivesTheSamePixels)
{
    Surface dark;
    SpiralTexts thick;
    thick.dotSize = "16";
    thick.density = "20";
    thick.scaleNum = "1";
    drawSpiral(dark, thick, kArchimedes, kCut);
    for (const Surface& surface : {drawing(kArchimedes, kCut), drawing(kBernoulli, kFull), dark})
        for (int filter = 0; filter <= 5; ++filter)
            for (int strategy : {0, 1, 3}) {
                SCOPED_TRACE("filter " + std::to_string(filter) + ", strategy " + std::to_string(strategy));
                EXPECT_EQ(surfacePixels(surface), decodePng(encodePngPacked(surface, {filter, 9, 8, strategy})).pixels);
            }
}
