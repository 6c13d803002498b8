#include "bmp_writer.h"

namespace spiral {

namespace {

class ByteSink {
public:
    explicit ByteSink(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void u16(std::uint32_t v) { u8(v); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v); u16(v >> 16); }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace

std::vector<std::uint8_t> encodeBmp(const Surface& surface)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kBmpFileSize);
    ByteSink out(bytes);

    // BITMAPFILEHEADER
    out.u8('B');
    out.u8('M');
    out.u32(kBmpFileSize);
    out.u16(0);  // reserved
    out.u16(0);
    out.u32(kPixelOffset);

    // BITMAPINFOHEADER
    out.u32(kInfoHeaderSize);
    out.u32(Surface::kWidth);
    out.u32(Surface::kHeight);  // positive: rows bottom-up
    out.u16(1);                 // planes
    out.u16(kBitsPerPixel);
    out.u32(0);                 // BI_RGB, uncompressed
    out.u32(kRowSize * Surface::kHeight);
    out.u32(0);                 // horizontal resolution
    out.u32(0);                 // vertical resolution
    out.u32(0);                 // colours used: no table
    out.u32(0);                 // important colours

    for (int y = Surface::kHeight - 1; y >= 0; --y) {
        const Color* line = surface.row(y);
        for (int x = 0; x < Surface::kWidth; ++x) {
            out.u8(line[x]);        // blue
            out.u8(line[x] >> 8);   // green
            out.u8(line[x] >> 16);  // red
        }
        for (std::uint32_t pad = Surface::kWidth * 3; pad < kRowSize; ++pad)
            out.u8(0);
    }
    return bytes;
}

}  // namespace spiral
