// A file's protections, kept when a new file replaces it: owner, group,
// mode, extended attributes in every namespace the saver can read (POSIX
// ACLs included: an ACL is the attribute system.posix_acl_access), and
// the inode flags that chattr shows and a user may set (+d, +A, +S, …).
#pragma once

#include <sys/stat.h>

namespace spiral {

// What came of giving a new file an old file's protections.
enum class Kept {
    All,         // the new file has every one of them
    NotAll,      // the system refuses one (another user's owner, a group
                 // the user is not in, an attribute or flag the user may
                 // not set): the old file must be written in place
    Failed,      // another failure (no memory, an I/O error): errno says
};

// Gives `file`, a new empty file of ours, the protections of `original`
// (whose stat is `originalStat`), and drops those the new file got that
// the original lacks (a folder's default ACL, inherited flags).
Kept takeAttributes(int file, int original, const struct stat& originalStat);

// Whether the folder held open as `folder` (O_PATH will do) is append-only
// (chattr +a): names may be added there, but none removed or replaced.
// False where the file system cannot tell.
bool isAppendOnlyFolder(int folder);

}  // namespace spiral
