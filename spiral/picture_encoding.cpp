/*
 * Chooses the encoder for a format: the raster for PNG and BMP, the shapes for SVG.
 */
#include "picture_encoding.h"

#include "bmp_writer.h"
#include "png_writer.h"
#include "svg_writer.h"

namespace spiral {

std::vector<std::uint8_t> encodePicture(const Surface& raster, const SvgPicture& shapes, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return encodePng(raster);
    case PictureFormat::Svg:
        return encodeSvg(shapes);
    case PictureFormat::Bmp:
        // Bmp, and any other value, goes on to the BMP encoding after the switch.
        break;
    }
    return encodeBmp(raster);
}

}  // namespace spiral
