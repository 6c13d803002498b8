// The save against the file it replaces (save_cases.h): owners, groups and
// modes, links, limits, and the protections a renaming could lose: ACLs,
// extended attributes, a file mounted over its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>

#include "tests/support/save_cases.h"
#include "tests/support/scratch_folder.h"

using namespace save_cases;

namespace {

// One scratch folder per test. Mounts made by a row are recorded so they can be taken down before
// the folder is removed.
class SaveCases : public testing::Test {
protected:
    void SetUp() override
    {
        // 0755 so that rows saving as the other user can pass through the scratch folder to their
        // own subfolders.
        root_ = freshScratchFolder("save");
        ::chmod(root_.c_str(), 0755);
    }
    void TearDown() override
    {
        // Mounts come off first: a mount point cannot be removed while something is mounted on it,
        // and the tmpfs or bind-mounted file would stop remove_all.
        for (const fs::path& m : mounts_)
            ::umount(m.c_str());
        // Rows leave folders at 0555. Every real folder gets 0755 back so remove_all can delete
        // what is inside; links are skipped so chmod does not act on their targets.
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_directory() && !e.is_symlink())
                ::chmod(e.path().c_str(), 0755);
        fs::remove_all(root_);
    }
    // A file system of 1 MiB: room for one picture, not for two.
    bool smallDisk(const fs::path& at)
    {
        // The mount point must exist before mounting. If the mount fails (it needs root) the
        // caller gets false and skips, and nothing is recorded to unmount.
        fs::create_directories(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0)
            return false;
        // Recorded only after a successful mount, so TearDown never unmounts something this test
        // did not mount.
        mounts_.push_back(at);
        return true;
    }
    // `source` mounted over `target`; skips the row where that cannot be.
    void mountOver(const fs::path& source, const fs::path& target)
    {
        // Only a successful bind mount is recorded, so TearDown never unmounts something this test
        // did not mount.
        if (!bindMount(source, target))
            throw Skip{"cannot bind-mount a file here (needs root)"};
        // Recorded only after a successful mount, so TearDown unmounts exactly the mounts this
        // test made.
        mounts_.push_back(target);
    }
    fs::path root_;
    std::vector<fs::path> mounts_;
};

// Passes the options to setfacl on `path`. Where that cannot be done, the row throws Skip instead
// of failing.
void acl(const std::vector<std::string>& options, const fs::path& path)
{
    if (!setfacl(options, path))
        throw Skip{"cannot set an ACL here (setfacl from the acl package, a file system with ACLs)"};
}

}  // namespace

TEST_F(SaveCases, KeepIdentityAndProtectionsOrLoseNothing)
{
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    const mode_t newMode = 0644;  // 0666 under the umask 022 the child sets

    // Each row builds files in a fresh folder and saves to its target as the given saver, then
    // checks the outcome and, for each listed path, what it shows and its owner, group and mode.
    // Written::Replaced and Written::InPlace state how the row expects the new picture to reach
    // the name.
    checkSaveCases(root_, {
        {.what = "plain picture: mode kept",
         .arrange = [](const fs::path& d) { make(d / "p.bmp", kOld, 0640); },
         .target = "p.bmp", .written = Written::Replaced,
         .after = {{"p.bmp", Shows::New, me, myGroup, 0640}}},
        {.what = "another user's picture saved by root: owner and group kept",
         .arrange = [](const fs::path& d) { make(d / "p.bmp", kOld, 0604, kOther, kOtherGroup); },
         .target = "p.bmp", .written = Written::Replaced,
         .after = {{"p.bmp", Shows::New, kOther, kOtherGroup, 0604}}},
        {.what = "own picture of a shared group saved by a member: group kept",
         .arrange = [](const fs::path& d) {
             // The folder belongs to the other user, so that user may create and rename files
             // there; the picture's group is one the saver belongs to and may give a new file.
             folder(d / "mine", 0755, kOther, kOtherGroup);
             make(d / "mine/p.bmp", kOld, 0660, kOther, kSharedGroup);
         },
         .target = "mine/p.bmp", .saver = Saver::Other, .written = Written::Replaced,
         .after = {{"mine/p.bmp", Shows::New, kOther, kSharedGroup, 0660}}},
        {.what = "own picture of a group the saver is not in: written in place, group kept",
         .arrange = [](const fs::path& d) {
             // Group 0 is not among the saver's groups, and an unprivileged owner may only set a
             // file's group to one of their own, so a fresh file could not carry it; the old file
             // is rewritten instead.
             folder(d / "mine", 0755, kOther, kOtherGroup);
             make(d / "mine/p.bmp", kOld, 0660, kOther, 0);
         },
         .target = "mine/p.bmp", .saver = Saver::Other, .written = Written::InPlace,
         .after = {{"mine/p.bmp", Shows::New, kOther, 0, 0660}}},
        {.what = "shared group's picture saved by a member: written in place, owner kept",
         .arrange = [](const fs::path& d) {
             // The saver reaches the folder and the file through the shared group only. Root owns
             // the file, and a fresh file made by the saver could not be given to root, so the
             // file is rewritten in place.
             folder(d / "shared", 0770, 0, kSharedGroup);
             make(d / "shared/p.bmp", kOld, 0660, 0, kSharedGroup);
         },
         .target = "shared/p.bmp", .saver = Saver::Other, .written = Written::InPlace,
         .after = {{"shared/p.bmp", Shows::New, 0, kSharedGroup, 0660}}},
        {.what = "two hard links: written in place, both names show it",
         .arrange = [](const fs::path& d) {
             // Two names for one file: a fresh file put under a.bmp would leave b.bmp showing the
             // old picture, so the file both names share is written.
             make(d / "a.bmp", kOld, 0644);
             fs::create_hard_link(d / "a.bmp", d / "b.bmp");
         },
         .target = "a.bmp", .written = Written::InPlace,
         .after = {{"a.bmp", Shows::New, me, myGroup, 0644}, {"b.bmp", Shows::New, me, myGroup, 0644}}},
        {.what = "writable picture in another user's folder: written in place",
         .arrange = [](const fs::path& d) {
             // The folder is not writable by the saver, so no fresh file can be made beside the
             // picture, but the 0666 picture itself can be written.
             folder(d / "theirs", 0755);
             make(d / "theirs/p.bmp", kOld, 0666);
         },
         .target = "theirs/p.bmp", .saver = Saver::Other, .written = Written::InPlace,
         .after = {{"theirs/p.bmp", Shows::New, 0, 0, 0666}}},
        {.what = "another user's writable picture in a sticky folder: written in place",
         .arrange = [](const fs::path& d) {
             // In a sticky folder only a file's owner (or the folder's) may remove or replace it,
             // so the other user can only write the existing file.
             folder(d / "sticky", 01777);
             make(d / "sticky/p.bmp", kOld, 0666);
         },
         .target = "sticky/p.bmp", .saver = Saver::Other, .written = Written::InPlace,
         .after = {{"sticky/p.bmp", Shows::New, 0, 0, 0666}}},
        {.what = "read-only picture",
         .arrange = [](const fs::path& d) { make(d / "p.bmp", kOld, 0444, kOther, kOtherGroup); },
         .target = "p.bmp", .saver = Saver::Other, .outcome = "EFCreateError",
         .after = {{"p.bmp", Shows::Old, kOther, kOtherGroup, 0444}}},
        {.what = "read-only folder, no picture yet",
         .arrange = [](const fs::path& d) { folder(d / "ro", 0555, kOther, kOtherGroup); },
         .target = "ro/p.bmp", .saver = Saver::Other, .outcome = "EFCreateError",
         .after = {{"ro/p.bmp", Shows::Nothing, 0, 0, 0}}},
        {.what = "read-only folder and picture",
         .arrange = [](const fs::path& d) {
             // The folder is writable while the picture is made, and only then loses its write
             // bit.
             folder(d / "ro", 0755, kOther, kOtherGroup);
             make(d / "ro/p.bmp", kOld, 0444, kOther, kOtherGroup);
             ::chmod((d / "ro").c_str(), 0555);
         },
         .target = "ro/p.bmp", .saver = Saver::Other, .outcome = "EFCreateError",
         .after = {{"ro/p.bmp", Shows::Old, kOther, kOtherGroup, 0444}}},
        {.what = "link to a picture: the picture is replaced, the link stays",
         .arrange = [](const fs::path& d) {
             // A relative link to an existing picture: the file it names gets the new picture, and
             // the link itself stays a link.
             make(d / "real.bmp", kOld, 0600);
             fs::create_symlink("real.bmp", d / "link.bmp");
         },
         .target = "link.bmp", .written = Written::Replaced,
         .after = {{"real.bmp", Shows::New, me, myGroup, 0600}, {"link.bmp", Shows::LinkToo, 0, 0, 0}}},
        {.what = "dangling link: the file it names is made, the link stays",
         .arrange = [](const fs::path& d) { fs::create_symlink("made.bmp", d / "link.bmp"); },
         .target = "link.bmp",
         .after = {{"made.bmp", Shows::New, me, myGroup, newMode}, {"link.bmp", Shows::LinkToo, 0, 0, 0}}},
        {.what = "dangling link into a missing folder",
         .arrange = [](const fs::path& d) { fs::create_symlink("missing/made.bmp", d / "link.bmp"); },
         .target = "link.bmp", .outcome = "EFCreateError",
         .after = {{"missing", Shows::Nothing, 0, 0, 0}}},
        {.what = "dangling link, file-size limit: nothing made",
         .arrange = [](const fs::path& d) { fs::create_symlink("made.bmp", d / "link.bmp"); },
         .target = "link.bmp", .fileSizeLimit = 4096, .outcome = "EWriteError",
         .after = {{"made.bmp", Shows::Nothing, 0, 0, 0}}},
        {.what = "file-size limit: a short write",
         .arrange = [](const fs::path& d) { make(d / "p.bmp", kOld, 0644); },
         .target = "p.bmp", .fileSizeLimit = 4096, .outcome = "EWriteError",
         .after = {{"p.bmp", Shows::Old, me, myGroup, 0644}}},
        {.what = "file-size limit with no earlier picture",
         .arrange = [](const fs::path&) {},
         .target = "p.bmp", .fileSizeLimit = 4096, .outcome = "EWriteError",
         .after = {{"p.bmp", Shows::Nothing, 0, 0, 0}}},
    });
}

// What a renaming could lose, kept: every row checks that each file's
// extended attributes (its ACL among them) are what they were.
TEST_F(SaveCases, KeepAttributesAndMounts)
{
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();

    checkSaveCases(root_, {
        {.what = "picture with an ACL saved by root: ACL and mode kept",
         .arrange = [](const fs::path& d) {
             // The named-user entry widens the mask to rw, so the group bits read back as rw; the
             // expected mode is 0660, not 0640.
             make(d / "p.bmp", kOld, 0640);
             acl({"-m", "u:65534:rw"}, d / "p.bmp");  // the group's bits become the mask: rw
         },
         .target = "p.bmp", .written = Written::Replaced,
         .after = {{"p.bmp", Shows::New, me, myGroup, 0660}}},
        {.what = "another user's picture the saver may write by its ACL: written in place",
         .arrange = [](const fs::path& d) {
             // The mode alone gives others no write, but the named-user entry allows writing. Only
             // the existing file carries that grant, so it is rewritten rather than replaced.
             make(d / "p.bmp", kOld, 0640);
             acl({"-m", "u:65534:rw"}, d / "p.bmp");
         },
         .target = "p.bmp", .saver = Saver::Other, .written = Written::InPlace,
         .after = {{"p.bmp", Shows::New, 0, 0, 0660}}},
        {.what = "picture with user attributes: kept",
         .arrange = [](const fs::path& d) {
             make(d / "p.bmp", kOld, 0644);
             // A user attribute with a 7-byte value, which a fresh file would not carry unless it
             // is copied over.
             if (::setxattr((d / "p.bmp").c_str(), "user.origin", "volutra", 7, 0) != 0)
                 throw Skip{"the file system takes no user attributes"};
         },
         .target = "p.bmp", .written = Written::Replaced,
         .after = {{"p.bmp", Shows::New, me, myGroup, 0644}}},
        {.what = "picture with a trusted attribute saved by root: kept",
         .arrange = [](const fs::path& d) {
             make(d / "p.bmp", kOld, 0644);
             // The trusted namespace takes an administrator's privilege, so outside root the row
             // is skipped.
             if (::setxattr((d / "p.bmp").c_str(), "trusted.origin", "volutra", 7, 0) != 0)
                 throw Skip{"cannot set a trusted attribute here (needs root)"};
         },
         .target = "p.bmp", .written = Written::Replaced,
         .after = {{"p.bmp", Shows::New, me, myGroup, 0644}}},
        {.what = "a user's picture with a security attribute only root may set: written in place",
         .arrange = [](const fs::path& d) {
             // Unlike the root row above, this owner could not set the security attribute on a
             // fresh file, so the existing file is written in place.
             folder(d / "mine", 0755, kOther, kOtherGroup);
             make(d / "mine/p.bmp", kOld, 0644, kOther, kOtherGroup);
             // The security namespace takes an administrator's privilege to set, so outside root
             // the row is skipped.
             if (::setxattr((d / "mine/p.bmp").c_str(), "security.volutra", "x", 1, 0) != 0)
                 throw Skip{"cannot set a security attribute here (needs root)"};
         },
         .target = "mine/p.bmp", .saver = Saver::Other, .written = Written::InPlace,
         .after = {{"mine/p.bmp", Shows::New, kOther, kOtherGroup, 0644}}},
        {.what = "picture with inode flags (chattr +d +A +S): kept",
         .arrange = [](const fs::path& d) {
             make(d / "p.bmp", kOld, 0644);
             // d: no dump, A: no access-time updates, S: synchronous writes; the flags of the
             // replaced file must be kept.
             if (!chattr("+dAS", d / "p.bmp"))
                 throw Skip{"cannot set inode flags here (chattr, a file system with them)"};
         },
         .target = "p.bmp", .written = Written::Replaced,
         .after = {{"p.bmp", Shows::New, me, myGroup, 0644}}},
        {.what = "a user's picture with inode flags (chattr +d +A): kept",
         .arrange = [](const fs::path& d) {
             // The folder belongs to the other user, so that user may create and rename files in
             // it, and the picture is expected to be replaced.
             folder(d / "mine", 0755, kOther, kOtherGroup);
             make(d / "mine/p.bmp", kOld, 0644, kOther, kOtherGroup);
             // The same check as the flags row above, with the saver being the file's own
             // unprivileged owner and without S.
             if (!chattr("+dA", d / "mine/p.bmp"))
                 throw Skip{"cannot set inode flags here (chattr, a file system with them)"};
         },
         .target = "mine/p.bmp", .saver = Saver::Other, .written = Written::Replaced,
         .after = {{"mine/p.bmp", Shows::New, kOther, kOtherGroup, 0644}}},
        {.what = "new picture in a folder with a default ACL: as open(O_CREAT, 0666) makes it",
         .arrange = [](const fs::path& d) {
             // A default ACL on the row's folder is inherited by files made in it, and with a
             // default ACL in place the umask does not apply. The saved picture must come out like
             // a file made by a plain open with 0666, which the row compares against through
             // madeLike.
             acl({"-d", "-m", "u:65534:rw,u::rw,g::r,o::r,m::rw"}, d);
             ::close(::open((d / "made by open").c_str(), O_WRONLY | O_CREAT, 0666));  // umask ignored
         },
         .target = "p.bmp",
         .after = {{"p.bmp", Shows::New, me, myGroup, 0664}},
         .madeLike = "made by open"},
        {.what = "bind-mounted picture: written in place",
         .arrange = [this](const fs::path& d) {
             // Both files start with the old picture; source.bmp has mode 0640, p.bmp 0644.
             make(d / "p.bmp", kOld, 0644);
             make(d / "source.bmp", kOld, 0640);
             // With source.bmp mounted over it, the name p.bmp shows the source's file, mode 0640,
             // and cannot be renamed over. The save writes through the name, so both names show
             // the new picture.
             mountOver(d / "source.bmp", d / "p.bmp");
         },
         .target = "p.bmp", .written = Written::InPlace,
         .after = {{"p.bmp", Shows::New, me, myGroup, 0640}, {"source.bmp", Shows::New, me, myGroup, 0640}}},
    });
}

// A full disk with an older picture in place: the temporary copy finds no
// room, the save fails, and the older picture stays byte for byte.
TEST_F(SaveCases, FullDiskKeepsTheOldPicture)
{
    // A tmpfs of 1 MiB, mounted under the scratch folder and taken down in TearDown.
    const fs::path disk = root_ / "disk";
    if (!smallDisk(disk))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // 750,054 bytes, the size of a picture, leave about 298,522 of the 1,048,576 bytes free: too
    // little for a second complete copy.
    const std::string old(750054, 'o');
    std::ofstream(disk / "p.bmp", std::ios::binary) << old;
    EXPECT_EQ(expectedOutcome("EWriteError", ""), saveOutcome((disk / "p.bmp").string()));
    // Every byte of the old picture must be unchanged; a save that had truncated it first would
    // fail this.
    EXPECT_EQ(old, readFile(disk / "p.bmp"));
    // strayFiles must find nothing on the disk, so any temporary copy started by the save is gone.
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(disk));
}

// A link planted by another user in a shared sticky folder is followed only
// where the kernel lets the saver follow it (fs.protected_symlinks).
TEST_F(SaveCases, PlantedLinkInAStickyFolderIsRefusedWhereTheKernelRefusesIt)
{
    // Planting a link as another user requires changing the link's owner.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to plant a link as another user";
    // The first character of the sysctl file is its setting; with protection on, a link in a
    // sticky world-writable folder is followed only by its owner or when the folder has the link's
    // owner.
    if (readFile("/proc/sys/fs/protected_symlinks").substr(0, 1) != "1")
        GTEST_SKIP() << "fs.protected_symlinks is off here: the kernel follows such links";
    // A sticky folder open to everyone, created by this root process, so it does not belong to the
    // link's owner.
    folder(root_ / "tmp", 01777);
    make(root_ / "victim", kOld, 0644);
    fs::create_symlink(root_ / "victim", root_ / "tmp/p.bmp");
    // lchown gives the link itself, not the victim it names, to the other user, making it a link
    // planted by someone else.
    ASSERT_EQ(0, ::lchown((root_ / "tmp/p.bmp").c_str(), kOther, kOtherGroup));
    const std::string name = (root_ / "tmp/p.bmp").string();
    // The save must stop with a create error naming the link, rather than write through it to the
    // victim.
    EXPECT_EQ(expectedOutcome("EFCreateError", name), saveOutcome(name));
    EXPECT_EQ(kOld, readFile(root_ / "victim"));
    // The planted link is neither followed nor replaced: it is still a link, and nothing of the
    // save remains anywhere under the scratch folder.
    EXPECT_TRUE(fs::is_symlink(root_ / "tmp/p.bmp"));
    EXPECT_EQ(std::vector<std::string>{}, strayFiles(root_));
}
