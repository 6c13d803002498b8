// What reading a picture file's drawings found: the drawings, oldest
// first, or what is wrong with the file, worded to follow its name
// ("is damaged: …").
#pragma once

#include <string>
#include <vector>

#include "spiral/draw/drawing_history.h"

namespace spiral {

struct FoundDrawings {
    std::vector<Drawing> drawings;
    std::string fault;  // empty when the file is sound

    static FoundDrawings damaged(const std::string& what) { return {{}, "is damaged: " + what + "."}; }
};

// The fault of a sound file that holds no drawing.
inline constexpr const char* kNoDrawings = "holds no drawings of Volutra.";

}  // namespace spiral
