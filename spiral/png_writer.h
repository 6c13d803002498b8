// Encodes the surface as a PNG file: 500 x 500, 8-bit RGB, no alpha,
// marked sRGB, compressed with zlib's default level. Decoded, it gives
// exactly the pixels of the BMP file of the same surface.
//
// libpng does the encoding (its simplified write API, which keeps its
// error handling to itself: no setjmp reaches this code).
#pragma once

#include <cstdint>
#include <vector>

#include "surface.h"

namespace spiral {

// The whole file, in memory. Raises EWriteError if libpng refuses, which
// only a lack of memory can cause for a surface.
std::vector<std::uint8_t> encodePng(const Surface& surface);

}  // namespace spiral
