// Fuzzes the readers of the drawings a PNG or SVG holds with any bytes:
// they must never crash, hang or read out of bounds, and what they accept
// must be what the writers write: a sound file yields at least one
// drawing and a damaged one none, every drawing read writes back to the
// same line of fields, and the drawings written as SVG metadata read back
// the same. The bytes are also read as a line of fields on its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "spiral/formats/drawing_text.h"
#include "spiral/formats/png_drawings.h"
#include "spiral/formats/svg_metadata.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkFound(const spiral::FoundDrawings& found)
{
    check(found.fault.empty() != found.drawings.empty());
    if (found.drawings.empty())
        return;
    for (const spiral::Drawing& d : found.drawings)
        check(spiral::drawingOfLine(spiral::drawingLine(d)) == d);
    const std::string again = "<svg>\n" + spiral::svgMetadata(found.drawings) + "</svg>\n";
    check(spiral::drawingsOfSvg(again).drawings == found.drawings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkFound(spiral::drawingsOfPng(bytes));
    checkFound(spiral::drawingsOfSvg(bytes));
    if (const std::optional<spiral::Drawing> d = spiral::drawingOfLine(bytes))
        check(spiral::drawingOfLine(spiral::drawingLine(*d)) == d);
    return 0;
}
