// volutra-render saving into a shared sticky folder (as /tmp is) where
// another user plants names: a link is followed only where the kernel
// would follow it, another user's file or FIFO is neither replaced nor
// written (where the kernel's protections are on), and a name flipped
// between nothing and a link while the program saves never redirects the
// picture onto the link's target.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>

#include "tests/support/planted_names.h"
#include "tests/support/program_run.h"
#include "tests/support/save_files.h"
#include "tests/support/scratch_folder.h"
#include "expected_messages.h"

namespace fs = std::filesystem;
using namespace planted_names;
using namespace program_run;
using save_files::folder;
using save_files::make;
using testing_child::kOther;
using testing_child::kOtherGroup;

namespace {

const std::string kOld = "earlier picture";
constexpr int kFlippedSaves = 300;  // the old save lost the file after 3 to 186

enum class Saver { Root, User };
enum class Plant { FlippedLink, Link, File, Fifo, FolderOwnersLink, OwnLink };

struct Row {
    const char* what;
    Saver saver;
    Plant plant;
    const char* needs = nullptr;  // the kernel protection the row relies on
    bool followed = false;        // the link's target gets the picture
};

class PlantedNames : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to plant names as another user";
        root_ = freshScratchFolder("planted");
        ::chmod(root_.c_str(), 0755);
    }
    void TearDown() override
    {
        if (!root_.empty())
            fs::remove_all(root_);
    }

    // One row's folders: the saver's own with the file a link aims at, and
    // the shared sticky one.
    void arrange(const fs::path& dir, const Row& row)
    {
        const bool user = row.saver == Saver::User;
        folder(dir, 0755);
        folder(dir / "home", 0755, user ? kOther : 0, user ? kOtherGroup : 0);
        make(dir / "home/victim.bmp", kOld, 0644, user ? kOther : 0, user ? kOtherGroup : 0);
        const bool plantersFolder = row.plant == Plant::FolderOwnersLink;
        folder(dir / "shared", 01777, plantersFolder ? kPlanter : 0, plantersFolder ? kPlanterGroup : 0);
        const fs::path name = dir / "shared/p.bmp";
        switch (row.plant) {
        case Plant::Link:
        case Plant::FolderOwnersLink:
            plantLink(name, dir / "home/victim.bmp");
            break;
        case Plant::OwnLink:
            fs::create_symlink(dir / "home/victim.bmp", name);
            ::lchown(name.c_str(), user ? kOther : 0, user ? kOtherGroup : 0);
            break;
        case Plant::File:
            plantFile(name, kOld);
            break;
        case Plant::Fifo:
            plantFifo(name);
            break;
        case Plant::FlippedLink:
            break;
        }
    }

    // Runs the program once as the row's saver; its exit and message.
    std::string save(const fs::path& dir, const Row& row)
    {
        Options o;
        o.folder = dir.string();
        o.output = (dir / "stdout").string();
        o.errorOutput = (dir / "stderr").string();
        o.environment = {"LC_ALL=C.UTF-8"};
        if (row.saver == Saver::User)
            o.user = {{kOther, kOtherGroup}};
        const int status = wait(start({VOLUTRA_RENDER, "shared/p.bmp"}, o));
        return describe(status) + " " + readFile((dir / "stderr").string());
    }

    fs::path root_;
};

std::string refused(const std::string& reason)
{
    return "exit 1 " + expected::cannotCreate("shared/p.bmp") + ". (" + reason + ")\n";
}

}  // namespace

TEST_F(PlantedNames, ASaveFollowsOnlyWhatTheKernelWouldFollow)
{
    const Row rows[] = {
        {.what = "another user's link to root's file", .saver = Saver::Root, .plant = Plant::Link},
        {.what = "another user's link to the user's file", .saver = Saver::User, .plant = Plant::Link},
        {.what = "another user's file", .saver = Saver::User, .plant = Plant::File, .needs = "protected_regular"},
        {.what = "another user's file, saved by root", .saver = Saver::Root, .plant = Plant::File,
         .needs = "protected_regular"},
        {.what = "another user's FIFO, which that user reads", .saver = Saver::User, .plant = Plant::Fifo,
         .needs = "protected_fifos"},
        {.what = "the folder owner's link", .saver = Saver::Root, .plant = Plant::FolderOwnersLink,
         .followed = true},
        {.what = "the saver's own link", .saver = Saver::User, .plant = Plant::OwnLink, .followed = true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needs && !kernelProtects(row.needs)) {
            std::printf("[ SKIPPED  ] %s: fs.%s is off here\n", row.what, row.needs);
            continue;
        }
        const fs::path dir = root_ / row.what;
        arrange(dir, row);
        const fs::path name = dir / "shared/p.bmp";
        int reader = -1;  // the other user's end of the FIFO
        if (row.plant == Plant::Fifo)
            reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const std::string outcome = save(dir, row);
        if (row.followed) {
            EXPECT_EQ("exit 0 ", outcome);
            EXPECT_EQ(750054u, readFile((dir / "home/victim.bmp").string()).size());
        } else {
            EXPECT_EQ(refused("Permission denied"), outcome);
            EXPECT_EQ(kOld, readFile((dir / "home/victim.bmp").string()));
        }
        if (row.plant == Plant::File) {
            EXPECT_EQ(kOld, readFile(name.string()));
        }
        if (reader >= 0) {
            char byte;
            EXPECT_GE(0, ::read(reader, &byte, 1)) << "the FIFO's reader got the picture";
            ::close(reader);
        }
        EXPECT_EQ(std::vector<std::string>{}, save_files::strayFiles(dir));
    }
}

// The race the kernel's own check cannot see: the name is free when the
// save looks and a link to the saver's file when it commits. Each save
// either makes the new name or fails; the saver's file never changes.
TEST_F(PlantedNames, ANameFlippedToALinkNeverRedirectsTheSave)
{
    for (const Saver saver : {Saver::Root, Saver::User}) {
        const Row row{.what = saver == Saver::Root ? "root saves" : "a user saves", .saver = saver,
                      .plant = Plant::FlippedLink};
        SCOPED_TRACE(row.what);
        const fs::path dir = root_ / row.what;
        arrange(dir, row);
        const fs::path name = dir / "shared/p.bmp";
        int saved = 0;
        {
            LinkFlipper flipper(name, dir / "home/victim.bmp");
            for (int i = 0; i < kFlippedSaves && !HasFailure(); ++i) {
                const std::string outcome = save(dir, row);
                if (outcome == "exit 0 ") {
                    ++saved;
                    fs::remove(name);  // the flipper cannot remove the saver's file
                } else if (outcome != refused("Permission denied") && outcome != refused("File exists")) {
                    ADD_FAILURE() << "save " << i << ": " << outcome;
                }
                EXPECT_EQ(kOld, readFile((dir / "home/victim.bmp").string())) << "after save " << i;
            }
        }
        std::printf("%s: %d of %d saves made the new name, the others were refused\n", row.what, saved,
                    kFlippedSaves);
        EXPECT_EQ(std::vector<std::string>{}, save_files::strayFiles(dir));
    }
}
