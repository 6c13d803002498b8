// Which dots each shortcut of the fast dot loop passes over, for the tests
// that hold every shortcut to its claim: that it fires where it was built
// to, and that every dot it passes over would have changed nothing.
// Nobody listens outside those tests; a shortcut then pays one test of a
// pointer per pass-over.
#pragma once

#include <cstdint>

namespace spiral::fast {

// The shortcuts, each with the claim about the dots it passes over (every
// one of them also raises nothing, and the loop goes on after it):
enum class Shortcut {
    kRun,            // repeat the centre of the dot before the first
    kBlock,          // paint nothing (dot_blocks.h)
    kChainRun,       // repeat the centre of the chain's dot before the first
    kChainMiss,      // paint nothing (dense_turns.h)
    kFilledAnnulus,  // paint nothing the annulus does not (filled_annulus.h)
    kTailSkip,       // paint nothing (runaway_tail.h)
    kTailScan,       // paint nothing (runaway_tail.h, wrapped_scan.h)
    kQuiet,          // raise nothing, painting aside (loop_end.h)
    kNothingShows,   // paint nothing new: the raster shows no more (loop_end.h)
};

class ShortcutProbe {
public:
    virtual ~ShortcutProbe() = default;
    // Dots first, first + stride, ..., count of them, passed over.
    virtual void passed(Shortcut shortcut, std::int64_t first, std::int64_t count, std::int64_t stride) = 0;
};

// The probe told of every pass-over, if any (tests set it, one at a time).
inline ShortcutProbe* shortcutProbe = nullptr;

inline void notePassed(Shortcut shortcut, std::int64_t first, std::int64_t count, std::int64_t stride = 1)
{
    if (shortcutProbe && count > 0) [[unlikely]]
        shortcutProbe->passed(shortcut, first, count, stride);
}

}  // namespace spiral::fast
