// The fast drawing loop against the reference loop over random parameter
// sets whose reference run stays short: both spirals and modes, any start
// angle, odd and negative sizes, densities of either sign and now and
// then a text that makes the drawing fail. The cases come from one seed
// (test_seed.h).
#include <gtest/gtest.h>

#include "tests/support/drawing_expect.h"
#include "tests/support/random_drawings.h"
#include "tests/support/test_seed.h"

using namespace spiral;
using namespace spiral::testing_support;

TEST(FastRenderer, RandomParameterSetsDrawTheSame)
{
    const std::uint64_t seed = testSeed();
    SCOPED_TRACE(seedTrace(seed));
    RandomDrawings maker(seed);
    for (int i = 0; i < 2000; ++i) {
        const DrawingCase c = maker.next();
        const Path fast = i % 2 ? Path::kFastListed : Path::kFastUnlisted;
        ASSERT_TRUE(agree(compareWithReference(c, fast))) << "case " << i;
    }
}
