// The rule both programs use to choose a picture's format by its name.
#include <gtest/gtest.h>

#include "spiral/formats/picture_format.h"

using namespace spiral;

namespace {

std::string formatOf(const std::string& fileName)
{
    const std::optional<PictureFormat> format = formatOfName(fileName);
    return format ? nameOf(*format) : "none";
}

}  // namespace

TEST(PictureFormat, FollowsTheExtensionInAnyCase)
{
    EXPECT_EQ("png", formatOf("spiral.png"));
    EXPECT_EQ("png", formatOf("SPIRAL.PNG"));
    EXPECT_EQ("png", formatOf("spiral.pNg"));
    EXPECT_EQ("png", formatOf("folder/.png"));  // a hidden file's name is its own extension
    EXPECT_EQ("png", formatOf("渦巻き.png"));
    EXPECT_EQ("bmp", formatOf("spiral.bmp"));
    EXPECT_EQ("bmp", formatOf("spiral.png.BMP"));  // the last extension counts
}

TEST(PictureFormat, OtherNamesAreLeftToTheCaller)
{
    EXPECT_EQ("none", formatOf("spiral"));
    EXPECT_EQ("none", formatOf("spiral.png.txt"));
    EXPECT_EQ("none", formatOf("spiralpng"));  // no dot
    EXPECT_EQ("none", formatOf("png"));
    EXPECT_EQ("none", formatOf("spiral.png "));  // a trailing blank is part of the name
    EXPECT_EQ("none", formatOf("pictures.png/spiral"));
    EXPECT_EQ("none", formatOf("-"));
    EXPECT_EQ("none", formatOf(""));
}

TEST(PictureFormat, EveryFormatIsNamedByItsExtension)
{
    for (const PictureFormatName& f : pictureFormats()) {
        EXPECT_EQ(f.format, formatNamed(f.name));
        EXPECT_EQ(f.format, formatOfName(std::string("x.") + f.name));
        EXPECT_STREQ(f.name, nameOf(f.format));
    }
    EXPECT_EQ(std::nullopt, formatNamed("PNG"));  // --format takes the lower-case name only
    EXPECT_EQ(std::nullopt, formatNamed(""));
}
