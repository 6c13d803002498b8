// The drawings of a PNG picture (drawing_history.h), in its text chunks:
// "Software" names Volutra and its version, "Description" holds the
// volutra-render command line of the last drawing, and each drawing,
// oldest first, is a chunk "Volutra drawing" holding its line of fields
// (drawing_text.h). They go before the pixels, so a reader meets them
// first. No time, name or path goes in: the same drawings give the same
// bytes.
#pragma once

#include <string_view>
#include <vector>

#include "spiral/draw/found_drawings.h"
#include "spiral/formats/png_writer.h"

namespace spiral {

inline constexpr const char* kPngDrawingKeyword = "Volutra drawing";

// The chunks' texts; with no drawing, Software alone.
std::vector<PngText> pngTexts(const std::vector<Drawing>& drawings);

// The drawings of a PNG file's bytes, whatever else it holds. Every
// chunk's length and CRC is checked, up to IEND; a drawing chunk may be
// tEXt, zTXt or iTXt (compressed or not), as other tools rewrite them.
FoundDrawings drawingsOfPng(std::string_view bytes);

// Whether the bytes start as a PNG file does.
bool looksLikePng(std::string_view bytes);

}  // namespace spiral
