#include "bmp_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace spiral {

namespace {

// Little-endian fields, byte by byte; each returns the byte after it.
std::uint8_t* put16(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    return at + 2;
}

std::uint8_t* put32(std::uint8_t* at, std::uint32_t v)
{
    return put16(put16(at, v), v >> 16);
}

std::uint8_t* putHeaders(std::uint8_t* at)
{
    // BITMAPFILEHEADER
    *at++ = 'B';
    *at++ = 'M';
    at = put32(at, kBmpFileSize);
    at = put16(at, 0);  // reserved
    at = put16(at, 0);
    at = put32(at, kPixelOffset);

    // BITMAPINFOHEADER
    at = put32(at, kInfoHeaderSize);
    at = put32(at, Surface::kWidth);
    at = put32(at, Surface::kHeight);  // positive: rows bottom-up
    at = put16(at, 1);                 // planes
    at = put16(at, kBitsPerPixel);
    at = put32(at, 0);                 // BI_RGB, uncompressed
    at = put32(at, kRowSize * Surface::kHeight);
    at = put32(at, 0);                 // horizontal resolution
    at = put32(at, 0);                 // vertical resolution
    at = put32(at, 0);                 // colours used: no table
    return put32(at, 0);               // important colours
}

// A row's pixels as blue, green, red bytes, four pixels (twelve bytes) at
// a time: the three bytes of each pixel 0x00RRGGBB, lowest first, follow
// one another in a little-endian word, so two stores of 8 and 4 bytes take
// four pixels (half the instructions of a byte at a time). The top byte is
// masked off, as the byte-wise writer ignored it. A big-endian processor
// reverses each word's bytes before storing it (one instruction), so the
// file's bytes are the same everywhere.
static_assert(Surface::kWidth % 4 == 0);
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

std::uint64_t littleEndian(std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        return __builtin_bswap64(v);
    return v;
}

std::uint32_t littleEndian(std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        return __builtin_bswap32(v);
    return v;
}

std::uint8_t* putRow(std::uint8_t* at, const Color* line)
{
    constexpr std::uint64_t kRgb = 0xFFFFFF;
    for (int x = 0; x < Surface::kWidth; x += 4, at += 12) {
        const std::uint64_t a = line[x] & kRgb, b = line[x + 1] & kRgb;
        const std::uint64_t c = line[x + 2] & kRgb, d = line[x + 3] & kRgb;
        const std::uint64_t first = littleEndian(a | b << 24 | c << 48);  // a, b, two bytes of c
        const std::uint32_t rest = littleEndian(static_cast<std::uint32_t>(c >> 16 | d << 8));  // c's red, d
        std::memcpy(at, &first, sizeof first);
        std::memcpy(at + 8, &rest, sizeof rest);
    }
    constexpr std::uint32_t kPadding = kRowSize - Surface::kWidth * 3;
    return std::fill_n(at, kPadding, std::uint8_t{0});
}

static_assert(kBmpPieceSize >= kPixelOffset + kRowSize, "a piece holds the headers and a row");

}  // namespace

void writeBmp(const Surface& surface, ByteSink& out)
{
    // One piece, reused: its four pages are touched once, and the file
    // needs no copy of the whole picture (750 KB, 184 pages).
    std::array<std::uint8_t, kBmpPieceSize> piece;
    std::uint8_t* at = putHeaders(piece.data());
    for (int y = Surface::kHeight - 1; y >= 0; --y) {
        at = putRow(at, surface.row(y));
        if (at + kRowSize > piece.data() + piece.size() || y == 0) {
            out.write(piece.data(), static_cast<std::size_t>(at - piece.data()));
            at = piece.data();
        }
    }
}

std::vector<std::uint8_t> encodeBmp(const Surface& surface)
{
    ByteBuffer buffer;
    buffer.bytes().reserve(kBmpFileSize);
    writeBmp(surface, buffer);
    return std::move(buffer.bytes());
}

}  // namespace spiral
