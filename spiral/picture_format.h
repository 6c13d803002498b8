// The picture formats a save writes, and the one rule both programs use to
// choose a format by the file's name.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace spiral {

enum class PictureFormat { Bmp, Png, Svg };

struct PictureFormatName {
    PictureFormat format;
    const char* name;  // lower case: volutra-render's --format value and the file name's extension
    const char* title;  // for a file dialog's filter
};

// Every format, BMP (the window's own, and the default) first.
std::span<const PictureFormatName> pictureFormats();

// The format a name ends in: ".png" (in any case: x.PNG too) is PNG,
// ".svg" SVG, and so on for each format; nothing for any other name. Callers choose the
// format for other names: volutra-render BMP, the file dialog its filter's.
std::optional<PictureFormat> formatOfName(std::string_view fileName);

// The format whose name (--format's value) is given, or nothing.
std::optional<PictureFormat> formatNamed(std::string_view name);

const char* nameOf(PictureFormat format);

}  // namespace spiral
