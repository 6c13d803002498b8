// One drawing the draw command may be asked for, as the tests, the fuzz
// target and the worst-case search name it: the two selections and the
// eight entry texts, each with the window's default, so that a table of
// cases reads field by field:
//   {.spiralType = kBernoulli, .dotSize = "499", .density = "1"}
// A case reads and writes fuzz_draw's input format and prints as the
// volutra-render command line that draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "spiral/reference/spiral_math.h"
#include "spiral/reference/spiral_texts.h"

namespace spiral::testing_support {

struct DrawingCase {
    int spiralType = kArchimedes;  // the window's default selections
    int drawMode = kCut;
    std::string dotSize = SpiralTexts{}.dotSize;
    std::string density = SpiralTexts{}.density;
    std::string theta = SpiralTexts{}.theta;
    std::string width = SpiralTexts{}.width;
    std::string height = SpiralTexts{}.height;
    std::string phi = SpiralTexts{}.phi;
    std::string scaleNum = SpiralTexts{}.scaleNum;
    std::string scaleDen = SpiralTexts{}.scaleDen;

    SpiralTexts texts() const;
    static DrawingCase of(const SpiralTexts& texts, int spiralType, int drawMode);
};

// The volutra-render command line that draws the case, its texts quoted
// for a POSIX shell and those equal to the defaults left out. The program
// offers only the two spirals and the two modes, and an argument cannot
// hold a NUL character: a case beyond that says so in brackets.
std::string commandLine(const DrawingCase& c);

// The command line; gtest prints cases with it.
std::ostream& operator<<(std::ostream& out, const DrawingCase& c);

// fuzz_draw's input: in lines, the spiral type and the draw mode (decimal
// ints), then the texts in the order above; the last text takes the rest
// of the input, newlines and all, and texts that are missing keep their
// defaults. Nothing when the first two lines are not ints. Writing a
// case whose texts before the last hold a newline, or whose last text is
// empty, raises std::invalid_argument: the format cannot hold it.
std::optional<DrawingCase> fromFuzzInput(std::string_view input);
std::string fuzzInput(const DrawingCase& c);

// The quantities of the case as the draw command derives them (on a
// scratch raster, under the drawing's floating-point rules); raises as the
// draw command does before its first dot.
SpiralParams paramsOf(const DrawingCase& c);

// The same without a raster and without the check that the loop ends (so
// cheaply enough to test many cases, under the caller's floating-point
// rules), the dot radius and the centre left out; nothing where a text is
// not an integer or a division raises.
std::optional<SpiralParams> loopQuantities(const DrawingCase& c);

}  // namespace spiral::testing_support
