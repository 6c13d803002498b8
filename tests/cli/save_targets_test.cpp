// volutra-render saving where a renaming would break its word, run as a
// user would: a bind-mounted file, a file with an ACL and attributes, a
// folder with a default ACL, a name as long as the kernel opens and a
// current folder deeper than any path.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "tests/support/program_run.h"
#include "tests/support/save_files.h"
#include "tests/support/scratch_folder.h"

using namespace program_run;
using namespace save_files;

namespace {

constexpr std::size_t kPictureSize = 750054;

class SaveTargets : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = freshScratchFolder("targets");
        fs::create_directories(dir_ / "work");
    }
    void TearDown() override
    {
        if (appendOnly_)
            chattr("-a", work());
        for (const fs::path& m : mounts_)
            ::umount(m.c_str());
        if (!deep_.empty())
            removeDeep(dir_ / "work", deep_);
        fs::remove_all(dir_);
    }
    std::string run(const std::vector<std::string>& args, Options o = {})
    {
        std::vector<std::string> argv{VOLUTRA_RENDER};
        argv.insert(argv.end(), args.begin(), args.end());
        o.folder = work().string();
        o.errorOutput = (dir_ / "stderr").string();
        o.environment = {"LC_ALL=C.UTF-8"};
        const std::string status = describe(wait(start(argv, o)));
        return status + readFile(dir_ / "stderr");
    }
    fs::path work() const { return dir_ / "work"; }
    ino_t inode(const char* name) const
    {
        struct stat st {};
        return ::lstat((work() / name).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    bool appendOnly_ = false;
    fs::path dir_;
    std::vector<fs::path> mounts_;
    std::vector<std::string> deep_;
};

}  // namespace

// Containers mount single files; renaming over one gives EBUSY.
TEST_F(SaveTargets, BindMountedOutputsAreWrittenInPlace)
{
    for (const char* name : {"out.bmp", "list.csv"}) {
        make(work() / name, "old", 0644);
        make(dir_ / name, "old", 0640);
        if (!bindMount(dir_ / name, work() / name))
            GTEST_SKIP() << "cannot bind-mount a file here (needs root)";
        mounts_.push_back(work() / name);
    }
    EXPECT_EQ("exit 0", run({"--dots", "list.csv", "out.bmp"}));
    EXPECT_EQ(kPictureSize, readFile(dir_ / "out.bmp").size());
    EXPECT_TRUE(readFile(dir_ / "list.csv").starts_with("n,x,y\n0,250,250\n"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(work()));
}

TEST_F(SaveTargets, AclAndAttributesAreKept)
{
    const fs::path out = work() / "out.bmp";
    make(out, "old", 0640);
    if (!setfacl({"-m", "u:65534:rw"}, out))
        GTEST_SKIP() << "cannot set an ACL here (setfacl from the acl package, a file system with ACLs)";
    ::setxattr(out.c_str(), "user.origin", "volutra", 7, 0);  // where the file system takes it
    struct stat before {};
    ::stat(out.c_str(), &before);
    const auto attributesBefore = attributes(out);

    EXPECT_EQ("exit 0", run({"out.bmp"}));
    struct stat after {};
    ::stat(out.c_str(), &after);
    EXPECT_EQ(kPictureSize, readFile(out).size());
    EXPECT_EQ(attributesBefore, attributes(out));
    EXPECT_EQ(before.st_mode, after.st_mode);  // 0660: the ACL's mask, not the group's old bits
    EXPECT_EQ(before.st_uid, after.st_uid);
    EXPECT_EQ(before.st_gid, after.st_gid);
}

// chattr's flags a user may set, and (for root) a trusted attribute, stay
// with the picture that replaces the old one.
TEST_F(SaveTargets, InodeFlagsAndTrustedAttributesAreKept)
{
    const fs::path out = work() / "out.bmp";
    make(out, "old", 0644);
    if (!chattr("+dA", out))
        GTEST_SKIP() << "cannot set inode flags here (chattr, a file system with them)";
    ::setxattr(out.c_str(), "trusted.origin", "volutra", 7, 0);  // where root runs the tests
    const unsigned flagsBefore = inodeFlags(out);
    const auto attributesBefore = attributes(out);
    const ino_t before = inode("out.bmp");

    EXPECT_EQ("exit 0", run({"out.bmp"}));
    EXPECT_EQ(kPictureSize, readFile(out).size());
    EXPECT_NE(before, inode("out.bmp")) << "replaced, not written in place";
    EXPECT_EQ(flagsBefore, inodeFlags(out));
    EXPECT_EQ(attributesBefore, attributes(out));
}

// The kernel applies the folder's default ACL (the umask then counts for
// nothing): the new picture is what open(…, O_CREAT, 0666) makes.
TEST_F(SaveTargets, NewFileTakesTheFoldersDefaultAcl)
{
    if (!setfacl({"-d", "-m", "u:65534:rw,u::rw,g::r,o::r,m::rw"}, work()))
        GTEST_SKIP() << "cannot set a default ACL here (setfacl from the acl package, a file system with ACLs)";
    const mode_t mask = ::umask(022);
    ::close(::open((work() / "made by open").c_str(), O_WRONLY | O_CREAT, 0666));
    ::umask(mask);
    Options o;
    o.umask = 022;
    EXPECT_EQ("exit 0", run({"--dots", "list.csv", "new.bmp"}, o));
    for (const char* name : {"new.bmp", "list.csv"}) {
        SCOPED_TRACE(name);
        struct stat made {}, reference {};
        ::stat((work() / name).c_str(), &made);
        ::stat((work() / "made by open").c_str(), &reference);
        EXPECT_EQ(reference.st_mode, made.st_mode);
        EXPECT_EQ(attributes(work() / "made by open"), attributes(work() / name));
    }
}

TEST_F(SaveTargets, NameAsLongAsTheKernelOpens)
{
    const fs::path picture = longName(work(), 4091, "p.bmp");
    ASSERT_EQ(4091u, picture.string().size());
    EXPECT_EQ("exit 0", run({picture.string()}));
    EXPECT_EQ(kPictureSize, readFile(picture).size());
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(work()));
}

// Run from a folder 5,000 bytes deep: both outputs, and a dangling link.
TEST_F(SaveTargets, CurrentFolderDeeperThanAnyPath)
{
    deep_ = deepFolder(work(), 5000);
    ASSERT_FALSE(deep_.empty());
    ASSERT_TRUE(enter(work(), deep_));
    fs::create_symlink("made.bmp", "link.bmp");
    make("list.csv", "old", 0644);
    ASSERT_EQ(0, ::chdir(dir_.c_str()));

    Options o;
    o.deeper = deep_;
    EXPECT_EQ("exit 0", run({"--dots", "list.csv", "link.bmp"}, o));
    ASSERT_TRUE(enter(work(), deep_));
    EXPECT_EQ(kPictureSize, readFile("made.bmp").size());
    EXPECT_TRUE(fs::is_symlink("link.bmp"));
    EXPECT_TRUE(readFile("list.csv").starts_with("n,x,y\n0,250,250\n"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles("."));
    ASSERT_EQ(0, ::chdir(dir_.c_str()));
}

// Out of descriptors at any point of finding the place or making the
// temporary files: the save fails and changes nothing, never writes in
// place (`ulimit -n 4` once destroyed the old picture).
TEST_F(SaveTargets, OutOfDescriptorsChangesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own: out of them it reports "
                    "objects it cannot check as faults";
#endif
    const std::string old = "earlier picture";
    bool failed = false, saved = false;
    for (rlim_t limit = 4; limit <= 12; ++limit) {  // 3 leaves the loader none for the libraries
        SCOPED_TRACE(limit);
        std::ofstream(work() / "p.bmp") << old;
        std::ofstream(work() / "l.csv") << old;
        const ino_t picture = inode("p.bmp"), list = inode("l.csv");
        Options o;
        o.openFileLimit = limit;
        const std::string outcome = run({"--dots", "l.csv", "p.bmp"}, o);
        if (outcome == "exit 0") {
            saved = true;
            EXPECT_EQ(kPictureSize, readFile(work() / "p.bmp").size());
            EXPECT_NE(picture, inode("p.bmp")) << "written in place";
            EXPECT_NE(list, inode("l.csv")) << "written in place";
        } else {
            failed = true;
            EXPECT_TRUE(outcome.starts_with("exit 1")) << outcome;
            EXPECT_TRUE(outcome.ends_with(". (Too many open files)\n")) << outcome;
            EXPECT_EQ(old, readFile(work() / "p.bmp"));
            EXPECT_EQ(old, readFile(work() / "l.csv"));
            EXPECT_EQ(picture, inode("p.bmp"));
        }
        EXPECT_EQ(std::vector<std::string>{}, strayFiles(work()));
    }
    EXPECT_TRUE(failed && saved) << "the limits tried should both fail and succeed";
}

// A folder that takes new names but lets none go (chattr +a): an old
// picture there is written in place, a new one directly under its name,
// and no temporary file is left that nobody could remove.
TEST_F(SaveTargets, AppendOnlyFolderKeepsNoTemporaryFile)
{
    std::ofstream(work() / "old.bmp") << "earlier picture";
    const ino_t before = inode("old.bmp");
    if (!chattr("+a", work()))
        GTEST_SKIP() << "cannot make an append-only folder here (needs root and chattr's file system)";
    appendOnly_ = true;
    EXPECT_EQ("exit 0", run({"old.bmp"}));
    EXPECT_EQ(kPictureSize, readFile(work() / "old.bmp").size());
    EXPECT_EQ(before, inode("old.bmp"));
    EXPECT_EQ("exit 0", run({"--dots", "new.csv", "new.bmp"}));
    EXPECT_EQ(kPictureSize, readFile(work() / "new.bmp").size());
    EXPECT_TRUE(readFile(work() / "new.csv").starts_with("n,x,y\n"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(work()));
}
