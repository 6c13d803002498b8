// The command line the differential harness prints for a drawing
// (tests/support/drawing_case.h), pasted into a shell, draws that drawing:
// volutra-render lists the same dots and ends with the same message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/drawing_outcome.h"
#include "spiral/numbers/errors.h"

namespace fs = std::filesystem;
using namespace spiral;
using namespace spiral::testing_support;

namespace {

// The dots as volutra-render lists them with --dots (nothing at all when
// there is none).
std::string dotList(const DrawingOutcome& drawn)
{
    if (drawn.dots.empty())
        return "";
    std::string csv = "n,x,y\n";
    for (const DotRun& run : drawn.dots)
        for (std::int64_t n = run.first; n < run.first + run.count; ++n)
            csv += std::to_string(n) + "," + std::to_string(run.centre.x) + "," + std::to_string(run.centre.y) + "\n";
    return csv;
}

}  // namespace

TEST(PrintedCase, DrawsTheCaseFromAShell)
{
    const fs::path dir = fs::temp_directory_path() / ("volutra-printed-case-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const DrawingCase cases[] = {
        {},
        {.spiralType = kBernoulli, .drawMode = kFull, .dotSize = "-7", .density = "-3", .theta = "$2D",
         .phi = "95", .scaleNum = "-8"},
        // texts a shell must be kept from reading: blanks, quotes, signs
        {.spiralType = kBernoulli, .density = " 3"},
        {.theta = "it's"},
        {.theta = "a\tb\nc", .width = "1;2"},
        {.drawMode = kFull, .height = "", .phi = "$HOME"},
        // raises after some dots
        {.spiralType = kBernoulli, .density = "1", .phi = "45", .scaleNum = "-5", .scaleDen = "2"},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c);
        const DrawingOutcome drawn = draw(Path::kReference, c);
        const std::string line = VOLUTRA_RENDER + commandLine(c).substr(std::string("volutra-render").size()) +
                                 " --dots - " + (dir / "out.bmp").string();
        program_run::Options o;
        o.output = (dir / "stdout").string();
        o.errorOutput = (dir / "stderr").string();
        const int status = program_run::wait(program_run::start({"/bin/bash", "-c", line}, o));
        EXPECT_EQ(drawn.error.empty() ? "exit 0" : "exit 1", program_run::describe(status));
        // The program names the option of a text that is not an integer
        // before the message.
        const std::string message = program_run::readFile(o.errorOutput);
        EXPECT_TRUE(drawn.error.empty() ? message.empty() : message.ends_with(errorBoxText(drawn.message) + "\n"))
            << message;
        EXPECT_EQ(dotList(drawn), program_run::readFile(o.output));
    }
    fs::remove_all(dir);
}
