// Encodes the surface as a PNG file, 500 x 500, with text chunks before
// the pixels. Decoded, it gives exactly the pixels of the BMP file of the
// same surface.
//
// A picture of black and white alone (every drawing's) is a 1-bit
// greyscale image: 63 bytes a row, a twenty-fourth of 8-bit RGB before
// compression, deflated with the settings of kPacking in png_writer.cpp
// (within 4.2 % of optipng -o7 on the drawings bench/png_sizes measures).
// Any other picture is 8-bit RGB, compressed for speed.
//
// The chunks are written here, zlib deflates the rows and sums the CRCs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spiral/raster/surface.h"

namespace spiral {

// A text chunk: a keyword of 1 to 79 Latin-1 letters, digits and blanks,
// and UTF-8 text. Text of printable ASCII and line feeds goes into tEXt,
// any other into iTXt (uncompressed), where UTF-8 is allowed.
struct PngText {
    std::string keyword;
    std::string text;
};

// The whole file, in memory. Raises EWriteError if zlib refuses, which
// only a lack of memory can cause.
std::vector<std::uint8_t> encodePng(const Surface& surface, std::span<const PngText> texts = {});

// Whether every pixel is black or white.
bool blackAndWhite(const Surface& surface);

// The settings the 1-bit rows are deflated with: the row filter (PNG's
// 0 to 4 for every row; 5 picks each row's filter by the smallest sum of
// its bytes as signed values, libpng's rule), zlib's level, memLevel and
// strategy, and where maxChain is not 0, the search's own limits in
// place of the level's (deflateTune).
struct PngPacking {
    int filter;
    int level;
    int memLevel;
    int strategy;
    int goodLength = 0, maxLazy = 0, niceLength = 0, maxChain = 0;
    int windowBits = 15;
};

// The 1-bit file deflated with one packing alone, for measuring them.
std::vector<std::uint8_t> encodePngPacked(const Surface& surface, const PngPacking& packing,
                                          std::span<const PngText> texts = {});

}  // namespace spiral
