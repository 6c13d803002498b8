/*
 * Keeps one constant table of facts for every drawing entry and hands it out two ways: the whole
 * table in conversion order through entries(), and one row through factsOf, which indexes it by
 * the enum's value. A compile-time check makes sure that indexing lands on the right row.
 */
#include "entries.h"

#include "spiral_texts.h"

namespace spiral {

namespace {

// Rows must stay in Entry's order. The two scale rows have no label of their own, since one "a"
// label stands for both.
constexpr EntryFacts kEntries[] = {
    {Entry::DotSize, &SpiralTexts::dotSize, "3", "dot-size", "dot diameter in pixels", "dot size", nullptr,
     "Width of each dot in pixels"},
    {Entry::Density, &SpiralTexts::density, "2", "density", "dots per degree of turn", "dot density", nullptr,
     "Dots per degree of turn"},
    {Entry::Theta, &SpiralTexts::theta, "0", "theta", "start angle θ0, in whole degrees", "default theta", nullptr,
     "Start angle in degrees, counter-clockwise"},
    {Entry::Width, &SpiralTexts::width, "500", "width", "width of the area cleared and measured, in pixels",
     "canvas width", nullptr, "Width of the area cleared and drawn in, in pixels"},
    {Entry::Height, &SpiralTexts::height, "500", "height", "height of that area, in pixels", "canvas height",
     nullptr, "Height of the area cleared and drawn in, in pixels"},
    {Entry::Phi, &SpiralTexts::phi, "85", "phi",
     "pitch angle φ of the Bernoulli spiral, in whole degrees (0 = radial, 90 = circular)", "φ", "φ (degrees)",
     "Pitch of Bernoulli's spiral in degrees (0 or 90 is not a pitch)"},
    {Entry::ScaleNum, &SpiralTexts::scaleNum, "8", "scale-num", "numerator p of the scale a = p / q", nullptr,
     "a numerator", "Numerator of the scale a, in pixels"},
    {Entry::ScaleDen, &SpiralTexts::scaleDen, "1", "scale-den", "denominator q of the scale a = p / q", nullptr,
     "a denominator", "Denominator of the scale a"},
};

// The table is indexed by the enum, in the enum's order.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kEntries); ++i)
        if (static_cast<std::size_t>(kEntries[i].entry) != i)
            return false;
    return true;
}
// Adding an enum value or a row without the other, or reordering the rows, stops compilation here.
static_assert(inEnumOrder() && std::size(kEntries) == kEntryCount && kEntryCount == static_cast<std::size_t>(Entry::ScaleDen) + 1);

}  // namespace

std::span<const EntryFacts> entries()
{
    return kEntries;
}

const EntryFacts& factsOf(Entry entry)
{
    // There is no range check here. The static_assert is what ties each Entry value to its own
    // row.
    return kEntries[static_cast<std::size_t>(entry)];
}

}  // namespace spiral
