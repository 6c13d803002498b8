// Encodes the surface as a PNG file: 500 x 500, 8-bit RGB, no alpha,
// marked sRGB. Decoded, it gives exactly the pixels of the BMP file of the
// same surface.
//
// Compressed for speed (libpng's PNG_IMAGE_FLAG_FAST): the default drawing
// then takes a quarter of the instructions to encode (25 rather than 101
// million for the whole volutra-render run) for 12 KB instead of 8 KB,
// still a sixtieth of the BMP.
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
