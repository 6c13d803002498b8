#include <gtest/gtest.h>

#include "errors.h"

using spiral::errorBoxText;

TEST(ErrorKinds, CarryTheirMessages)
{
    EXPECT_STREQ("'abc' は整数ではありません", spiral::EConvertError("abc").what());
    EXPECT_STREQ("0 による浮動小数点数除算", spiral::EZeroDivide().what());
    EXPECT_STREQ("不正な浮動小数点数演算命令", spiral::EInvalidOp().what());
    EXPECT_STREQ("浮動小数点数のオーバーフロー", spiral::EOverflow().what());
    EXPECT_STREQ("ファイル c:\\volutra.bmp を作成できません", spiral::EFCreateError("c:\\volutra.bmp").what());
    EXPECT_STREQ("ファイル  を作成できません", spiral::EFCreateError("").what());  // empty name
    EXPECT_STREQ("ストリームへの書き込みエラー", spiral::EWriteError().what());
}

TEST(ErrorKinds, KeepTheWholeMessagePastANul)
{
    const std::string text("5\0x", 3);
    EXPECT_EQ("'" + text + "' は整数ではありません", spiral::EConvertError(text).message());
}

TEST(ErrorBoxText, AddsFullStopAfterCharactersAboveIt)
{
    EXPECT_EQ("'abc' は整数ではありません.", errorBoxText(spiral::EConvertError("abc").what()));
    EXPECT_EQ("abc.", errorBoxText("abc"));
    EXPECT_EQ("abc/.", errorBoxText("abc/"));  // '/' is above '.'
    EXPECT_EQ("done.", errorBoxText("done."));   // '.' is not above itself
    EXPECT_EQ("abc-", errorBoxText("abc-"));     // '-' is below '.'
    EXPECT_EQ("abc ", errorBoxText("abc "));
    EXPECT_EQ("θ.", errorBoxText("θ"));         // a multi-byte character counts by its lead byte
    EXPECT_EQ("", errorBoxText(""));
}
