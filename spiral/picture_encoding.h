// The surface encoded in any of the picture formats (picture_format.h).
// Apart from the format rule, in the library that links libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_format.h"
#include "surface.h"

namespace spiral {

std::vector<std::uint8_t> encodePicture(const Surface& surface, PictureFormat format);

}  // namespace spiral
