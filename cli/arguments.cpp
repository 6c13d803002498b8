#include "arguments.h"

#include <sys/stat.h>
#include <unistd.h>

#include "entries.h"
#include "file_place.h"
#include "output.h"

namespace {

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string leaf;  // for a file still to be made: its name in that folder
    bool known = false;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const std::string& name)
{
    struct stat st {};
    if (name.empty())
        return {};  // no file: its save fails on its own
    if (isStandardOutput(name)) {
        // A file or a pipe would mix two outputs; /dev/null or a terminal is
        // no file to lose.
        if (::fstat(STDOUT_FILENO, &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
            return {st.st_dev, st.st_ino, "", true};
        return {};
    }
    if (::stat(name.c_str(), &st) == 0)
        return {st.st_dev, st.st_ino, "", true};
    // Not there yet: its place, as the save finds it (a dangling link names
    // the file it would make).
    spiral::FilePlace place;
    if (spiral::findPlace(name, place) != 0 || ::fstat(place.folder.get(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, place.leaf, true};
}

}  // namespace

std::string optionOf(spiral::Entry entry)
{
    return std::string("--") + spiral::factsOf(entry).name;
}

std::vector<std::string> withEmptyValuesKept(int argc, char** argv)
{
    std::vector<std::string> args;
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            options = false;
        if (i > 0 && options && arg.starts_with("--") && arg.size() > 3 && arg.find('=') == arg.size() - 1) {
            args.push_back(arg.substr(0, arg.size() - 1));
            args.emplace_back();
        } else {
            args.push_back(arg);
        }
    }
    return args;
}

bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b && !isStandardOutput(a) && !a.empty())
        return true;
    const Identity ia = identityOf(a);
    return ia.known && ia == identityOf(b);
}
