// The picture encoded in any of the picture formats (picture_format.h):
// the raster as BMP or PNG, the picture as shapes, drawn along with it
// (svg_picture.h), as SVG. Apart from the format rule, in the library that
// links libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_format.h"
#include "surface.h"
#include "svg_picture.h"

namespace spiral {

std::vector<std::uint8_t> encodePicture(const Surface& raster, const SvgPicture& shapes, PictureFormat format);

}  // namespace spiral
