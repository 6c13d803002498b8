// volutra-render --from, run as a user would: a PNG or SVG it wrote draws
// again to the same bytes, options beside --from change the last drawing,
// texts no shell could type come back byte for byte, and a file without
// drawings or a damaged one is an error naming it, with no picture
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "spiral/numbers/errors.h"
#include "spiral/formats/png_drawings.h"
#include "spiral/draw/renderer.h"
#include "spiral/formats/svg_metadata.h"

namespace fs = std::filesystem;
using namespace program_run;
using namespace std::string_literals;

namespace {

class FromPicture : public testing::Test {
protected:
    void SetUp() override { dir_ = freshScratchFolder("from"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs volutra-render with `args` in the test's folder; standard error
    // goes to the file "stderr" there.
    std::string run(std::vector<std::string> args)
    {
        args.insert(args.begin(), VOLUTRA_RENDER);
        Options o;
        o.folder = dir_.string();
        o.errorOutput = (dir_ / "stderr").string();
        return describe(wait(start(args, o)));
    }
    std::string read(const std::string& name) const { return readFile((dir_ / name).string()); }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream((dir_ / name).string(), std::ios::binary) << bytes;
    }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    fs::path dir_;
};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<std::vector<std::string>> kDrawings = {
    {},
    {"--spiral", "bernoulli", "--mode", "full"},
    {"--dot-size", "9", "--width", "300", "--height", "200", "--theta=-30"},
    {"--density", "$10", "--scale-num", " 0x3", "--width", "0"},  // no dot
};

}  // namespace

TEST_F(FromPicture, DrawsItsOwnPicturesAgainToTheSameBytes)
{
    for (const std::vector<std::string>& args : kDrawings) {
        std::string line;
        for (const std::string& a : args)
            line += a + ' ';
        SCOPED_TRACE(line);
        for (const char* format : {"png", "svg", "bmp"})
            ASSERT_EQ("exit 0", run(with(args, {"made."s + format})));
        for (const char* from : {"made.png", "made.svg"})
            for (const char* format : {"png", "svg", "bmp"}) {
                ASSERT_EQ("exit 0", run({"--from", from, "again."s + format})) << read("stderr");
                EXPECT_EQ(read("made."s + format), read("again."s + format)) << from << " to " << format;
            }
    }
}

TEST_F(FromPicture, OptionsBesideItChangeTheLastDrawing)
{
    const std::vector<std::string> args = {"--spiral", "bernoulli", "--width", "400"};
    ASSERT_EQ("exit 0", run(with(args, {"old.png"})));
    ASSERT_EQ("exit 0", run({"--from", "old.png", "--density", "5", "--mode", "full", "new.png"}));
    ASSERT_EQ("exit 0", run(with(args, {"--density", "5", "--mode", "full", "expected.png"})));
    EXPECT_EQ(read("expected.png"), read("new.png"));
    // The drawing they change is drawn as any: an error is an error.
    EXPECT_EQ("exit 1", run({"--from", "old.png", "--phi", "abc", "bad.png"}));
    EXPECT_FALSE(exists("bad.png"));
}

// A window's picture: several drawings, texts with control characters and
// bytes that are no UTF-8 (the last one stopped at its φ, after clearing).
TEST_F(FromPicture, TextsOfAnyBytesComeBackAsTyped)
{
    spiral::Drawing first, second, odd;
    second.texts.width = "300";
    second.texts.dotSize = "7";
    odd.texts.height = "200";
    odd.texts.phi = "8\x01\x1B\xFF\"<&>% 5\0"s;
    odd.texts.scaleDen = "\xED\xA0\x80";  // a lone surrogate, as the window keeps it
    odd.spiralType = spiral::kBernoulli;
    const std::vector<spiral::Drawing> drawings = {first, second, odd};
    spiral::Surface surface;
    spiral::DrawingHistory history;
    for (const spiral::Drawing& d : drawings)
        try {
            history.draw(surface, d);
        } catch (const spiral::Exception&) {
        }
    ASSERT_EQ(drawings, history.drawings());
    const std::vector<std::uint8_t> png = spiral::encodePng(surface, spiral::pngTexts(drawings));
    write("window.png", std::string(png.begin(), png.end()));

    ASSERT_EQ("exit 0", run({"--from", "window.png", "again.svg"})) << read("stderr");
    EXPECT_EQ(drawings, spiral::drawingsOfSvg(read("again.svg")).drawings);
    ASSERT_EQ("exit 0", run({"--from", "again.svg", "again.png"})) << read("stderr");
    EXPECT_EQ(read("window.png"), read("again.png"));
}

TEST_F(FromPicture, AFileWithoutDrawingsIsAnErrorNamingIt)
{
    ASSERT_EQ("exit 0", run({"picture.png"}));
    ASSERT_EQ("exit 0", run({"picture.bmp"}));
    const std::string png = read("picture.png");
    write("short.png", png.substr(0, png.size() - 100));
    std::string flipped = png;
    flipped[png.find("Volutra drawing") + 40] ^= 0x20;
    write("flipped.png", flipped);
    write("notes.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n</svg>\n");
    struct Row {
        std::string file, message;
    };
    const Row rows[] = {
        {"missing.png", "The file missing.png cannot be read. (No such file or directory)"},
        {"picture.bmp", "The file picture.bmp is a BMP picture, which keeps no drawings (PNG and SVG do)."},
        {"short.png", "The file short.png is damaged: it ends inside a chunk (IDAT)."},
        {"flipped.png", "The file flipped.png is damaged: the checksum of a chunk (tEXt) is wrong."},
        {"notes.svg", "The file notes.svg holds no drawings of Volutra."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ("exit 1", run({"--from", row.file, "out.png"}));
        EXPECT_EQ(row.message + "\n", read("stderr"));
        EXPECT_FALSE(exists("out.png"));
    }
}
