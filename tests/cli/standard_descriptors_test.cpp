// volutra-render started with standard descriptors closed, as cron or a
// daemon may start it (`>&-`, `2>&-`, `<&-`): its files never land on
// them, so nothing meant for standard output or error goes into a file,
// and output asked of a closed standard output fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "expected_messages.h"

namespace fs = std::filesystem;
using namespace program_run;

namespace {

const std::string kOld = "earlier file";

struct Row {
    const char* what;
    std::vector<std::string> args;
    std::vector<int> closed;
    const char* status;
    std::string errorOutput;  // where standard error stays open
    const char* picture;      // what x.bmp holds afterwards: "old" or "new"
    const char* list;         // what hl.csv holds: "old" or "list"
};

// What a file holds, in a word: the old text, a new picture, the default
// drawing's dot list, or its first bytes.
std::string shown(const std::string& bytes)
{
    if (bytes == kOld)
        return "old";
    if (bytes.size() == 750054 && bytes.starts_with("BM"))
        return "new";
    if (bytes.starts_with("n,x,y\n0,250,250\n") && bytes.ends_with(",497,291\n"))
        return "list";
    return bytes.substr(0, 40);
}

}  // namespace

TEST(StandardDescriptors, ClosedOnesAreNeverAFilesDescriptor)
{
    const std::string writeError = expected::kWriteError + ". (Bad file descriptor)\n";
    const Row rows[] = {
        {.what = "picture to a closed standard output", .args = {"--dots", "hl.csv", "-"}, .closed = {1},
         .status = "exit 1", .errorOutput = writeError, .picture = "old", .list = "old"},
        {.what = "list to a closed standard output", .args = {"--dots", "-", "x.bmp"}, .closed = {1},
         .status = "exit 1", .errorOutput = writeError, .picture = "old", .list = "old"},
        {.what = "both files, every standard descriptor closed", .args = {"--dots", "hl.csv", "x.bmp"},
         .closed = {0, 1, 2}, .status = "exit 0", .errorOutput = "", .picture = "new", .list = "list"},
        {.what = "a bad entry, standard error closed", .args = {"--dot-size", "abc", "--dots", "hl.csv", "x.bmp"},
         .closed = {2}, .status = "exit 1", .errorOutput = "", .picture = "old", .list = "old"},
    };
    const fs::path dir = freshScratchFolder("closed-descriptors");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::ofstream(dir / "x.bmp") << kOld;
        std::ofstream(dir / "hl.csv") << kOld;
        Options o;
        o.folder = dir.string();
        o.environment = {"LC_ALL=C.UTF-8"};
        o.closed = row.closed;
        const bool errorOpen = std::find(row.closed.begin(), row.closed.end(), 2) == row.closed.end();
        if (errorOpen)
            o.errorOutput = (dir / "stderr").string();
        std::vector<std::string> argv{VOLUTRA_RENDER};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        EXPECT_EQ(row.status, describe(wait(start(argv, o))));
        if (errorOpen) {
            EXPECT_EQ(row.errorOutput, readFile((dir / "stderr").string()));
        }
        EXPECT_EQ(row.picture, shown(readFile((dir / "x.bmp").string())));
        EXPECT_EQ(row.list, shown(readFile((dir / "hl.csv").string())));
    }
    fs::remove_all(dir);
}
