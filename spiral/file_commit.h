// One file written commit-or-nothing, as the save command writes it.
//
// The bytes go to a temporary file ".volutra-XXXXXX" in the target's
// folder, which replaces the target only at commit(), once every byte is
// written and flushed, and then takes the replaced file's owner, group and
// mode where the system lets it. Until then the target is untouched; a
// FileCommit destroyed without commit() removes its temporary file, and so
// do SIGINT, SIGTERM and SIGHUP (save_signals.h).
//
// The name is opened the way create-always opens it (links followed where
// the kernel allows it), and some targets are written in place instead,
// from the first byte and cut to length at commit():
// - a device, a pipe or anything else that is not a regular file;
// - a picture with more than one name (hard links), so every name shows
//   the new picture;
// - a picture the user may write in a folder where no temporary file can
//   be made, or, in a sticky folder such as /tmp, another user's picture,
//   which only its owner may replace.
// A pipe that takes no byte for kStallSeconds fails with EWriteError.
//
// Raises EFCreateError (with the name as given) when the file cannot be
// opened or created, EWriteError when fewer bytes than asked reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "save_signals.h"

namespace spiral {

class FileCommit {
public:
    static constexpr int kStallSeconds = 5;

    explicit FileCommit(const std::string& fileName);
    ~FileCommit();
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;

    void write(const void* data, std::size_t size);
    // Puts the written bytes on disk, whole, without yet replacing the
    // target, so that several files can all be ready before any is
    // committed. commit() does it where it was not called.
    void finish();
    // Makes the written bytes the file's content. Once only.
    void commit();

    bool inPlace() const { return inPlace_; }

private:
    void open();
    void openExisting(int fd);
    int createLinkTarget();
    bool makeTemporaryFile(const std::string& folder);
    void finishInPlace();
    void finishTemporaryFile();
    void commitInPlace();
    void commitByRenaming();
    void discard();

    std::string name_;        // as given, for the error messages
    std::string finalPath_;   // what the temporary file is renamed to
    int target_ = -1;         // the existing target, opened for writing
    struct stat targetStat_ {};
    bool exists_ = false;
    bool inPlace_ = false;

    // Made by us (a dangling link's target): removed again on discard.
    std::string createdPath_;
    RemovedOnSignal createdOnSignal_;

    int temp_ = -1;
    std::string tempPath_;
    RemovedOnSignal tempOnSignal_;

    std::uint64_t written_ = 0;
    bool finished_ = false;
    bool done_ = false;
};

}  // namespace spiral
