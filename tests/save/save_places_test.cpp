// Where a save may write: names as long as the kernel opens, a current
// folder deeper than any path the system takes, and a dangling link,
// whose target appears only at the commit and is never taken for one's
// own.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "spiral/save/file_commit.h"
#include "tests/support/save_cases.h"
#include "tests/support/scratch_folder.h"

using namespace save_cases;

namespace {

class SavePlaces : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = freshScratchFolder("places");
    }
    void TearDown() override
    {
        if (!deep_.empty())
            removeDeep(root_, deep_);
        fs::remove_all(root_);
    }
    fs::path root_;
    std::vector<std::string> deep_;
};

// Every entry of the current folder, with what it holds, by name.
std::string listing()
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink())
            entries[name] = " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            entries[name] = ": " + shown(name);
        else
            entries[name] = "/";
    }
    std::string text;
    for (const auto& [name, what] : entries)
        text += name + what + "; ";
    return text;
}

}  // namespace

TEST_F(SavePlaces, NameAsLongAsTheKernelOpens)
{
    for (const std::size_t length : {4091u, 4095u}) {
        SCOPED_TRACE(length);
        const fs::path name = longName(root_ / std::to_string(length), length, "p.bmp");
        ASSERT_EQ(length, name.string().size());
        EXPECT_EQ("saved", saveOutcome(name.string()));
        EXPECT_EQ("the new picture", shown(name));
        EXPECT_EQ(std::vector<std::string>{}, strayFiles(root_));
    }
}

// Run in a current folder 5,000 bytes deep, where no whole path reaches.
TEST_F(SavePlaces, CurrentFolderDeeperThanAnyPath)
{
    deep_ = deepFolder(root_, 5000);
    ASSERT_FALSE(deep_.empty());
    struct Row {
        const char* what;
        std::function<void()> arrange;  // in the deep folder
        const char* target;
        rlim_t fileSizeLimit;
        const char* outcome;
        const char* listing;  // the folder's afterwards
    };
    const Row rows[] = {
        {"new picture", [] {}, "p.bmp", RLIM_INFINITY, "saved", "p.bmp: the new picture; "},
        {"earlier picture", [] { make("p.bmp", kOld, 0644); }, "p.bmp", RLIM_INFINITY, "saved",
         "p.bmp: the new picture; "},
        {"dangling link", [] { fs::create_symlink("made.bmp", "link.bmp"); }, "link.bmp", RLIM_INFINITY, "saved",
         "link.bmp -> made.bmp; made.bmp: the new picture; "},
        {"dangling link, file-size limit", [] { fs::create_symlink("made.bmp", "link.bmp"); }, "link.bmp", 4096,
         "EWriteError", "link.bmp -> made.bmp; "},
        {"dangling link into a missing folder", [] { fs::create_symlink("missing/made.bmp", "link.bmp"); },
         "link.bmp", RLIM_INFINITY, "EFCreateError", "link.bmp -> missing/made.bmp; "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string outcome = inChild([&] {
            if (!enter(root_, deep_))
                return std::string("cannot enter the deep folder");
            for (const auto& e : fs::directory_iterator("."))
                fs::remove_all(e.path().filename());
            row.arrange();
            const rlimit limit{row.fileSizeLimit, row.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            spiral::setUpSaveSignals();
            const std::string outcome = saveOutcome(row.target);
            return outcome + " | " + listing();
        });
        EXPECT_EQ(expectedOutcome(row.outcome, row.target) + " | " + row.listing, outcome);
    }
}

// The file a dangling link names is made at the commit, by the renaming of
// the temporary file: it does not exist while the bytes are written, and
// a file that appears there meanwhile (another save's) is never removed
// as if it were this save's own.
TEST_F(SavePlaces, DanglingLinkTargetAppearsOnlyAtTheCommit)
{
    fs::create_symlink("made.bmp", root_ / "link.bmp");
    const std::string link = (root_ / "link.bmp").string();
    {
        spiral::FileCommit file(link);
        file.write("new", 3);
        file.finish();
        EXPECT_FALSE(fs::exists(root_ / "made.bmp"));
        file.commit();
    }
    EXPECT_EQ("new", readFile(root_ / "made.bmp"));
    EXPECT_TRUE(fs::is_symlink(root_ / "link.bmp"));

    fs::remove(root_ / "made.bmp");
    {
        spiral::FileCommit file(link);
        file.write("new", 3);
        make(root_ / "made.bmp", "another save's picture", 0644);
    }  // given up
    EXPECT_EQ("another save's picture", readFile(root_ / "made.bmp"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(root_));
}
