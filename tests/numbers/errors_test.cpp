#include <gtest/gtest.h>

#include "spiral/numbers/errors.h"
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

// A message quoting a text of megabytes is held once: what() reads the
// message itself, which has room for the box's full stop.
TEST(ErrorKinds, HoldALongMessageOnce)
{
    const std::string text(1 << 20, '7');
    const spiral::EConvertError error(text);
    EXPECT_EQ(error.message().c_str(), error.what());
    EXPECT_EQ(expected::notAnInteger(text), error.message());
    ASSERT_TRUE(error.quote());
    EXPECT_EQ(text.size(), error.quote()->length);

    std::string message = error.message();
    message.reserve(message.size() + 1);
    const char* const held = message.data();
    const std::string boxText = errorBoxText(std::move(message));
    EXPECT_EQ(held, boxText.data());  // the full stop appended in place
    EXPECT_EQ(expected::notAnInteger(text) + ".", boxText);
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
