// Which dots each shortcut of the fast dot loop passes over, for the tests
// that hold every shortcut to its claim: that it fires where it was built
// to, and that every dot it passes over would have changed nothing.
// Nobody listens outside those tests; a shortcut then pays one test of a
// pointer per pass-over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace spiral::fast {

// The shortcuts of the fast dot loop, in the order of kShortcuts.
enum class Shortcut {
    kRun,
    kBlock,
    kChainRun,
    kChainMiss,
    kFilledAnnulus,
    kTailSkip,
    kTailScan,
    kQuiet,
    kNothingShows,
};

// Each shortcut once: its tag (as the tests and the ledger name it), its
// claim about the dots it passes over (every one of them also raises
// nothing, and the loop goes on after it), and the file that derives the
// bounds the claim rests on.
struct ShortcutFacts {
    Shortcut shortcut;
    const char* tag;
    const char* claim;
    const char* boundFile;
};

inline constexpr ShortcutFacts kShortcuts[] = {
    {Shortcut::kRun, "run", "each dot repeats the centre of the dot before the first", "centre_runs.h"},
    {Shortcut::kBlock, "block", "no dot paints a pixel", "dot_blocks.h"},
    {Shortcut::kChainRun, "chain run", "each dot repeats the centre of the chain's dot before the first",
     "dense_turns.cpp"},
    {Shortcut::kChainMiss, "chain miss", "no dot paints a pixel", "dense_turns.cpp"},
    {Shortcut::kFilledAnnulus, "filled annulus", "no dot paints a pixel the annulus does not",
     "filled_annulus.cpp"},
    {Shortcut::kTailSkip, "tail skip", "no dot paints a pixel", "runaway_tail.cpp"},
    {Shortcut::kTailScan, "tail scan", "no dot paints a pixel", "wrapped_scan.h"},
    {Shortcut::kQuiet, "quiet", "no dot raises, painting aside", "loop_end.cpp"},
    {Shortcut::kNothingShows, "nothing shows", "no dot paints a pixel not already black", "loop_end.h"},
};

inline constexpr const ShortcutFacts& factsOf(Shortcut shortcut)
{
    return kShortcuts[static_cast<std::size_t>(shortcut)];
}

// The table is indexed by the enum and holds every enumerator.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kShortcuts); ++i)
        if (static_cast<std::size_t>(kShortcuts[i].shortcut) != i)
            return false;
    return true;
}
static_assert(inEnumOrder() && std::size(kShortcuts) == static_cast<std::size_t>(Shortcut::kNothingShows) + 1);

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
