// The save against the file it replaces: each row makes a folder with an
// earlier picture, saves as a given user, and checks the outcome, the bytes
// every name shows, owner, group and mode, and that no temporary file
// stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bmp_writer.h"
#include "child_process.h"
#include "errors.h"
#include "expected_messages.h"
#include "picture_file.h"
#include "save_outcome.h"
#include "save_signals.h"

using namespace spiral;
using namespace testing_child;
namespace fs = std::filesystem;

namespace {

// Every earlier picture that make writes holds exactly these bytes, so the checks compare against
// them to tell an untouched file from a replaced one.
const std::string kOld = "earlier picture";

// Reads the whole file as raw bytes; a missing or unreadable file yields an empty string, so a
// comparison with a picture fails instead of throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Encodes one fixed drawing, so every call returns the same bytes; the save writes them and the
// checks expect them.
std::string newPicture()
{
    Surface s;
    s.setPenColor(0x123456);
    s.Rectangle(10, 10, 20, 20);
    const auto bytes = encodeBmp(s);
    return {bytes.begin(), bytes.end()};
}

// The mode is set with chmod after writing, so the umask does not shape it. Owner and group change
// only when running as root; otherwise the file keeps the test user's ids, which is why the loop
// below skips cases that expect another owner.
void make(const fs::path& path, mode_t mode, uid_t uid = 0, gid_t gid = 0)
{
    std::ofstream(path, std::ios::binary) << kOld;
    ::chmod(path.c_str(), mode);
    if (::geteuid() == 0)
        ::lchown(path.c_str(), uid, gid);
}

// Only the last folder gets the mode and owner; parents made along the way keep the defaults.
void folder(const fs::path& path, mode_t mode, uid_t uid = 0, gid_t gid = 0)
{
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    if (::geteuid() == 0)
        ::chown(path.c_str(), uid, gid);
}

// Who saves: the test's own user, or the unprivileged user (a member of
// the shared group), which needs the test to run as root.
enum class Saver { Me, Other };

// What a name shows afterwards.
enum class Shows { New, Old, Nothing, LinkToo };

// The state of one name after the save; uid, gid and mode are checked only for Shows::New and
// Shows::Old, and are ignored for Nothing and LinkToo.
struct Expect {
    const char* name;
    Shows shows;
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

// arrange receives the case's own folder, and target and every Expect name are relative to it.
struct SaveCase {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    const char* target;
    Saver saver;
    rlim_t fileSizeLimit;  // RLIM_INFINITY: none
    const char* outcome;   // "saved", "EFCreateError" or "EWriteError"
    std::vector<Expect> after;
};

// saveOutcomeOf turns the save's result or error into the text that expectedOutcome builds for
// comparison.
std::string saveOutcome(const std::string& name)
{
    return saveOutcomeOf([&] {
        const std::string bytes = newPicture();
        saveFileBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), name);
    });
}

// For example "EWriteError" becomes "EWriteError: " followed by kWriteError whatever the name,
// while "saved" comes back unchanged; only the create error names the file.
std::string expectedOutcome(const std::string& kind, const std::string& name)
{
    if (kind == "EFCreateError")
        return "EFCreateError: " + expected::cannotCreate(name);
    if (kind == "EWriteError")
        return "EWriteError: " + expected::kWriteError;
    return kind;
}

class SaveCases : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs apart, and leftovers under the same name are
        // removed first.
        root_ = fs::temp_directory_path() / ("volutra-save-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::chmod(root_.c_str(), 0755);
    }
    void TearDown() override
    {
        // Mounts go first so the folders below are plain again. Folders are then set back to 0755
        // so that read-only ones (0555) can be emptied, skipping links so chmod does not reach
        // their targets.
        for (const fs::path& m : mounts_)
            ::umount(m.c_str());
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_directory() && !e.is_symlink())
                ::chmod(e.path().c_str(), 0755);
        fs::remove_all(root_);
    }
    // A file system of 1 MiB: room for one picture, not for two.
    bool smallDisk(const fs::path& at)
    {
        fs::create_directories(at);
        // Mounting needs root, so a failure returns false and the caller skips instead of failing.
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0)
            return false;
        // Recorded so that TearDown unmounts it.
        mounts_.push_back(at);
        return true;
    }
    fs::path root_;
    std::vector<fs::path> mounts_;
};

// Every temporary file left anywhere under `dir`.
std::vector<std::string> strayFiles(const fs::path& dir)
{
    // Temporary files are recognised by the ".volutra-" prefix, at any depth.
    std::vector<std::string> stray;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().starts_with(".volutra-"))
            stray.push_back(e.path().string());
    return stray;
}

}  // namespace

TEST_F(SaveCases, KeepIdentityAndProtectionsOrLoseNothing)
{
    // me and myGroup are the effective ids, the owner and group a file gets when the test cannot
    // set another.
    const bool root = ::geteuid() == 0;
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    const mode_t newMode = 0644;  // 0666 under the umask 022 the child sets

    const std::vector<SaveCase> cases = {
        {"plain picture: mode kept",
         [](const fs::path& d) { make(d / "p.bmp", 0640); }, "p.bmp", Saver::Me, RLIM_INFINITY,
         "saved", {{"p.bmp", Shows::New, me, myGroup, 0640}}},
        {"another user's picture saved by root: owner and group kept",
         [](const fs::path& d) { make(d / "p.bmp", 0604, kOther, kOtherGroup); }, "p.bmp", Saver::Me,
         RLIM_INFINITY, "saved", {{"p.bmp", Shows::New, kOther, kOtherGroup, 0604}}},
        {"shared group's picture saved by a member: group and mode kept",
         [](const fs::path& d) {
             // The saver is kOther and belongs to kSharedGroup, so the expected owner kOther means
             // the picture was replaced by a file the saver made, with the group and 0660 kept.
             folder(d / "shared", 0770, 0, kSharedGroup);
             make(d / "shared/p.bmp", 0660, 0, kSharedGroup);
         },
         "shared/p.bmp", Saver::Other, RLIM_INFINITY, "saved",
         {{"shared/p.bmp", Shows::New, kOther, kSharedGroup, 0660}}},
        {"two hard links: written in place, both names show it",
         [](const fs::path& d) {
             make(d / "a.bmp", 0644);
             // Both names share one inode, so both showing the new bytes means the inode was
             // written into rather than replaced.
             fs::create_hard_link(d / "a.bmp", d / "b.bmp");
         },
         "a.bmp", Saver::Me, RLIM_INFINITY, "saved",
         {{"a.bmp", Shows::New, me, myGroup, 0644}, {"b.bmp", Shows::New, me, myGroup, 0644}}},
        {"writable picture in another user's folder: written in place",
         [](const fs::path& d) {
             // The folder belongs to root and is 0755, so the other user cannot add a file beside
             // the picture; the expected owner 0 shows it was written into in place.
             folder(d / "theirs", 0755);
             make(d / "theirs/p.bmp", 0666);
         },
         "theirs/p.bmp", Saver::Other, RLIM_INFINITY, "saved",
         {{"theirs/p.bmp", Shows::New, 0, 0, 0666}}},
        {"another user's writable picture in a sticky folder: written in place",
         [](const fs::path& d) {
             folder(d / "sticky", 01777);
             make(d / "sticky/p.bmp", 0666);
         },
         "sticky/p.bmp", Saver::Other, RLIM_INFINITY, "saved",
         {{"sticky/p.bmp", Shows::New, 0, 0, 0666}}},
        {"read-only picture",
         [](const fs::path& d) { make(d / "p.bmp", 0444, kOther, kOtherGroup); }, "p.bmp", Saver::Other,
         RLIM_INFINITY, "EFCreateError", {{"p.bmp", Shows::Old, kOther, kOtherGroup, 0444}}},
        {"read-only folder, no picture yet",
         [](const fs::path& d) { folder(d / "ro", 0555, kOther, kOtherGroup); }, "ro/p.bmp", Saver::Other,
         RLIM_INFINITY, "EFCreateError", {{"ro/p.bmp", Shows::Nothing, 0, 0, 0}}},
        {"read-only folder and picture",
         [](const fs::path& d) {
             // The folder stays writable until the picture is in it and is locked to 0555 only
             // afterwards.
             folder(d / "ro", 0755, kOther, kOtherGroup);
             make(d / "ro/p.bmp", 0444, kOther, kOtherGroup);
             ::chmod((d / "ro").c_str(), 0555);
         },
         "ro/p.bmp", Saver::Other, RLIM_INFINITY, "EFCreateError",
         {{"ro/p.bmp", Shows::Old, kOther, kOtherGroup, 0444}}},
        {"link to a picture: the picture is replaced, the link stays",
         [](const fs::path& d) {
             make(d / "real.bmp", 0600);
             // The link is relative, so it resolves inside the case's folder.
             fs::create_symlink("real.bmp", d / "link.bmp");
         },
         "link.bmp", Saver::Me, RLIM_INFINITY, "saved",
         {{"real.bmp", Shows::New, me, myGroup, 0600}, {"link.bmp", Shows::LinkToo, 0, 0, 0}}},
        {"dangling link: the file it names is made, the link stays",
         [](const fs::path& d) { fs::create_symlink("made.bmp", d / "link.bmp"); }, "link.bmp", Saver::Me,
         RLIM_INFINITY, "saved",
         {{"made.bmp", Shows::New, me, myGroup, newMode}, {"link.bmp", Shows::LinkToo, 0, 0, 0}}},
        {"dangling link into a missing folder",
         [](const fs::path& d) { fs::create_symlink("missing/made.bmp", d / "link.bmp"); }, "link.bmp",
         Saver::Me, RLIM_INFINITY, "EFCreateError", {{"missing", Shows::Nothing, 0, 0, 0}}},
        {"file-size limit: a short write",
         [](const fs::path& d) { make(d / "p.bmp", 0644); }, "p.bmp", Saver::Me, 4096, "EWriteError",
         {{"p.bmp", Shows::Old, me, myGroup, 0644}}},
        {"file-size limit with no earlier picture",
         [](const fs::path&) {}, "p.bmp", Saver::Me, 4096, "EWriteError",
         {{"p.bmp", Shows::Nothing, 0, 0, 0}}},
    };

    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, named by its description.
        const fs::path dir = root_ / c.what;
        fs::create_directories(dir);
        // Arranging comes before the skip checks, so a skipped case's folder stays until TearDown
        // removes it.
        c.arrange(dir);
        if (c.saver == Saver::Other && !root) {
            std::printf("[ SKIPPED  ] %s: needs root, to save as another user\n", c.what);
            continue;
        }
        // Only the first expected entry is checked. For example, "another user's picture saved by
        // root" expects owner kOther, which make cannot set without root, so the case is skipped.
        if (!root && c.after[0].uid != me && c.after[0].shows != Shows::Nothing) {
            std::printf("[ SKIPPED  ] %s: needs root, to make another user's file\n", c.what);
            continue;
        }
        const std::string name = (dir / c.target).string();
        const std::string outcome = inChild([&] {
            ::umask(022);
            // Exceeding RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process, while
            // the file-size rows expect EWriteError; so the signals are set up before the limit.
            setUpSaveSignals();
            if (c.saver == Saver::Other && !becomeUser(kOther, kOtherGroup, {kSharedGroup}))
                return std::string("could not become the other user");
            // Soft and hard limits are equal; RLIM_INFINITY leaves writes unbounded, while 4096
            // cuts the picture's write short.
            const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("setrlimit failed");
            return saveOutcome(name);
        });
        EXPECT_EQ(expectedOutcome(c.outcome, name), outcome);
        for (const Expect& e : c.after) {
            SCOPED_TRACE(e.name);
            const fs::path path = dir / e.name;
            struct stat st {};
            // lstat must fail, so not even a dangling link may be left under that name.
            if (e.shows == Shows::Nothing) {
                EXPECT_NE(0, ::lstat(path.c_str(), &st));
                continue;
            }
            // is_symlink looks at the link itself, while readFile follows it, so the bytes come
            // from its target.
            if (e.shows == Shows::LinkToo) {
                EXPECT_TRUE(fs::is_symlink(path));
                EXPECT_EQ(newPicture(), readFile(path));
                continue;
            }
            // ASSERT stops before st is read after a failed lstat, and lstat makes a link in place
            // of the file fail S_ISREG.
            ASSERT_EQ(0, ::lstat(path.c_str(), &st));
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(e.shows == Shows::New ? newPicture() : kOld, readFile(path));
            EXPECT_EQ(e.uid, st.st_uid);
            EXPECT_EQ(e.gid, st.st_gid);
            // The mask keeps the permission, setuid, setgid and sticky bits and drops the
            // file-type bits.
            EXPECT_EQ(e.mode, st.st_mode & 07777);
        }
        EXPECT_EQ(std::vector<std::string>{}, strayFiles(dir));
    }
}

// A full disk with an older picture in place: the temporary copy finds no
// room, the save fails, and the older picture stays byte for byte.
TEST_F(SaveCases, FullDiskKeepsTheOldPicture)
{
    const fs::path disk = root_ / "disk";
    if (!smallDisk(disk))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // Written directly rather than with make, so its size is known exactly.
    const std::string old(750054, 'o');
    std::ofstream(disk / "p.bmp", std::ios::binary) << old;
    // The name is irrelevant because the write-error text does not include it.
    EXPECT_EQ(expectedOutcome("EWriteError", ""), saveOutcome((disk / "p.bmp").string()));
    EXPECT_EQ(old, readFile(disk / "p.bmp"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(disk));
}

// A link planted by another user in a shared sticky folder is followed only
// where the kernel lets the saver follow it (fs.protected_symlinks).
TEST_F(SaveCases, PlantedLinkInAStickyFolderIsRefusedWhereTheKernelRefusesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to plant a link as another user";
    // An unreadable sysctl file gives an empty string, which is not "1", so the test skips.
    if (readFile("/proc/sys/fs/protected_symlinks").substr(0, 1) != "1")
        GTEST_SKIP() << "fs.protected_symlinks is off here: the kernel follows such links";
    // The sticky folder belongs to root, and the link is given to kOther. The kernel then refuses
    // to let root follow it, because the link's owner is neither the follower nor the folder's
    // owner.
    folder(root_ / "tmp", 01777);
    make(root_ / "victim", 0644);
    fs::create_symlink(root_ / "victim", root_ / "tmp/p.bmp");
    ASSERT_EQ(0, ::lchown((root_ / "tmp/p.bmp").c_str(), kOther, kOtherGroup));
    const std::string name = (root_ / "tmp/p.bmp").string();
    // The save runs here as root, not as the link's owner; the victim must keep its earlier bytes.
    EXPECT_EQ(expectedOutcome("EFCreateError", name), saveOutcome(name));
    EXPECT_EQ(kOld, readFile(root_ / "victim"));
    EXPECT_TRUE(fs::is_symlink(root_ / "tmp/p.bmp"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(root_));
}
