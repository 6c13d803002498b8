#include "picture_encoding.h"

#include "bmp_writer.h"
#include "png_writer.h"

namespace spiral {

std::vector<std::uint8_t> encodePicture(const Surface& surface, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return encodePng(surface);
    case PictureFormat::Bmp:
        break;
    }
    return encodeBmp(surface);
}

}  // namespace spiral
