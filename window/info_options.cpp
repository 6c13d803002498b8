/*
 * Checks argv for the two information options, and, once Qt has taken its own options out, refuses
 * whatever is left. Each function returns an exit code only when the program should stop there.
 */
#include "info_options.h"

#include <cstdio>
#include <cstring>

namespace {

// Also the source of the manual page (help2man): the sections below
// "Usage:" become its synopsis, description and options.
constexpr const char* kHelp =
    "Usage: volutra [OPTION]... [QT-OPTION]...\n"
    "Opens the Volutra window, which draws a spiral of round dots (Bernoulli's or\n"
    "Archimedes's) into a 500 x 500 picture and saves it as a 24-bit BMP file.\n"
    "The window opens with the default spiral drawn; every entry holds an integer.\n"
    "\n"
    "Options:\n"
    "  --help       display this help and exit\n"
    "  --version    output version information and exit\n"
    "\n"
    "Qt's own options are accepted too, among them -platform NAME, -display DISPLAY\n"
    "and -style STYLE.\n";

}  // namespace

std::optional<int> answerInfoOption(int argc, char** argv)
{
    // The first of --help or --version wins wherever it stands. With "x --version --help" the
    // version is printed, and "--help --bogus" still exits 0, since other arguments are not looked
    // at here.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("volutra " VOLUTRA_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--close-when-exposed") == 0)
            continue;
        // A lone "-" has the terminator at index 1, so it counts as an unexpected argument, like
        // any word without a leading dash.
        const bool option = argv[i][0] == '-' && argv[i][1] != '\0';
        std::fprintf(stderr, "volutra: %s '%s'\nTry 'volutra --help' for more information.\n",
                     option ? "unrecognized option" : "unexpected argument", argv[i]);
        // Stops at the first leftover, so only that one is named.
        return 2;
    }
    return std::nullopt;
}
