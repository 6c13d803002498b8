/*
 * Keeps one table of the picture formats, each with a short name and a label. It answers three
 * questions from that table: the format a file name's extension gives, the format a short name
 * gives, and a format's short name.
 */
#include "spiral/formats/picture_format.h"

#include <cstring>

namespace spiral {

namespace {

constexpr PictureFormatName kFormats[] = {
    {PictureFormat::Bmp, "bmp", "BMP picture"},
    {PictureFormat::Png, "png", "PNG picture"},
    {PictureFormat::Svg, "svg", "SVG picture"},
};

bool endsWithExtension(std::string_view fileName, std::string_view extension)
{
    // The name must be longer than the extension, with a dot just before it: "a.PNG" and ".png"
    // match png, while "png" and "apng" do not.
    if (fileName.size() <= extension.size() || fileName[fileName.size() - extension.size() - 1] != '.')
        return false;
    const std::string_view tail = fileName.substr(fileName.size() - extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // Only ASCII capitals are folded, so the result does not depend on the locale; the table's
        // names are lower case.
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
        if (c != extension[i])
            return false;
    }
    return true;
}

}  // namespace

std::span<const PictureFormatName> pictureFormats()
{
    return kFormats;
}

std::optional<PictureFormat> formatOfName(std::string_view fileName)
{
    for (const PictureFormatName& f : kFormats)
        if (endsWithExtension(fileName, f.name))
            return f.format;
    return std::nullopt;
}

std::optional<PictureFormat> formatNamed(std::string_view name)
{
    for (const PictureFormatName& f : kFormats)
        if (name == f.name)
            return f.format;
    return std::nullopt;
}

const char* nameOf(PictureFormat format)
{
    for (const PictureFormatName& f : kFormats)
        if (f.format == format)
            return f.name;
    // A format not in the table falls back to the first entry's name, bmp.
    return kFormats[0].name;
}

}  // namespace spiral
