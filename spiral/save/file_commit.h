// One file written commit-or-nothing, as the save command writes it.
//
// The bytes go to a temporary file ".volutra-XXXXXX" beside the file the
// name stands for, which replaces it only at commit(), once every byte is
// written and flushed. The temporary file has the replaced file's owner,
// group, mode, extended attributes (POSIX ACLs included) and inode flags
// from the start; a new file gets what open(name, O_CREAT, 0666) would
// give it (the umask, or the folder's default ACL). Until the commit the
// target is untouched, and a dangling link's target does not exist; a
// FileCommit destroyed without commit() removes its temporary file, and
// so do the signals of save_signals.h. Nothing else it made is ever left
// behind.
//
// Everything is done relative to the folder held open (openat,
// renameat), so a name the kernel can open works in a current folder of
// any depth. A link is followed only where the kernel would follow it
// (file_place.h); an existing file is opened as create-always opens it,
// with O_CREAT, so that the kernel's fs.protected_regular and
// protected_fifos refuse another user's file or FIFO in a sticky folder.
// A new name is made only by calls that refuse to replace what is there
// (O_EXCL, RENAME_NOREPLACE, a hard link), so a file that appears under
// it meanwhile is never replaced: the save fails instead.
//
// Some targets are written in place instead, from the first byte and cut
// to length at commit():
// - a device, a pipe or anything else that is not a regular file;
// - a picture with more than one name (hard links), so every name shows
//   the new picture;
// - a picture mounted over its name (a bind-mounted file), which no
//   renaming can replace;
// - a picture whose owner, group, ACL, other attributes or flags the user
//   cannot give a new file, so that a save never changes who may read or
//   write it;
// - a picture the user may write in a folder where no temporary file can
//   be made, or, in a sticky folder such as /tmp, another user's picture,
//   which only its owner may replace;
// - a picture in an append-only folder (chattr +a), where no name can be
//   replaced or removed; a new name there is written directly.
// Any other failure on the way (no descriptor left, no memory) fails the
// save and changes nothing. A pipe that takes no byte for kStallSeconds
// fails with EWriteError.
//
// Raises EFCreateError (with the name as given) when the file cannot be
// opened or created, EWriteError when fewer bytes than asked reach it;
// each carries the system's reason where there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "spiral/formats/byte_sink.h"
#include "spiral/save/file_place.h"
#include "spiral/save/save_signals.h"

namespace spiral {

class FileCommit final : public ByteSink {
public:
    static constexpr int kStallSeconds = 5;

    explicit FileCommit(const std::string& fileName);
    ~FileCommit();
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;

    void write(const void* data, std::size_t size) override;
    // Puts the written bytes on disk, whole, without yet replacing the
    // target, and checks that the commit will find its place as it left
    // it, so that several files can all be ready before any is committed
    // and a later one's commit has nothing left to fail on but a race.
    // commit() does it where it was not called.
    void finish();
    // Checks again, once finished, what finish() checked of the place:
    // right before the first of several commits, for each of them.
    void checkReady();
    // Makes the written bytes the file's content. Once only.
    void commit();

private:
    void open();
    void openExisting();
    void removeIfMadeByTheOpen();
    void openNew();
    bool replaceableByRenaming();
    int makeTemporaryFile(mode_t mode);
    void removeTemporaryFile();
    void finishInPlace();
    void finishTemporaryFile();
    void checkPlaceUnchanged();
    void commitInPlace();
    void commitByRenaming();
    void commitNewName();
    void discard();

    std::string name_;  // as given, for the error messages
    FilePlace place_;   // where the file is, or is to be made
    Descriptor target_;  // the existing target (or a new name made directly), opened for writing
    struct stat targetStat_ {};
    bool inPlace_ = false;
    bool newName_ = false;  // nothing had the name: the commit makes it

    Descriptor temp_;
    std::string tempLeaf_;  // its name in place_.folder
    RemovedOnSignal tempOnSignal_;

    std::uint64_t written_ = 0;
    bool finished_ = false;
    bool done_ = false;
};

}  // namespace spiral
