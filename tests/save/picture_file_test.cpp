/*
 * Checks the BMP encoder's fixed header and its bottom-up, blue-green-red rows, then checks
 * savePicture against real files. It writes the same bytes whatever the name, replaces an earlier
 * picture and follows links. After a failed create or a short write it leaves the earlier picture
 * in place and no temporary file beside it. The PictureFile fixture gives each test its own folder
 * under the system temporary folder and lists that folder's entries to spot leftovers. Tests that
 * must limit file sizes or give up root do so inside inChild, which returns the save's outcome as
 * a string, so the test process keeps its own limits and identity.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "spiral/formats/bmp_writer.h"
#include "tests/support/child_process.h"
#include "spiral/numbers/errors.h"
#include "expected_messages.h"
#include "spiral/save/picture_file.h"
#include "tests/support/save_outcome.h"
#include "spiral/save/save_signals.h"

using namespace spiral;
namespace fs = std::filesystem;

namespace {

// Little-endian: the byte at `at` is the lowest. The top byte is widened to uint32 before the
// shift by 24, so a byte of 0x80 or more is not shifted into the sign bit of a promoted int. For
// example, E6 71 0B 00 reads as 0x000B71E6 = 750054.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Two bytes, low byte first; used for the planes and bit-depth fields.
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Reads the whole file as raw bytes, so that files can be compared with encodeBmp's output byte
// for byte.
std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& content)
{
    // Binary mode and a fresh stream, so the file holds exactly `content`, replacing whatever was
    // there.
    std::ofstream(path, std::ios::binary) << content;
}

// A surface with a few distinct pixels to find again in the file.
Surface marked()
{
    // Surface pixels are 0xRRGGBB here, so each channel is a different byte and the file's
    // blue-green-red order can be checked.
    Surface s;
    s.setPenColor(0x123456);
    s.setBrushColor(0x123456);
    // Each one-unit rectangle is expected to colour the single pixel its corner names: (0, 0) at
    // the top and (499, 499) at the bottom.
    s.Rectangle(0, 0, 1, 1);      // top-left
    s.setPenColor(0xABCDEF);
    s.Rectangle(499, 499, 500, 500);  // bottom-right
    return s;
}

// The outcome string is compared with texts of the form "EWriteError: " plus the message, so it
// carries the error's class as well as its text.
std::string saveOutcome(const Surface& surface, const std::string& name)
{
    return saveOutcomeOf([&] { savePicture(surface, name); });
}

using testing_child::dropRoot;
using testing_child::inChild;
// The user id the read-only test hands its files to when it runs as root, so that the folder and
// file modes bind the child that saves.
constexpr uid_t kUnprivileged = testing_child::kOther;

// Whether the file system refuses this process a new file in `readOnly`.
bool permissionsEnforced(const fs::path& readOnly)
{
    // Tries to make a brand-new file (O_EXCL) in a folder that has no write bit. Any failure
    // counts as "enforced". On success the probe is removed again, so the folder stays empty for
    // the next check.
    const fs::path probe = readOnly / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

class PictureFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name in the folder name keep parallel runs and different
        // tests from sharing a folder.
        dir_ = fs::temp_directory_path() / ("volutra-test-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier, interrupted run of the same test may have left under this name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // Some tests leave folders without their write bit. Without owner rwx on the root and on
        // every folder below, remove_all could not delete their entries; the root comes first so
        // that the walk can read it.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_directory())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Every entry of the test folder, to see that no temporary file stays.
    std::vector<std::string> entries(const fs::path& folder) const
    {
        // Sorted, so the result can be compared with a literal list whatever order the directory
        // yields.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> entries() const { return entries(dir_); }
    fs::path dir_;
};

}  // namespace

TEST(BmpWriter, HeaderFields)
{
    const auto b = encodeBmp(Surface());
    // 54 header bytes plus 500 rows of 500 pixels at 3 bytes each: 750,000 bytes of pixels, 1500
    // per row. 1500 is a multiple of 4, so the rows need no padding.
    ASSERT_EQ(750054u, b.size());
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(750054u, le32(b, 2));  // file size
    EXPECT_EQ(0u, le32(b, 6));       // reserved
    EXPECT_EQ(54u, le32(b, 10));     // pixel data offset
    EXPECT_EQ(40u, le32(b, 14));     // info header size
    EXPECT_EQ(500u, le32(b, 18));    // width
    EXPECT_EQ(500u, le32(b, 22));    // height, positive: bottom-up
    EXPECT_EQ(1u, le16(b, 26));      // planes
    EXPECT_EQ(24u, le16(b, 28));     // bits per pixel
    EXPECT_EQ(0u, le32(b, 30));      // no compression
    EXPECT_EQ(750000u, le32(b, 34)); // image size
    EXPECT_EQ(0u, le32(b, 38));      // resolutions
    EXPECT_EQ(0u, le32(b, 42));
    EXPECT_EQ(0u, le32(b, 46));      // no colour table
    EXPECT_EQ(0u, le32(b, 50));
}

TEST(BmpWriter, RowsAreBottomUpInBlueGreenRed)
{
    const auto b = encodeBmp(marked());
    // Bottom-up: the file's first row, at offset 54, is the picture's row 499, and the picture's
    // top row starts 499 rows of 1500 bytes later.
    const std::size_t lastRow = 54, firstRow = 54 + 499 * 1500;
    EXPECT_EQ(0x56, b[firstRow]);      // top-left pixel, blue first
    EXPECT_EQ(0x34, b[firstRow + 1]);
    EXPECT_EQ(0x12, b[firstRow + 2]);
    // Pixel x = 499 lies 499 × 3 bytes into its row.
    EXPECT_EQ(0xEF, b[lastRow + 499 * 3]);  // bottom-right pixel
    EXPECT_EQ(0xCD, b[lastRow + 499 * 3 + 1]);
    EXPECT_EQ(0xAB, b[lastRow + 499 * 3 + 2]);
    // The surface starts white, so the untouched bottom-left pixel has all three channels at 0xFF.
    EXPECT_EQ(0xFF, b[lastRow]);       // bottom-left is white
}

TEST_F(PictureFile, WritesTheBmpWhateverTheExtension)
{
    // The content does not follow the extension: ".png", no extension and a name with a backslash
    // and colon (one plain file name on this system) all get the same BMP bytes.
    for (const char* name : {"picture.bmp", "picture.png", "no extension", "c:\\volutra.bmp"}) {
        savePicture(marked(), (dir_ / name).string());
        EXPECT_EQ(encodeBmp(marked()), readFile(dir_ / name)) << name;
    }
}

TEST_F(PictureFile, ReplacesAnEarlierFileAndLeavesNothingElse)
{
    const fs::path target = dir_ / "twice.bmp";
    // A white picture first, then the marked one over it: the file must end up with the second
    // picture's bytes, and the folder must hold only its name, so nothing the save made on the way
    // may remain.
    savePicture(Surface(), target.string());
    savePicture(marked(), target.string());
    EXPECT_EQ(encodeBmp(marked()), readFile(target));
    EXPECT_EQ(std::vector<std::string>{"twice.bmp"}, entries());
}

TEST_F(PictureFile, RelativeNamesAreRelativeToTheCurrentFolder)
{
    const fs::path old = fs::current_path();
    // The working folder is put back before the check, so a failing expectation does not leave
    // later tests in the test folder.
    fs::current_path(dir_);
    savePicture(marked(), "here.bmp");
    fs::current_path(old);
    EXPECT_EQ(encodeBmp(marked()), readFile(dir_ / "here.bmp"));
}

TEST_F(PictureFile, FollowsALinkToAnExistingPicture)
{
    writeFile(dir_ / "real.bmp", "old");
    // A relative link whose target already exists. After the save, the link must still be a link
    // and the file it names must hold the new bytes.
    fs::create_symlink("real.bmp", dir_ / "link.bmp");
    savePicture(marked(), (dir_ / "link.bmp").string());
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.bmp"));
    EXPECT_EQ(encodeBmp(marked()), readFile(dir_ / "real.bmp"));
}

TEST_F(PictureFile, CreateFailuresKeepTheOldPictureAndLeaveNoStrayFile)
{
    writeFile(dir_ / "old.bmp", "earlier picture");
    fs::create_directory(dir_ / "folder");
    // Each name must fail with the create error and its message must quote the name as given; none
    // of them may touch old.bmp or leave an entry in the folder or in `folder`.
    const std::string cases[] = {
        "",                                       // empty name
        (dir_ / "missing" / "x.bmp").string(),    // a folder that does not exist
        (dir_ / "folder").string(),               // a folder's name
        (dir_ / "old.bmp" / "x.bmp").string(),    // a file used as a folder
        (dir_ / "folder/").string(),
        (dir_ / "old.bmp").string() + std::string("\0x", 2),  // the system would stop at the NUL
    };
    for (const std::string& name : cases) {
        try {
            savePicture(marked(), name);
            ADD_FAILURE() << "saved to '" << name << "'";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(expected::cannotCreate(name), e.message());
        }
    }
    const auto old = readFile(dir_ / "old.bmp");
    EXPECT_EQ("earlier picture", std::string(old.begin(), old.end()));
    EXPECT_EQ((std::vector<std::string>{"folder", "old.bmp"}), entries());
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(PictureFile, ShortWriteToADeviceIsAWriteError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full accepts the open but fails every write with "no space", while /dev/null accepts
    // every byte, so only the first is a write error.
    EXPECT_THROW(savePicture(marked(), "/dev/full"), EWriteError);
    EXPECT_NO_THROW(savePicture(marked(), "/dev/null"));
    // A device is written in place: no temporary file beside it.
    EXPECT_EQ("EWriteError: " + expected::kWriteError, saveOutcome(marked(), "/dev/full"));
    // The save must not put a temporary file beside a device. Names starting ".volutra-" in /dev
    // are taken as such leftovers.
    for (const std::string& name : entries("/dev"))
        EXPECT_FALSE(name.starts_with(".volutra-")) << name;
}

TEST_F(PictureFile, ShortWriteKeepsTheOldPictureAndLeavesNoTemporaryFile)
{
    const fs::path target = dir_ / "picture.bmp";
    savePicture(Surface(), target.string());
    const auto earlier = readFile(target);

    // A file size limit of a few kilobytes: the writes stop short of the
    // 750,054 bytes with EFBIG (the programs' set-up ignores SIGXFSZ, so it
    // does not kill).
    const std::string outcome = inChild([&] {
        setUpSaveSignals();
        // 4096 bytes is far below the 750,054 the picture needs, so the write stops partway.
        const rlimit small{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            return std::string("setrlimit failed");
        return saveOutcome(marked(), target.string());
    });

    EXPECT_EQ("EWriteError: " + expected::kWriteError, outcome);
    // The earlier white picture is still byte for byte the same, and the folder holds only its
    // name: the partly written copy is gone.
    EXPECT_EQ(earlier, readFile(target));
    EXPECT_EQ(std::vector<std::string>{"picture.bmp"}, entries());
}

TEST_F(PictureFile, TrailingBlankIsPartOfTheName)
{
    writeFile(dir_ / "picture.bmp", "earlier picture");
    // The name ends in a blank; it must create a second file rather than be trimmed to the
    // existing picture.bmp.
    savePicture(marked(), (dir_ / "picture.bmp ").string());
    EXPECT_EQ(encodeBmp(marked()), readFile(dir_ / "picture.bmp "));
    const auto untouched = readFile(dir_ / "picture.bmp");
    EXPECT_EQ("earlier picture", std::string(untouched.begin(), untouched.end()));
    EXPECT_EQ((std::vector<std::string>{"picture.bmp", "picture.bmp "}), entries());
}

TEST_F(PictureFile, ReadOnlyFolderOrPictureIsACreateErrorAndKeepsTheOldPicture)
{
    struct Case {
        const char* folder;
        fs::perms folderPerms;
        fs::perms picturePerms;
    };
    // Read and search but no write: the folder can be entered and listed, but nothing can be
    // created in it.
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec;
    const Case cases[] = {
        {"read-only folder and picture", rx, fs::perms::owner_read},
        {"read-only picture", fs::perms::owner_all, fs::perms::owner_read},
    };
    // An empty folder with the same rights, used in the child to learn whether this file system
    // and user are refused a new file there.
    fs::create_directory(dir_ / "probe");
    fs::permissions(dir_ / "probe", rx);
    for (const Case& c : cases) {
        fs::create_directory(dir_ / c.folder);
        // The picture is saved while everything is still writable, then the picture is made
        // read-only, and the folder last, since a folder without write rights would refuse the
        // first save.
        savePicture(Surface(), (dir_ / c.folder / "picture.bmp").string());
        fs::permissions(dir_ / c.folder / "picture.bmp", c.picturePerms);
        fs::permissions(dir_ / c.folder, c.folderPerms);
    }
    // Root passes mode checks, so as root the whole tree is given to the unprivileged user, and
    // each child gives up root through dropRoot before saving. If ownership cannot be handed over,
    // the test cannot run here.
    if (::geteuid() == 0) {
        bool given = ::chown(dir_.c_str(), kUnprivileged, kUnprivileged) == 0;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            given = given && ::chown(e.path().c_str(), kUnprivileged, kUnprivileged) == 0;
        if (!given)
            GTEST_SKIP() << "running as root, and the unprivileged user cannot own files here";
    }

    const auto earlier = encodeBmp(Surface());
    for (const Case& c : cases) {
        const std::string name = (dir_ / c.folder / "picture.bmp").string();
        // Giving up root cannot be undone, so it happens in a child process; the outcome string
        // reports either the save or why the case could not run.
        const std::string outcome = inChild([&] {
            if (!dropRoot())
                return std::string("could not give up root");
            if (!permissionsEnforced(dir_ / "probe"))
                return std::string("not enforced");
            return saveOutcome(marked(), name);
        });
        // Both markers mean the environment cannot show the refusal, so the test is skipped rather
        // than failed.
        if (outcome == "not enforced")
            GTEST_SKIP() << "this file system lets the test write into a read-only folder";
        if (outcome == "could not give up root")
            GTEST_SKIP() << "running as root, and root cannot switch to an unprivileged user here";
        EXPECT_EQ("EFCreateError: " + expected::cannotCreate(name), outcome) << c.folder;
        // The picture written before the permissions changed (a white surface) must remain, with
        // nothing new beside it.
        EXPECT_EQ(earlier, readFile(dir_ / c.folder / "picture.bmp")) << c.folder;
        EXPECT_EQ(std::vector<std::string>{"picture.bmp"}, entries(dir_ / c.folder)) << c.folder;
    }
}

TEST_F(PictureFile, PipeWithoutReaderFailsInsteadOfHanging)
{
    const fs::path fifo = dir_ / "pipe";
    // 0600 lets this process open it for writing; no process ever opens it for reading.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // A plain blocking open for writing on a FIFO waits for a reader. The test expects a create
    // error to come back instead of the save waiting forever.
    EXPECT_THROW(savePicture(marked(), fifo.string()), EFCreateError);
}
