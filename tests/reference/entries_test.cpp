// The table of the entries against the draw command: its order is the
// order the command converts the texts in, and its defaults draw.
#include <gtest/gtest.h>

#include <optional>

#include "spiral/reference/entries.h"
#include "spiral/numbers/errors.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/reference/spiral_texts.h"
#include "spiral/raster/surface.h"

using namespace spiral;

namespace {

// The entry the draw command names when it first meets a text that is no
// integer, or nothing when every text converts.
std::optional<Entry> firstEntryRejected(const SpiralTexts& texts)
{
    Surface scratch;
    try {
        prepareDrawing(scratch, texts, kBernoulli, kCut);
    } catch (const EConvertError& e) {
        return e.entry();
    }
    return std::nullopt;
}

}  // namespace

// With the texts from the i-th on not integers, the i-th is the one told.
TEST(Entries, TableIsInConversionOrder)
{
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        SpiralTexts texts;
        for (std::size_t j = i; j < kEntryCount; ++j)
            texts.*entries()[j].text = "x";
        EXPECT_EQ(entries()[i].entry, firstEntryRejected(texts)) << entries()[i].name;
    }
}

TEST(Entries, DefaultsAllConvert)
{
    EXPECT_EQ(std::nullopt, firstEntryRejected(SpiralTexts{}));
}
