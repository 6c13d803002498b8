// What the draw command takes in and what it tells: the eight entry texts
// and the listener told of every dot painted.
#pragma once

#include <cstdint>
#include <string>

#include "spiral_math.h"

namespace spiral {

// The eight entry texts, with the window's defaults.
struct SpiralTexts {
    std::string dotSize = "3";
    std::string density = "2";
    std::string theta = "0";
    std::string width = "500";
    std::string height = "500";
    std::string phi = "85";
    std::string scaleNum = "8";
    std::string scaleDen = "1";
};

// Told of every dot painted, in drawing order. A run of consecutive dots
// with one centre may come as one call.
class DotListener {
public:
    virtual ~DotListener() = default;
    virtual void dots(std::int32_t firstN, std::int64_t count, Point centre) = 0;
};

}  // namespace spiral
