// The eight entries of a drawing, once: in the order the draw command
// converts them, each with what every front end shows of it. The command
// line, the window, its accessibility descriptions, the picture files'
// drawing fields and the tests all read this table.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "errors.h"

namespace spiral {

struct SpiralTexts;

struct EntryFacts {
    Entry entry;
    std::string SpiralTexts::*text;  // the text it holds in a drawing
    const char* defaultText;         // the window's start, the command line's default
    // volutra-render's option after "--", and the name of the drawing's
    // field in a picture file.
    const char* name;
    const char* optionHelp;  // the option's line in volutra-render --help
    // The words of the window's label that stands for this entry alone,
    // or none: the "a" of a = numerator / denominator stands for two.
    const char* label;
    // The name assistive tools read, where the label's words are not it
    // (φ alone gives no unit); none where the label names the entry.
    const char* accessibleName;
    const char* windowHelp;  // what the entry takes, in one line: its tooltip
};

inline constexpr std::size_t kEntryCount = 8;

// Every entry, in conversion order.
std::span<const EntryFacts> entries();

const EntryFacts& factsOf(Entry entry);

}  // namespace spiral
