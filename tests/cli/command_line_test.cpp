// volutra-render run as a user would: for each command line, the exit
// status, the message, and which files it created or changed (none where
// it fails before drawing).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "expected_messages.h"

namespace fs = std::filesystem;
using namespace program_run;

namespace {

// Every file under `dir` with its content; a link shows where it leads.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(dir).string();
        if (e.is_symlink())
            files[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            files[name] = readFile(e.path());
    }
    return files;
}

// The names created, changed or removed between two snapshots.
std::vector<std::string> changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    std::vector<std::string> names;
    for (const auto& [name, content] : after)
        if (!before.contains(name) || before.at(name) != content)
            names.push_back(name);
    for (const auto& [name, content] : before)
        if (!after.contains(name))
            names.push_back(name + " (removed)");
    return names;
}

struct CommandCase {
    std::vector<std::string> args;
    int exitStatus;
    std::string standardError;  // a regular expression
    std::vector<std::string> changed;
    std::string outputStarts = "";  // what standard output starts with
};

// A regular expression that matches `text` literally.
std::string literal(const std::string& text)
{
    static const std::regex special(R"([\\^$.*+?()[\]{}|])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Standard error holding `line` alone.
std::string only(const std::string& line)
{
    return "^" + literal(line) + "\n$";
}

const char* const kSameFile = "^--dots and FILE name the same file";

// A bad text as the command line reports it: the option that held it, the
// message whole.
std::string notAnInteger(const std::string& option, const std::string& text)
{
    return only("volutra-render: " + option + ": " + expected::notAnInteger(text) + ".");
}

// A file error as the command line reports it: the message, then the
// system's reason, in English (the runs below are in the C.UTF-8 locale).
std::string cannotCreate(const std::string& name, const std::string& reason)
{
    return only(expected::cannotCreate(name) + ". (" + reason + ")");
}

const std::vector<std::string> kEnglish = {"LC_ALL=C.UTF-8"};

const std::string kBmpSignature = "BM";
const std::string kPngSignature = "\x89PNG\r\n\x1a\n";
const std::string kSvgSignature = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ";

// Runs volutra-render in `folder` with standard output and error to files.
int runIn(const fs::path& folder, const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    std::vector<std::string> argv{VOLUTRA_RENDER};
    argv.insert(argv.end(), args.begin(), args.end());
    Options o;
    o.folder = folder.string();
    o.output = out.string();
    o.errorOutput = err.string();
    o.environment = kEnglish;
    return wait(start(argv, o));
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = freshScratchFolder("cli");
        fs::create_directories(dir_ / "work/sub");
        fs::create_directories(dir_ / "logs");
        std::ofstream(dir_ / "work/out.bmp") << "old picture";
        std::ofstream(dir_ / "work/keep.csv") << "old list";
        fs::create_symlink("out.bmp", dir_ / "work/link.bmp");
        fs::create_hard_link(dir_ / "work/out.bmp", dir_ / "work/hard.bmp");
        fs::create_symlink("made.bmp", dir_ / "work/dangling.csv");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

TEST_F(CommandLine, ExitStatusMessageAndFilesWritten)
{
    const std::string kNoEmptyName = cannotCreate("", "No such file or directory");
    const std::vector<CommandCase> cases = {
        // An empty value is the empty text, never the next argument.
        {{"--theta=", "out.bmp"}, 1, notAnInteger("--theta", ""), {}},
        {{"--theta=", "--width=300", "out.bmp"}, 1, notAnInteger("--theta", ""), {}},
        {{"--dot-size=", "out.bmp"}, 1, notAnInteger("--dot-size", ""), {}},
        {{"--density=", "out.bmp"}, 1, notAnInteger("--density", ""), {}},
        {{"--width=", "out.bmp"}, 1, notAnInteger("--width", ""), {}},
        {{"--height=", "out.bmp"}, 1, notAnInteger("--height", ""), {}},
        {{"--phi=", "--spiral", "bernoulli", "out.bmp"}, 1, notAnInteger("--phi", ""), {}},
        {{"--scale-num=", "out.bmp"}, 1, notAnInteger("--scale-num", ""), {}},
        {{"--scale-den=", "out.bmp"}, 1, notAnInteger("--scale-den", ""), {}},
        // Of two bad texts, the one the drawing converts first.
        {{"--scale-den", "q", "--density", "d", "out.bmp"}, 1, notAnInteger("--density", "d"), {}},
        {{"--phi", "p", "out.bmp"}, 1, notAnInteger("--phi", "p"), {}},  // converted for Archimedes's too
        {{"--dots=", "out.bmp"}, 1, kNoEmptyName, {}},
        {{"--dots=", "--theta", "10"}, 1, kNoEmptyName, {}},
        {{"--spiral=", "out.bmp"}, 2, "not in \\{bernoulli,archimedes\\}", {}},
        {{"--mode=", "out.bmp"}, 2, "not in \\{full,cut\\}", {}},
        {{"--", "--theta="}, 0, "^$", {"--theta="}},  // after "--", a file name like any
        // The dot list destroys nothing.
        {{"--dots", "keep.csv", "--density", "abc", "out.bmp"}, 1, notAnInteger("--density", "abc"), {}},
        {{"--dots", "new.csv", "--density=-2", "out.bmp"}, 1, only(expected::kNeverReachesTheEdge), {}},
        {{"--dots", "-", "--density=-2", "out.bmp"}, 1, only(expected::kNeverReachesTheEdge), {}},
        {{"--dots", "keep.csv", "--spiral", "bernoulli", "--scale-num", "-8", "out.bmp"}, 1,
         only(expected::kInvalidOp + "."), {"keep.csv"}},  // the dots before the error
        {{"--dots", "keep.csv", "out.bmp"}, 0, "^$", {"hard.bmp", "keep.csv", "out.bmp"}},
        // Both outputs are made before the drawing (the drawing's own error
        // would come later), and neither is replaced unless both are whole.
        {{"--dots", "keep.csv", "--spiral", "bernoulli", "--scale-num", "-8", "sub/missing/p.bmp"}, 1,
         cannotCreate("sub/missing/p.bmp", "No such file or directory"), {}},
        {{"--dots", "keep.csv", "/dev/full"}, 1, only(expected::kWriteError + ". (No space left on device)"), {}},
        {{"--dots", "/dev/full", "out.bmp"}, 1, only(expected::kWriteError + ". (No space left on device)"), {}},
        {{"--dots", "sub/new.csv", "new.bmp"}, 0, "^$", {"new.bmp", "sub/new.csv"}},
        // One file for both is a usage error, whatever the names.
        {{"--dots", "out.bmp", "--density", "0", "out.bmp"}, 2, kSameFile, {}},
        {{"--dots", "out.bmp", "out.bmp"}, 2, kSameFile, {}},
        {{"--dots", "./out.bmp", "out.bmp"}, 2, kSameFile, {}},
        {{"--dots", "link.bmp", "out.bmp"}, 2, kSameFile, {}},
        {{"--dots", "hard.bmp", "out.bmp"}, 2, kSameFile, {}},
        {{"--dots", "new.bmp", "sub/../new.bmp"}, 2, kSameFile, {}},
        {{"--dots", "dangling.csv", "made.bmp"}, 2, kSameFile, {}},
        {{"--dots", "volutra.bmp"}, 2, kSameFile, {}},
        // "-" is standard output for the picture as for the list, "./-" a
        // file called "-"; the two never share standard output or a file.
        {{"-"}, 0, "^$", {}, kBmpSignature},
        {{"--format", "png", "-"}, 0, "^$", {}, kPngSignature},
        {{"--format", "svg", "-"}, 0, "^$", {}, kSvgSignature},
        {{"--", "-"}, 0, "^$", {}, kBmpSignature},
        {{"./-"}, 0, "^$", {"-"}},
        {{"--dots", "./-", "-"}, 0, "^$", {"-"}, kBmpSignature},
        {{"--dots", "-", "./-"}, 0, "^$", {"-"}, "n,x,y\n"},
        {{"--dots", "-", "-"}, 2, "^--dots and FILE both name standard output\n", {}},
        // Standard output is a file of its own: logs/stdout.
        {{"--dots", "../logs/stdout", "-"}, 2, kSameFile, {}},
        {{"--dots", "-", "../logs/stdout"}, 2, kSameFile, {}},
        {{"--dots", "/dev/stdout", "-"}, 2, kSameFile, {}},
    };
    for (const CommandCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        SCOPED_TRACE("volutra-render" + line);
        const auto before = snapshot(dir_ / "work");
        const int status = runIn(dir_ / "work", c.args, dir_ / "logs/stdout", dir_ / "logs/stderr");
        EXPECT_EQ("exit " + std::to_string(c.exitStatus), describe(status));
        const std::string err = readFile((dir_ / "logs/stderr").string());
        EXPECT_TRUE(std::regex_search(err, std::regex(c.standardError))) << err;
        const std::string out = readFile((dir_ / "logs/stdout").string());
        EXPECT_EQ(c.outputStarts, out.substr(0, c.outputStarts.size()));
        if (c.outputStarts == kBmpSignature) {
            EXPECT_EQ(750054u, out.size());
        }
        const auto after = snapshot(dir_ / "work");
        EXPECT_EQ(c.changed, changes(before, after));
        if (after.contains("keep.csv") && after.at("keep.csv") != "old list") {
            EXPECT_TRUE(after.at("keep.csv").starts_with("n,x,y\n")) << after.at("keep.csv").substr(0, 40);
        }
        // Back to the start for the next row.
        TearDown();
        SetUp();
    }
}



// A drawing that ends as it should without a single dot still writes
// every output: the list its header alone, the picture whole.
TEST_F(CommandLine, DrawingWithoutDotsWritesEveryOutput)
{
    struct Row {
        std::vector<std::string> args;
        const char* list;  // in work, or "-" for standard output
        const char* picture;
        const std::string& signature;
    };
    const Row rows[] = {
        {{"--width", "0", "--dots", "keep.csv", "out.bmp"}, "keep.csv", "out.bmp", kBmpSignature},
        {{"--width=-8", "--height", "3", "--dots", "keep.csv", "new.png"}, "keep.csv", "new.png", kPngSignature},
        {{"--height", "0", "--dots", "-", "out.bmp"}, "-", "out.bmp", kBmpSignature},
        {{"--width", "0", "--dots", "keep.csv", "out.svg"}, "keep.csv", "out.svg", kSvgSignature},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[1]);
        EXPECT_EQ("exit 0", describe(runIn(dir_ / "work", row.args, dir_ / "logs/stdout", dir_ / "logs/stderr")));
        const fs::path list = std::string(row.list) == "-" ? dir_ / "logs/stdout" : dir_ / "work" / row.list;
        EXPECT_EQ("n,x,y\n", readFile(list.string()));
        const std::string picture = readFile((dir_ / "work" / row.picture).string());
        EXPECT_EQ(row.signature, picture.substr(0, row.signature.size()));
        TearDown();
        SetUp();
    }
}

// The picture's format: --format where given, else the name's extension
// in any case (.png: PNG, .svg: SVG), else BMP.
TEST_F(CommandLine, FormatFollowsTheNameUnlessGiven)
{
    struct Row {
        std::vector<std::string> args;
        const char* file;
        const std::string& signature;
    };
    const Row rows[] = {
        {{"x.png"}, "x.png", kPngSignature},
        {{"X.PNG"}, "X.PNG", kPngSignature},
        {{"x.Png"}, "x.Png", kPngSignature},
        {{"x.bmp"}, "x.bmp", kBmpSignature},
        {{"x"}, "x", kBmpSignature},
        {{"x.png.txt"}, "x.png.txt", kBmpSignature},
        {{"--format", "bmp", "x.png"}, "x.png", kBmpSignature},
        {{"--format", "png", "x.bmp"}, "x.bmp", kPngSignature},
        {{"x.svg"}, "x.svg", kSvgSignature},
        {{"X.SVG"}, "X.SVG", kSvgSignature},
        {{"x.svg.bmp"}, "x.svg.bmp", kBmpSignature},
        {{"--format", "svg", "x.png"}, "x.png", kSvgSignature},
        {{"--format", "bmp", "x.svg"}, "x.svg", kBmpSignature},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path work = dir_ / "work";
        EXPECT_EQ("exit 0", describe(runIn(work, row.args, dir_ / "logs/stdout", dir_ / "logs/stderr")));
        const std::string picture = readFile((work / row.file).string());
        EXPECT_EQ(row.signature, picture.substr(0, row.signature.size()));
        fs::remove(work / row.file);
    }
}
