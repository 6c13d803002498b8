// A drawing's texts as fields and as a command line: any bytes an entry
// may hold come back byte for byte, and a line that is not one the
// program writes is not taken for a drawing.
#include <gtest/gtest.h>

#include <string>

#include "spiral/formats/drawing_text.h"

using namespace spiral;

namespace {

using namespace std::string_literals;

Drawing withDotSize(const std::string& text)
{
    Drawing d;
    d.texts.dotSize = text;
    return d;
}

}  // namespace

TEST(DrawingText, EscapesWhatNoFieldMayHoldAndReadsItBack)
{
    struct Row {
        std::string typed, escaped;
    };
    const Row rows[] = {
        {"3", "3"},
        {"", ""},
        {"$FF", "$FF"},
        {" 3", "%203"},                        // a blank parts the fields
        {"50%", "50%25"},                      // the escape itself
        {"a\"b<c>&d", "a%22b%3Cc%3E%26d"},     // markup
        {"\t\n\r\x01\x7F"s, "%09%0A%0D%01%7F"},  // control characters
        {"\0"s, "%00"},
        {"\xFF\xFE", "%FF%FE"},                // no UTF-8 at all
        {"\xC3", "%C3"},                       // a character cut short
        {"\xC0\xAF", "%C0%AF"},                // an overlong '/'
        {"\xED\xA0\x80", "%ED%A0%80"},         // a lone surrogate, as the window keeps it
        {"\xC2\x85", "%C2%85"},                // C1 control NEL
        {"\xEF\xBF\xBF", "%EF%BF%BF"},         // U+FFFF, which XML refuses
        {"３φ\xF0\x9F\x8C\x80", "３φ\xF0\x9F\x8C\x80"},  // printable UTF-8 stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.escaped);
        EXPECT_EQ(row.escaped, escapedText(row.typed));
        EXPECT_EQ(row.typed, unescapedText(row.escaped));
        EXPECT_EQ(withDotSize(row.typed), drawingOfLine(drawingLine(withDotSize(row.typed))));
    }
}

TEST(DrawingText, EveryByteComesBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    Drawing d;
    for (std::string SpiralTexts::*text : {&SpiralTexts::dotSize, &SpiralTexts::phi, &SpiralTexts::scaleDen})
        d.texts.*text = all;
    d.spiralType = kBernoulli;
    d.drawMode = kFull;
    EXPECT_EQ(d, drawingOfLine(drawingLine(d)));
}

TEST(DrawingText, LineOfTheDefaultDrawing)
{
    EXPECT_EQ("spiral=archimedes mode=cut dot-size=3 density=2 theta=0 width=500 height=500 phi=85 scale-num=8 "
              "scale-den=1",
              drawingLine(Drawing{}));
}

TEST(DrawingText, RefusesLinesItDoesNotWrite)
{
    const std::string good = drawingLine(Drawing{});
    const std::string rows[] = {
        "",
        good.substr(0, good.rfind(' ')),          // a field missing
        good + " theta=0",                        // a field twice
        good + " colour=red",                     // a field unknown
        good + " ",                               // an empty field
        "spiral=spiral " + good.substr(good.find(' ') + 1),  // no such spiral
        "mode=2 " + good.substr(0, good.find(" mode=")) + good.substr(good.find(" dot-size")),
        good.substr(0, good.find("dot-size=3")) + "dot-size=%4" + good.substr(good.find(" density")),
        good.substr(0, good.find("dot-size=3")) + "dot-size=%G1" + good.substr(good.find(" density")),
        good.substr(0, good.find("dot-size=3")) + "dot-size=\x01" + good.substr(good.find(" density")),
        good.substr(0, good.find("dot-size=3")) + "dot-size=\xFF" + good.substr(good.find(" density")),
    };
    for (const std::string& line : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::nullopt, drawingOfLine(line));
    }
}

TEST(DrawingText, CommandLineQuotesWhatAShellWouldSplit)
{
    struct Row {
        std::string typed, option;
    };
    const Row rows[] = {
        {"3", "--dot-size=3"},
        {"-2", "--dot-size=-2"},
        {"", "--dot-size="},
        {"$FF", "--dot-size='$FF'"},
        {"it's", "--dot-size='it'\\''s'"},
        {"３", "--dot-size='３'"},
        {"1\t2\x01\xFF", "--dot-size=$'1\\x092\\x01\\xFF'"},
        {"a'\\b\x7F", "--dot-size=$'a\\'\\\\b\\x7F'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        const std::string line = commandLine(withDotSize(row.typed));
        EXPECT_NE(std::string::npos, line.find(" " + row.option + " --density=2")) << line;
    }
    EXPECT_EQ("volutra-render --spiral=archimedes --mode=cut --dot-size=3 --density=2 --theta=0 --width=500 "
              "--height=500 --phi=85 --scale-num=8 --scale-den=1",
              commandLine(Drawing{}));
}
