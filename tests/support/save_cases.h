// The save against the file it replaces, as a table: each row makes a
// folder with an earlier picture, saves as a given user, and checks the
// outcome, how the picture was written (replaced by renaming or in place),
// the bytes every name shows, owner, group, mode and extended attributes,
// and that no temporary file stays behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "spiral/formats/bmp_writer.h"
#include "tests/support/child_process.h"
#include "expected_messages.h"
#include "spiral/save/picture_file.h"
#include "tests/support/save_files.h"
#include "tests/support/save_outcome.h"
#include "spiral/save/save_signals.h"

namespace save_cases {

namespace fs = std::filesystem;
using namespace save_files;
using namespace testing_child;

inline const std::string kOld = "earlier picture";

inline std::string newPicture()
{
    spiral::Surface s;
    s.setPenColor(0x123456);
    s.Rectangle(10, 10, 20, 20);
    const auto bytes = spiral::encodeBmp(s);
    return {bytes.begin(), bytes.end()};
}

// Who saves: the test's own user, or the unprivileged user (a member of
// the shared group), which needs the test to run as root.
enum class Saver { Me, Other };

// What a name shows afterwards.
enum class Shows { New, Old, Nothing, LinkToo };

// How the target's file was written: a new file renamed over it, or the
// same file written in place (the file existed before in both cases).
enum class Written { Replaced, InPlace, NotAtAll };

struct Expect {
    const char* name;
    Shows shows;
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

// Thrown by an arrangement the system does not allow here.
struct Skip {
    std::string reason;
};

struct SaveCase {
    const char* what;
    std::function<void(const fs::path&)> arrange;  // may throw Skip
    const char* target;
    Saver saver = Saver::Me;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    const char* outcome = "saved";  // or "EFCreateError", "EWriteError"
    Written written = Written::NotAtAll;
    std::vector<Expect> after;
    // A new file: the file open(…, O_CREAT, 0666) made beside it, whose
    // mode and attributes (ACL) it must have.
    const char* madeLike = nullptr;
};

inline std::string saveOutcome(const std::string& name)
{
    return saveOutcomeOf([&] {
        const std::string bytes = newPicture();
        spiral::saveFile(name, [&](spiral::ByteSink& out) { out.write(bytes.data(), bytes.size()); });
    });
}

inline std::string expectedOutcome(const std::string& kind, const std::string& name)
{
    if (kind == "EFCreateError")
        return "EFCreateError: " + expected::cannotCreate(name);
    if (kind == "EWriteError")
        return "EWriteError: " + expected::kWriteError;
    return kind;
}

// What a file holds, in a few words.
inline std::string shown(const fs::path& path)
{
    const std::string bytes = readFile(path);
    if (bytes == newPicture())
        return "the new picture";
    return bytes.size() <= kOld.size() ? bytes : std::to_string(bytes.size()) + " other bytes";
}

inline ino_t inode(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// What a file's protections were before the save: its extended
// attributes and its inode flags.
struct Protections {
    std::map<std::string, std::string> attributes;
    std::optional<unsigned> flags;  // where the file was there
};

inline Protections protections(const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return {attributes(path), std::nullopt};
    return {attributes(path), inodeFlags(path)};
}

inline void checkName(const fs::path& dir, const Expect& e, const Protections& before)
{
    SCOPED_TRACE(e.name);
    const fs::path path = dir / e.name;
    struct stat st {};
    if (e.shows == Shows::Nothing) {
        EXPECT_NE(0, ::lstat(path.c_str(), &st));
        return;
    }
    if (e.shows == Shows::LinkToo) {
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ("the new picture", shown(path));
        return;
    }
    ASSERT_EQ(0, ::lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(e.shows == Shows::New ? "the new picture" : kOld, shown(path));
    EXPECT_EQ(e.uid, st.st_uid);
    EXPECT_EQ(e.gid, st.st_gid);
    EXPECT_EQ(e.mode, st.st_mode & 07777);
    EXPECT_EQ(before.attributes, attributes(path));
    if (before.flags) {
        EXPECT_EQ(*before.flags, inodeFlags(path)) << "inode flags";
    }
}

// Runs every row in a folder of its own under `root`.
inline void checkSaveCases(const fs::path& root, const std::vector<SaveCase>& cases)
{
    const bool asRoot = ::geteuid() == 0;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = root / c.what;
        fs::create_directories(dir);
        try {
            c.arrange(dir);
        } catch (const Skip& skip) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.what, skip.reason.c_str());
            continue;
        }
        if (c.saver == Saver::Other && !asRoot) {
            std::printf("[ SKIPPED  ] %s: needs root, to save as another user\n", c.what);
            continue;
        }
        if (!asRoot && c.after[0].uid != ::geteuid() && c.after[0].shows != Shows::Nothing) {
            std::printf("[ SKIPPED  ] %s: needs root, to make another user's file\n", c.what);
            continue;
        }
        std::map<std::string, Protections> before;
        for (const Expect& e : c.after)
            before[e.name] = protections(dir / (c.madeLike ? c.madeLike : e.name));
        const ino_t inodeBefore = inode(dir / c.after[0].name);
        const std::string name = (dir / c.target).string();
        const std::string outcome = inChild([&] {
            ::umask(022);
            spiral::setUpSaveSignals();
            if (c.saver == Saver::Other && !becomeUser(kOther, kOtherGroup, {kSharedGroup}))
                return std::string("could not become the other user");
            const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("setrlimit failed");
            return saveOutcome(name);
        });
        EXPECT_EQ(expectedOutcome(c.outcome, name), outcome);
        if (c.written != Written::NotAtAll) {
            EXPECT_EQ(c.written == Written::InPlace, inodeBefore == inode(dir / c.after[0].name)) << "in place?";
        }
        for (const Expect& e : c.after)
            checkName(dir, e, before[e.name]);
        EXPECT_EQ(std::vector<std::string>{}, strayFiles(dir));
    }
}

}  // namespace save_cases
