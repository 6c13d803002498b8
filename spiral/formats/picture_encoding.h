// The picture encoded in any of the picture formats (picture_format.h):
// the raster as BMP or PNG, the picture as shapes, drawn along with it
// (svg_picture.h), as SVG. PNG and SVG also hold the drawings that made
// the picture (png_drawings.h, svg_metadata.h); BMP holds pixels alone.
// Apart from the format rule, in the library that links zlib.
#pragma once

#include "spiral/formats/byte_sink.h"
#include "spiral/draw/drawing_history.h"
#include "spiral/formats/picture_format.h"
#include "spiral/raster/surface.h"
#include "spiral/formats/svg_picture.h"

namespace spiral {

// Writes the file to `out`. BMP goes in pieces as it is encoded, straight
// from the raster's rows, since a whole copy of it in memory (750 KB)
// would cost about as much as the drawing. PNG and SVG are encoded whole,
// then written.
void writePicture(const Surface& raster, const SvgPicture& shapes, const std::vector<Drawing>& drawings,
                  PictureFormat format, ByteSink& out);

}  // namespace spiral
