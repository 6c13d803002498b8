// A folder of a test's own under the system's temporary folder, named for
// the test and the process, so parallel test programs never share one;
// whatever an earlier, interrupted run left there is removed first.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path freshScratchFolder(const std::string& name)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("volutra-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
