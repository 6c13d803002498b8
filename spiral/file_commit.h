// One file written commit-or-nothing, as the save command writes it.
//
// The bytes go to a temporary file ".volutra-XXXXXX" beside the file the
// name stands for, which replaces it only at commit(), once every byte is
// written and flushed. The temporary file has the replaced file's owner,
// group, mode and extended attributes (POSIX ACLs included) from the
// start; a new file gets what open(name, O_CREAT, 0666) would give it (the
// umask, or the folder's default ACL). Until the commit the target is
// untouched, and a dangling link's target does not exist; a FileCommit
// destroyed without commit() removes its temporary file, and so do the
// signals of save_signals.h. Nothing else it made is ever left behind.
//
// Everything is done relative to the folder held open (openat,
// renameat), so a name the kernel can open works in a current folder of
// any depth. The name is opened the way create-always opens it (links
// followed where the kernel allows it), and some targets are written in
// place instead, from the first byte and cut to length at commit():
// - a device, a pipe or anything else that is not a regular file;
// - a picture with more than one name (hard links), so every name shows
//   the new picture;
// - a picture mounted over its name (a bind-mounted file), which no
//   renaming can replace;
// - a picture whose owner, group, ACL or other attributes the user cannot
//   give a new file, so that a save never changes who may read or write it;
// - a picture the user may write in a folder where no temporary file can
//   be made, or, in a sticky folder such as /tmp, another user's picture,
//   which only its owner may replace.
// A pipe that takes no byte for kStallSeconds fails with EWriteError.
//
// Raises EFCreateError (with the name as given) when the file cannot be
// opened or created, EWriteError when fewer bytes than asked reach it;
// each carries the system's reason where there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "byte_sink.h"
#include "file_place.h"
#include "save_signals.h"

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
    // target, so that several files can all be ready before any is
    // committed. commit() does it where it was not called.
    void finish();
    // Makes the written bytes the file's content. Once only.
    void commit();

    bool inPlace() const { return inPlace_; }

private:
    void open();
    bool replaceableByRenaming();
    int makeTemporaryFile(mode_t mode);
    void removeTemporaryFile();
    void finishInPlace();
    void finishTemporaryFile();
    void commitInPlace();
    void commitByRenaming();
    void discard();

    std::string name_;  // as given, for the error messages
    FilePlace place_;   // where the file is, or is to be made
    Descriptor target_;  // the existing target, opened for writing
    struct stat targetStat_ {};
    bool inPlace_ = false;

    Descriptor temp_;
    std::string tempLeaf_;  // its name in place_.folder
    RemovedOnSignal tempOnSignal_;

    std::uint64_t written_ = 0;
    bool finished_ = false;
    bool done_ = false;
};

}  // namespace spiral
