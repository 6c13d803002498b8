// Reads the drawings a picture file holds (PNG or SVG, by its content),
// for drawing them again. Raises EPictureDrawings, naming the file as
// given, where it cannot be read, is damaged, is no PNG or SVG, or holds
// no drawing of Volutra.
#pragma once

#include <string>
#include <vector>

#include "spiral/draw/drawing_history.h"

namespace spiral {

// A file longer than this is refused unread: no picture Volutra writes
// comes near it (an SVG stops at about 36 MB).
inline constexpr std::size_t kMaxPictureBytes = std::size_t{1} << 28;

std::vector<Drawing> readDrawings(const std::string& fileName);

}  // namespace spiral
