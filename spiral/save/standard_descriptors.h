// The three standard descriptors, kept in use.
//
// A program started with one of them closed (`>&-`, `2>&-`, as cron and
// daemons may start it) would get it back from the next file it opens: a
// picture opened as descriptor 1 then takes whatever is written to
// standard output, and Qt's X connection on descriptor 2 takes its
// warnings. reserveStandardDescriptors(), called first thing, opens
// /dev/null on each closed one, for reading where it is an output and for
// writing where it is the input (as coreutils and OpenSSH do), so that
// writing to a closed standard output still fails, with EBADF.
#pragma once

namespace spiral {

// False when a closed one could not be reserved (no /dev/null).
bool reserveStandardDescriptors();

}  // namespace spiral
