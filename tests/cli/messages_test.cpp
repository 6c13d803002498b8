// What volutra-render tells the user, run as a user would: --help within
// 80 columns, naming each value for what it is; the help and version
// that cannot be written; memory exhaustion in words; the system's reason
// for a file error in the user's language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iconv.h>
#include <sstream>

#include "tests/support/program_run.h"
#include "expected_messages.h"

namespace fs = std::filesystem;
using namespace program_run;

namespace {

class Messages : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("volutra-messages-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs volutra-render in work with `o`'s limits and environment; the
    // exit status as describe() gives it.
    std::string run(const std::vector<std::string>& args, Options o = {})
    {
        std::vector<std::string> argv{VOLUTRA_RENDER};
        argv.insert(argv.end(), args.begin(), args.end());
        o.folder = (dir_ / "work").string();
        if (o.output.empty())
            o.output = (dir_ / "stdout").string();
        o.errorOutput = (dir_ / "stderr").string();
        o.environment.push_back("LC_ALL=C.UTF-8");  // a test's own come first and win
        return describe(wait(start(argv, o)));
    }
    std::string standardOutput() const { return readFile((dir_ / "stdout").string()); }
    std::string standardError() const { return readFile((dir_ / "stderr").string()); }
    fs::path dir_;
};

std::size_t characters(const std::string& line)
{
    std::size_t n = 0;
    for (const char c : line)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

TEST_F(Messages, HelpFitsEightyColumnsAndNamesEachValue)
{
    ASSERT_EQ("exit 0", run({"--help"}));
    const std::string help = standardOutput();
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(characters(line), 80u) << line;
    for (const char* option : {"--dot-size INTEGER=3", "--density INTEGER=2", "--theta INTEGER=0",
                               "--width INTEGER=500", "--height INTEGER=500", "--phi INTEGER=85",
                               "--scale-num INTEGER=8", "--scale-den INTEGER=1", "--dots FILE",
                               "--spiral {bernoulli,archimedes}=archimedes", "--mode {full,cut}=cut",
                               "--format {bmp,png,svg}", "\n  FILE "})
        EXPECT_NE(std::string::npos, help.find(option)) << option;
    EXPECT_EQ(std::string::npos, help.find("TEXT")) << help;
}

// As standard tools do: output that cannot be written is a failure.
TEST_F(Messages, HelpOrVersionThatCannotBeWrittenExitsOne)
{
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        Options o;
        o.output = "/dev/full";
        EXPECT_EQ("exit 1", run({option}, o));
        EXPECT_EQ(expected::kWriteError + ". (No space left on device)\n", standardError());
    }
}

TEST_F(Messages, MemoryExhaustionIsSaidInWords)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer must come first among the libraries, before the one that makes memory scarce";
#endif
    std::ofstream(dir_ / "work/out.bmp") << "earlier picture";
    std::ofstream(dir_ / "work/keep.csv") << "earlier list";
    Options o;
    o.environment = {std::string("LD_PRELOAD=") + SCARCE_MEMORY};
    EXPECT_EQ("exit 1", run({"--dots", "keep.csv", "out.bmp"}, o));
    EXPECT_EQ(expected::kOutOfMemory + "\n", standardError());
    EXPECT_EQ("earlier picture", readFile((dir_ / "work/out.bmp").string()));
    EXPECT_EQ("earlier list", readFile((dir_ / "work/keep.csv").string()));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir_ / "work"), {}));  // no temporary file
}

// strerror in the user's locale: Japanese, from a locale made for the test
// (LOCPATH), where the system has the tools and the translations.
TEST_F(Messages, SystemReasonComesInTheUsersLanguage)
{
    if (!fs::exists("/usr/share/locale/ja/LC_MESSAGES/libc.mo"))
        GTEST_SKIP() << "the C library's Japanese messages are not installed (libc-l10n)";
    const fs::path locales = dir_ / "locales";
    fs::create_directories(locales);
    const std::string make = "localedef -i ja_JP -f UTF-8 '" + (locales / "ja_JP.UTF-8").string() + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "cannot make the ja_JP.UTF-8 locale here (localedef, the locales package)";
    Options o;
    o.environment = {"LOCPATH=" + locales.string(), "LC_ALL=ja_JP.UTF-8"};
    EXPECT_EQ("exit 1", run({"missing/x.bmp"}, o));
    EXPECT_EQ(expected::cannotCreate("missing/x.bmp") + ". (そのようなファイルやディレクトリはありません)\n",
              standardError());
}

// In an EUC-JP locale the whole line is EUC-JP: the program's own words
// are converted, the system's reason comes in it, and the user's own text
// (typed in EUC-JP) is quoted as it came.
TEST_F(Messages, OneLineIsInOneEncoding)
{
    if (!fs::exists("/usr/share/locale/ja/LC_MESSAGES/libc.mo"))
        GTEST_SKIP() << "the C library's Japanese messages are not installed (libc-l10n)";
    const fs::path locales = dir_ / "locales";
    fs::create_directories(locales);
    const std::string make = "localedef -i ja_JP -f EUC-JP '" + (locales / "ja_JP.eucJP").string() + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "cannot make the ja_JP.eucJP locale here (localedef, the locales package)";
    const auto eucJp = [](const std::string& utf8) {
        iconv_t convert = ::iconv_open("EUC-JP", "UTF-8");
        std::string out(utf8.size() * 2, '\0');
        char* in = const_cast<char*>(utf8.data());
        char* to = out.data();
        std::size_t inLeft = utf8.size(), outLeft = out.size();
        ::iconv(convert, &in, &inLeft, &to, &outLeft);
        ::iconv_close(convert);
        out.resize(out.size() - outLeft);
        return out;
    };
    Options o;
    o.environment = {"LOCPATH=" + locales.string(), "LC_ALL=ja_JP.eucJP"};
    const std::string typed = eucJp("渦");  // as an EUC-JP terminal sends it
    EXPECT_EQ("exit 1", run({"--dot-size", typed}, o));
    EXPECT_EQ("volutra-render: --dot-size: '" + typed + eucJp(expected::kNotAnIntegerAfter) + ".\n", standardError());
    EXPECT_EQ("exit 1", run({"missing/" + typed}, o));
    EXPECT_EQ(eucJp(expected::kCannotCreateBefore) + "missing/" + typed + eucJp(expected::kCannotCreateAfter) +
                  ". (" + eucJp("そのようなファイルやディレクトリはありません") + ")\n",
              standardError());
}
