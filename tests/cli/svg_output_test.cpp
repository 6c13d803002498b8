// volutra-render's SVG, run as a user would: the same document in a file
// named .svg and on standard output with --format svg, looking like the BMP
// of the same drawing (librsvg, thresholded at 50 %: intersection over
// union at least 0.99), none after an error, and the densest default
// drawing under 10 MB.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/svg_look.h"

namespace fs = std::filesystem;
using namespace program_run;
using namespace spiral::testing_support;

namespace {

class SvgOutput : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = freshScratchFolder("svg");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs volutra-render with `args` in the test's folder; standard output
    // goes to the file "stdout" there.
    std::string run(std::vector<std::string> args)
    {
        args.insert(args.begin(), VOLUTRA_RENDER);
        Options o;
        o.folder = dir_.string();
        o.output = (dir_ / "stdout").string();
        return describe(wait(start(args, o)));
    }
    std::string read(const char* name) const { return readFile((dir_ / name).string()); }

    fs::path dir_;
};

std::vector<std::uint8_t> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

// The document without the drawings it names (<desc> to </metadata>),
// which other tests read back: what is left draws the picture.
std::string shapesOnly(std::string svg)
{
    const std::size_t from = svg.find("<desc>"), to = svg.find("</metadata>\n");
    if (from != std::string::npos && to != std::string::npos)
        svg.erase(from, to + std::strlen("</metadata>\n") - from);
    return svg;
}

}  // namespace

TEST_F(SvgOutput, LooksLikeTheBmpInAFileAndOnStandardOutput)
{
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"--spiral", "bernoulli", "--mode", "full"},
        {"--dot-size", "60", "--density", "1", "--scale-num", "60", "--mode", "full"},
        {"--dot-size", "8", "--width", "300", "--height", "200", "--mode", "full"},
        // discs 9000 pixels across around a far centre, cut to the picture
        {"--dot-size", "9000", "--density", "1", "--width", "20500", "--height", "20500", "--scale-num", "300",
         "--theta", "120"},
        {"--width", "0"},  // no dot
    };
    for (const std::vector<std::string>& args : rows) {
        std::string line = "volutra-render";
        for (const std::string& a : args)
            line += ' ' + a;
        SCOPED_TRACE(line);
        const auto with = [&](std::vector<std::string> more) {
            more.insert(more.begin(), args.begin(), args.end());
            return more;
        };
        ASSERT_EQ("exit 0", run(with({"picture.bmp"})));
        ASSERT_EQ("exit 0", run(with({"picture.svg"})));
        ASSERT_EQ("exit 0", run(with({"--format", "svg", "-"})));
        const std::string svg = read("picture.svg");
        EXPECT_EQ(svg, read("stdout"));
        const double iou =
            intersectionOverUnion(blackPixelsOfBmp(read("picture.bmp")), blackPixelsOfSvg(bytesOf(svg)));
        EXPECT_GE(iou, 0.99);
    }
}

// A drawing that paints no dot still writes its document, wherever asked:
// the background and the cleared area.
TEST_F(SvgOutput, ADrawingWithoutDotsIsItsClearedArea)
{
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"500\" height=\"500\" "
        "viewBox=\"0 0 500 500\">\n"
        "<rect width=\"500\" height=\"500\" fill=\"#fff\"/>\n";
    const std::string tail = "</svg>\n";
    struct Row {
        std::vector<std::string> args;
        std::string shapes;
    };
    const std::vector<Row> rows = {
        {{"--dot-size", "1"}, "<rect x=\"0\" y=\"0\" width=\"500\" height=\"500\" fill=\"#fff\"/>\n"},
        {{"--dot-size", "0", "--width", "300", "--height", "200"},
         "<rect x=\"0\" y=\"0\" width=\"300\" height=\"200\" fill=\"#fff\"/>\n"},
        {{"--width", "0"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front() + " " + row.args[1]);
        for (const std::vector<std::string>& where :
             {std::vector<std::string>{"empty.svg"}, {"--format", "svg", "empty.bmp"}, {"--format", "svg", "-"}}) {
            std::vector<std::string> args = row.args;
            args.insert(args.end(), where.begin(), where.end());
            ASSERT_EQ("exit 0", run(args));
            EXPECT_EQ(head + row.shapes + tail, shapesOnly(read(where.back() == "-" ? "stdout" : where.back().c_str())));
        }
    }
}

TEST_F(SvgOutput, NoneAfterAnError)
{
    EXPECT_EQ("exit 1", run({"--spiral", "bernoulli", "--scale-num", "-8", "picture.svg"}));
    EXPECT_FALSE(fs::exists(dir_ / "picture.svg"));
}

TEST_F(SvgOutput, DensityOneMillionStaysSmall)
{
    ASSERT_EQ("exit 0", run({"--density", "1000000", "dense.svg"}));
    EXPECT_LT(fs::file_size(dir_ / "dense.svg"), 10'000'000u);
}
