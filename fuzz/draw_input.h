// The fuzz_draw input format, shared with the worst-case benchmark.
//
// In lines: the spiral type, the draw mode (each a decimal int), then the
// texts in the order of SpiralTexts: dot size, density, theta, width,
// height, phi, scale numerator, scale denominator. The last text takes
// the rest of the input, newlines and all; texts that are missing keep
// the window's defaults.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "renderer.h"

namespace fuzzinput {

inline std::string_view takeLine(std::string_view& input)
{
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

inline std::optional<int> index(std::string_view line)
{
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

struct DrawInput {
    int spiralType = 0;
    int drawMode = 0;
    spiral::SpiralTexts texts;
};

// Nothing when the first two lines are not ints.
inline std::optional<DrawInput> decodeDrawInput(std::string_view input)
{
    DrawInput d;
    const std::optional<int> spiralType = index(takeLine(input));
    const std::optional<int> drawMode = index(takeLine(input));
    if (!spiralType || !drawMode)
        return std::nullopt;
    d.spiralType = *spiralType;
    d.drawMode = *drawMode;
    std::string* const fields[] = {&d.texts.dotSize, &d.texts.density, &d.texts.theta,    &d.texts.width,
                                   &d.texts.height,  &d.texts.phi,     &d.texts.scaleNum, &d.texts.scaleDen};
    for (std::string* field : fields) {
        if (input.empty())
            break;
        *field = field == fields[7] ? std::string(input) : std::string(takeLine(input));
    }
    return d;
}

}  // namespace fuzzinput
