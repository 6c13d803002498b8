// The differential harness (support/drawing_outcome.h) as gtest
// assertions: EXPECT_TRUE(drawsAsTheReference(c)) fails with what differs
// and the case's command line.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/drawing_outcome.h"

namespace spiral::testing_support {

inline ::testing::AssertionResult agree(const Comparison& comparison)
{
    if (comparison.difference.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << comparison.difference;
}

inline ::testing::AssertionResult drawsAsTheReference(const DrawingCase& c, Path fast = Path::kFastListed,
                                                      const Surface& start = Surface())
{
    return agree(compareWithReference(c, fast, start));
}

// The fast loop without a listener against the fast loop listing every
// dot, which takes every dot in order, where the reference is too slow.
inline ::testing::AssertionResult drawsAsListed(const DrawingCase& c, const Surface& start = colouredRaster())
{
    const std::string difference = differenceBetween(draw(Path::kFastListed, c, start),
                                                     draw(Path::kFastUnlisted, c, start), "listed", "unlisted");
    if (difference.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference << describe(c);
}

}  // namespace spiral::testing_support
