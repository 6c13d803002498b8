#include <gtest/gtest.h>

#include "errors.h"
#include "expected_messages.h"

using spiral::errorBoxText;

// Every message the program reports, against the tests' copy of its text:
// the one place the program's texts are pinned one by one.
TEST(ErrorKinds, CarryTheirMessages)
{
    EXPECT_EQ(expected::notAnInteger("abc"), spiral::EConvertError("abc").what());
    EXPECT_EQ(expected::kZeroDivide, spiral::EZeroDivide().what());
    EXPECT_EQ(expected::kInvalidOp, spiral::EInvalidOp().what());
    EXPECT_EQ(expected::kOverflow, spiral::EOverflow().what());
    EXPECT_EQ(expected::cannotCreate("c:\\volutra.bmp"), spiral::EFCreateError("c:\\volutra.bmp").what());
    EXPECT_EQ(expected::cannotCreate(""), spiral::EFCreateError("").what());  // empty name
    EXPECT_EQ(expected::kWriteError, spiral::EWriteError().what());
    EXPECT_EQ(expected::kOutOfMemory, spiral::outOfMemoryMessage());
    EXPECT_EQ(expected::kNeverReachesTheEdge, spiral::neverReachesTheEdgeMessage());
    EXPECT_EQ(expected::kTooManyDots, spiral::tooManyDotsMessage());
}

TEST(ErrorKinds, KeepTheWholeMessagePastANul)
{
    const std::string text("5\0x", 3);
    EXPECT_EQ(expected::notAnInteger(text), spiral::EConvertError(text).message());
}

TEST(ErrorBoxText, AddsFullStopAfterCharactersAboveIt)
{
    EXPECT_EQ(expected::notAnInteger("abc") + ".", errorBoxText(spiral::EConvertError("abc").what()));
    EXPECT_EQ("abc.", errorBoxText("abc"));
    EXPECT_EQ("abc/.", errorBoxText("abc/"));  // '/' is above '.'
    EXPECT_EQ("done.", errorBoxText("done."));   // '.' is not above itself
    EXPECT_EQ("abc-", errorBoxText("abc-"));     // '-' is below '.'
    EXPECT_EQ("abc ", errorBoxText("abc "));
    EXPECT_EQ("θ.", errorBoxText("θ"));         // a multi-byte character counts by its lead byte
    EXPECT_EQ("", errorBoxText(""));
}
