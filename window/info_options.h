// The window program's options: --help and --version, answered before the
// application object is made, so they need no display and open no window;
// and anything else, once Qt has taken its own options out.
#pragma once

#include <optional>

// The exit code when the arguments ask for help or the version (which is
// then printed on standard output); nothing when the window should open.
std::optional<int> answerInfoOption(int argc, char** argv);

// The exit code 2, with a message on standard error, when anything but
// Qt's options (which the application object has taken out of argv by now)
// and the test suite's --close-when-exposed is left; nothing otherwise.
std::optional<int> refuseUnknownOptions(int argc, char** argv);
