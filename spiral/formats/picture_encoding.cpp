/*
 * Sends a picture to its format's encoder. PNG and SVG are encoded whole into a byte vector and
 * handed to the sink in one write, while BMP streams to the sink from the raster.
 */
#include "spiral/formats/picture_encoding.h"

#include "spiral/formats/bmp_writer.h"
#include "spiral/formats/png_drawings.h"
#include "spiral/formats/png_writer.h"
#include "spiral/formats/svg_writer.h"

namespace spiral {

namespace {

void writeBytes(const std::vector<std::uint8_t>& bytes, ByteSink& out)
{
    out.write(bytes.data(), bytes.size());
}

}  // namespace

void writePicture(const Surface& raster, const SvgPicture& shapes, const std::vector<Drawing>& drawings,
                  PictureFormat format, ByteSink& out)
{
    switch (format) {
    case PictureFormat::Png:
        writeBytes(encodePng(raster, pngTexts(drawings)), out);
        return;
    case PictureFormat::Svg:
        writeBytes(encodeSvg(shapes, drawings), out);
        return;
    case PictureFormat::Bmp:
        break;
    }
    // Reached for Bmp, and for any value that matches no case above.
    writeBmp(raster, out);
}

}  // namespace spiral
