// volutra-render saving where a renaming would break its word, run as a
// user would: a bind-mounted file, a file with an ACL and attributes, a
// folder with a default ACL, a name as long as the kernel opens and a
// current folder deeper than any path.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "../program_run.h"
#include "../save_files.h"
#include "../scratch_folder.h"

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
