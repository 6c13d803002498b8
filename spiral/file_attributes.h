// A file's protections, kept when a new file replaces it: owner, group,
// mode and extended attributes, POSIX ACLs included (an ACL is the
// attribute system.posix_acl_access).
#pragma once

#include <sys/stat.h>

namespace spiral {

// Gives `file`, a new file of ours, the owner, group, mode and extended
// attributes of `original` (whose stat is `originalStat`), and drops those
// the new file got that the original lacks (from a folder's default ACL).
// True when every one of them is now the same; false where the system
// refuses one: another user's owner, a group the user is not in, an
// attribute the user may not read or set, a set-id bit it clears.
bool takeAttributes(int file, int original, const struct stat& originalStat);

}  // namespace spiral
