// --help and --version of the window program. They are answered before
// the application object is made, so they need no display and open no
// window.
#pragma once

#include <optional>

// The exit code when the arguments ask for help or the version (which is
// then printed on standard output); nothing when the window should open.
std::optional<int> answerInfoOption(int argc, char** argv);
