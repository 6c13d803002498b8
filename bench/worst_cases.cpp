// Draws every input of the given folders (or files) once, as the window draws (no
// dot list), and prints the slowest few with their processor time. The
// inputs are fuzz_draw's (tests/support/drawing_case.h): by default the seed corpus,
// which keeps every drawing that was once found slow.
//
//   volutra_worst_cases [--top N] [FOLDER|FILE...]
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "drawing_case.h"
#include "errors.h"
#include "renderer.h"

namespace {

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timed {
    std::string name;
    double seconds;
    std::string outcome;
};

std::optional<Timed> drawOnce(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<spiral::testing_support::DrawingCase> input = spiral::testing_support::fromFuzzInput(bytes);
    if (!input)
        return std::nullopt;
    spiral::Surface surface;
    std::string outcome = "returned";
    const double start = processorSeconds();
    try {
        spiral::drawSpiral(surface, input->texts(), input->spiralType, input->drawMode);
    } catch (const spiral::Exception& e) {
        outcome = e.what();
    }
    return Timed{file.parent_path().filename().string() + "/" + file.filename().string(),
                 processorSeconds() - start, outcome};
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t top = 5;
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--top" && i + 1 < argc)
            top = static_cast<std::size_t>(std::stoul(argv[++i]));
        else
            folders.emplace_back(arg);
    }
    if (folders.empty())
        folders.emplace_back("fuzz/corpus/fuzz_draw");

    std::vector<Timed> times;
    for (const auto& folder : folders) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_regular_file(folder, error))
            files.push_back(folder);
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (files.empty()) {
            std::fprintf(stderr, "volutra_worst_cases: no drawing in %s\n", folder.c_str());
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            if (std::optional<Timed> t = drawOnce(file))
                times.push_back(*t);
    }
    if (times.empty()) {
        std::fprintf(stderr, "volutra_worst_cases: no drawing found\n");
        return 1;
    }
    std::sort(times.begin(), times.end(), [](const Timed& a, const Timed& b) { return a.seconds > b.seconds; });
    std::printf("%zu drawings, each drawn once without a dot list; the slowest (processor time):\n", times.size());
    for (std::size_t i = 0; i < std::min(top, times.size()); ++i)
        std::printf("  %8.3f s  %-60s %s\n", times[i].seconds, times[i].name.c_str(), times[i].outcome.c_str());
    return 0;
}
