// How an SVG document looks next to the raster: rasterised by librsvg
// (rsvg-convert -w 500 -h 500) and thresholded at 50 %, its black pixels
// against the raster's, as the intersection over their union.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spiral/raster/surface.h"

namespace spiral::testing_support {

// One flag a pixel, row by row: whether it is black.
using BlackPixels = std::vector<bool>;

BlackPixels blackPixelsOf(const Surface& surface);

// The same of a BMP file as the programs write it (24 bits a pixel, rows
// bottom-up); raises std::runtime_error for another file.
BlackPixels blackPixelsOfBmp(const std::string& bmp);

// The document rasterised; raises std::runtime_error, with rsvg-convert's
// complaint, when it is refused.
BlackPixels blackPixelsOfSvg(const std::vector<std::uint8_t>& svg);

// |a and b| / |a or b|; 1 when neither has a black pixel.
double intersectionOverUnion(const BlackPixels& a, const BlackPixels& b);

}  // namespace spiral::testing_support
