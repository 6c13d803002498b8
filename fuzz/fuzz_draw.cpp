// Fuzzes the draw command over eight arbitrary texts and two arbitrary
// item indices. It must return or raise one of the program's errors
// (spiral::Exception); anything else, a crash or a sanitizer report is a
// bug. Afterwards the surface must still be the whole 500 x 500 raster,
// and the dots reported to the listener must be numbered 0, 1, 2, ...
// without gaps, as one pass paints them.
//
// Input, in lines: the spiral type, the draw mode (each a decimal int),
// then the texts in the order of SpiralTexts: dot size, density, theta,
// width, height, phi, scale numerator, scale denominator. The last text
// takes the rest of the input, newlines and all; texts that are missing
// keep the window's defaults. An input whose first two lines are not ints
// is skipped.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "renderer.h"
#include "surface.h"

namespace {

std::string_view takeLine(std::string_view& input)
{
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

std::optional<int> index(std::string_view line)
{
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

// Checks that the dots come numbered from 0 in one unbroken run.
class DotCounter : public spiral::DotListener {
public:
    void dots(std::int32_t firstN, std::int64_t count, spiral::Point) override
    {
        if (firstN != next_ || count < 1) {
            std::fprintf(stderr, "dots %d..+%lld reported after %lld\n", firstN,
                         static_cast<long long>(count), static_cast<long long>(next_));
            std::abort();
        }
        next_ += count;
    }

private:
    std::int64_t next_ = 0;
};

// Reads every pixel in one copy, so a raster that lost its size shows up as
// an out-of-bounds read under AddressSanitizer (a loop over the pixels
// would cost more than the drawing, with the fuzzer's comparison hooks).
void touchEveryPixel(const spiral::Surface& surface)
{
    static std::vector<spiral::Color> copy(spiral::Surface::kWidth * spiral::Surface::kHeight);
    std::memcpy(copy.data(), surface.bits(), copy.size() * sizeof(spiral::Color));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<int> spiralType = index(takeLine(input));
    const std::optional<int> drawMode = index(takeLine(input));
    if (!spiralType || !drawMode)
        return -1;

    spiral::SpiralTexts texts;
    std::string* const fields[] = {&texts.dotSize, &texts.density,  &texts.theta,    &texts.width,
                                   &texts.height,  &texts.phi,      &texts.scaleNum, &texts.scaleDen};
    for (std::string* field : fields) {
        if (input.empty())
            break;
        *field = field == fields[7] ? std::string(input) : std::string(takeLine(input));
    }

    spiral::Surface surface;
    DotCounter counter;
    try {
        spiral::drawSpiral(surface, texts, *spiralType, *drawMode, &counter);
    } catch (const spiral::Exception&) {
        // One of the program's errors: the window shows it and carries on.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "not one of the program's errors: %s\n", e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "not one of the program's errors\n");
        std::abort();
    }
    touchEveryPixel(surface);
    return 0;
}
