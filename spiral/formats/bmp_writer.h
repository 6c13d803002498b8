// Encodes the surface as an uncompressed 24-bit Windows BMP: a 14-byte
// file header "BM", a 40-byte BITMAPINFOHEADER (width 500, height +500 so
// rows run bottom-up, one plane, 24 bits, no compression, resolutions 0),
// no colour table, and 500 rows of 1,500 bytes in blue-green-red order.
#pragma once

#include <cstdint>
#include <vector>

#include "spiral/formats/byte_sink.h"
#include "spiral/raster/surface.h"

namespace spiral {

inline constexpr std::uint32_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kBitsPerPixel = 24;
inline constexpr std::uint32_t kRowSize = ((Surface::kWidth * kBitsPerPixel + 31) / 32) * 4;
inline constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
inline constexpr std::uint32_t kBmpFileSize = kPixelOffset + kRowSize * Surface::kHeight;

// The file, written to `out` straight from the surface's rows, ten rows
// (at most kBmpPieceSize bytes) at a time through one small buffer, so
// that no copy of the whole file is ever made.
inline constexpr std::uint32_t kBmpPieceSize = 1 << 14;
void writeBmp(const Surface& surface, ByteSink& out);

// The whole file, in memory.
std::vector<std::uint8_t> encodeBmp(const Surface& surface);

}  // namespace spiral
