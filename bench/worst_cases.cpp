// Finds the slowest drawings without a dot list, as the window draws them.
//
//   volutra_worst_cases [options] [FOLDER|FILE...]
//     draws every fuzz_draw input given once (default: the seed corpus,
//     fuzz/corpus/fuzz_draw, which keeps every drawing once found slow);
//   volutra_worst_cases --search SEED COUNT [--family NAME]... [options]
//     draws COUNT drawings of each family of the search
//     (search_families.h; --families lists them), the same ones for the
//     same seed.
//
// It prints, per family, how many were drawn and the slowest (processor
// time of the draw command alone), each as a volutra-render command line
// and as a fuzz_draw input. --save-slow DIR writes every drawing slower
// than --over into DIR as a fuzz_draw input; --each reports every drawing
// as it is drawn; --check compares each drawing whose straightforward loop
// is estimated within --check-budget seconds with that loop (the tests'
// differential harness), and exits with 1 when one differs.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/drawing_outcome.h"
#include "spiral/numbers/errors.h"
#include "spiral/reference/evaluation_count.h"
#include "spiral/numbers/extended.h"
#include "spiral/fast/shortcuts/loop_end.h"
#include "spiral/draw/renderer.h"
#include "search_families.h"
#include "spiral/fast/shortcuts/work_bound.h"

namespace {

using spiral::testing_support::DrawingCase;
namespace fs = std::filesystem;

struct Options {
    std::size_t top = 5;
    double over = 0.25;
    std::string saveDir;
    bool each = false;
    bool check = false;
    double checkBudget = 0.5;
};

struct Drawn {
    std::string family;
    std::string name;  // the input's file, or the drawing's number in its family
    DrawingCase drawing;
    double seconds = 0;
    std::string outcome;  // the error's kind, or "returned"
    double evaluations = 0;  // fast and exact (evaluation_count.h)
    double bound = 0;        // the ledger's bound on them (work_bound.h); 0 when none applies
    std::string split;       // the count by kind
};

// The ledger's bound on the drawing's evaluations; 0 for a drawing that
// draws no dot.
double boundOf(const DrawingCase& c)
{
    const spiral::ExtendedRules rules;
    try {
        const spiral::SpiralParams p = spiral::testing_support::paramsOf(c);
        if (!spiral::continues(p, 0.0))
            return 0;
        const std::optional<std::int64_t> end = spiral::loopEndWithin(p, 0);
        return end ? spiral::fast::workBound(p, *end).total : 0;
    } catch (const spiral::Exception&) {
        return 0;
    }
}

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The drawing as describe() gives it, each line after the first indented.
std::string described(const DrawingCase& c, const char* indent)
{
    std::string text;
    for (const char ch : spiral::testing_support::describe(c))
        text += ch == '\n' ? std::string("\n") + indent : std::string(1, ch);
    return text;
}

// Estimated processor time of the straightforward loop for the drawing:
// about 0.8 us a dot and 0.5 ns a pixel of each dot's box on the raster.
double referenceSeconds(const DrawingCase& c)
{
    const spiral::ExtendedRules rules;
    spiral::SpiralParams p;
    try {
        p = spiral::testing_support::paramsOf(c);
    } catch (const spiral::Exception&) {
        return 0;  // raises before the first dot
    }
    if (!spiral::continues(p, 0.0))
        return 0;
    const std::optional<std::int64_t> end = spiral::loopEndWithin(p, 0);
    if (!end)
        return std::numeric_limits<double>::infinity();
    const double side = 2 * std::fabs(static_cast<double>(p.r));
    return static_cast<double>(*end + 1) * (0.8e-6 + std::min(side * side, 250000.0) * 0.5e-9);
}

class Search {
public:
    explicit Search(const Options& o) : o_(o) {}

    void draw(const std::string& family, const std::string& name, const DrawingCase& c)
    {
        Drawn d{family, name, c, 0, "returned", 0, 0, {}};
        spiral::Surface surface;
        spiral::EvaluationCount count;
        const double start = processorSeconds();
        spiral::evaluationCount = &count;
        try {
            spiral::drawSpiral(surface, c.texts(), c.spiralType, c.drawMode);
        } catch (const spiral::Exception& e) {
            d.outcome = spiral::testing_support::errorKind(e);
        }
        spiral::evaluationCount = nullptr;
        d.seconds = processorSeconds() - start;
        d.evaluations = static_cast<double>(count.fast + count.exact);
        d.split = std::to_string(count.fast) + " fast, " + std::to_string(count.exact) + " exact, " +
                  std::to_string(count.swept) + " swept";
        d.bound = boundOf(c);
        const bool over = d.bound > 0 && d.evaluations > d.bound;
        overBound_ += over;
        std::string checked;
        if (o_.check)
            checked = check(c);
        if (o_.each || d.seconds > o_.over || over)
            std::printf("%-22s %-8s %8.3f s  %-20s %s: %.3g of the bound%s  %s%s\n", family.c_str(),
                        name.c_str(), d.seconds, d.outcome.c_str(), d.split.c_str(),
                        d.bound > 0 ? d.evaluations / d.bound : 0.0, over ? " OVER THE BOUND" : "",
                        spiral::testing_support::commandLine(c).c_str(), checked.c_str());
        std::fflush(stdout);
        if (!o_.saveDir.empty() && d.seconds > o_.over)
            save(d);
        drawn_[family].push_back(d);
    }

    // Prints the families' figures and slowest drawings; false when
    // nothing was drawn.
    bool report() const
    {
        for (const auto& [family, all] : drawn_) {
            std::vector<Drawn> sorted = all;
            std::sort(sorted.begin(), sorted.end(), [](const Drawn& a, const Drawn& b) { return a.seconds > b.seconds; });
            double total = 0, mostOfBound = 0;
            std::size_t slow = 0;
            for (const Drawn& d : sorted) {
                total += d.seconds;
                slow += d.seconds > o_.over;
                if (d.bound > 0)
                    mostOfBound = std::max(mostOfBound, d.evaluations / d.bound);
            }
            std::map<std::string, std::size_t> outcomes;
            for (const Drawn& d : sorted)
                ++outcomes[d.outcome];
            std::string tally;
            for (const auto& [outcome, count] : outcomes)
                tally += (tally.empty() ? "" : ", ") + std::to_string(count) + " " + outcome;
            std::printf("\n%s: %zu drawings (%s), %.2f s in all, %zu over %.2f s, evaluations at most %.3g of "
                        "the bound; the slowest (processor time):\n",
                        family.c_str(), sorted.size(), tally.c_str(), total, slow, o_.over, mostOfBound);
            for (std::size_t i = 0; i < std::min(o_.top, sorted.size()); ++i) {
                const Drawn& d = sorted[i];
                std::printf("  %8.3f s  %-8s %s, %.3g evaluations\n             %s\n", d.seconds, d.name.c_str(),
                            d.outcome.c_str(), d.evaluations, described(d.drawing, "           ").c_str());
            }
        }
        std::printf("\ndrawings over the bound on their evaluations: %zu\n", overBound_);
        if (o_.check)
            std::printf("\nchecked against the straightforward loop: %zu, differing: %zu\n", checked_, differing_);
        return !drawn_.empty();
    }

    bool anyDiffering() const { return differing_ > 0; }
    bool anyOverBound() const { return overBound_ > 0; }

private:
    // The drawing against the straightforward loop, where that is cheap
    // enough: a mark for the drawing's line.
    std::string check(const DrawingCase& c)
    {
        if (referenceSeconds(c) > o_.checkBudget)
            return "";
        ++checked_;
        const spiral::testing_support::Comparison comparison =
            spiral::testing_support::compareWithReference(c, spiral::testing_support::Path::kFastUnlisted);
        if (comparison.difference.empty())
            return "  [same as the reference]";
        ++differing_;
        std::printf("DIFFERS from the reference:\n%s\n", comparison.difference.c_str());
        return "  [DIFFERS]";
    }

    void save(const Drawn& d) const
    {
        fs::create_directories(o_.saveDir);
        const fs::path file = fs::path(o_.saveDir) / (d.family + "-" + d.name);
        std::ofstream(file, std::ios::binary) << spiral::testing_support::fuzzInput(d.drawing);
    }

    const Options& o_;
    std::map<std::string, std::vector<Drawn>> drawn_;
    std::size_t checked_ = 0, differing_ = 0, overBound_ = 0;
};

// The inputs in the folders and files given, in name order.
std::vector<fs::path> inputFiles(const std::vector<std::string>& places)
{
    std::vector<fs::path> files;
    for (const std::string& place : places) {
        std::error_code error;
        std::vector<fs::path> here;
        if (fs::is_regular_file(place, error))
            here.emplace_back(place);
        for (const auto& entry : fs::directory_iterator(place, error))
            if (entry.is_regular_file())
                here.push_back(entry.path());
        std::sort(here.begin(), here.end());
        files.insert(files.end(), here.begin(), here.end());
    }
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Draws fuzz_draw inputs, or searches families of drawings, and prints the slowest"};
    Options o;
    app.add_option("--top", o.top, "slowest drawings shown per family")->capture_default_str();
    app.add_option("--over", o.over, "a drawing over this many seconds is slow: reported as drawn, and saved")
        ->capture_default_str();
    app.add_option("--save-slow", o.saveDir, "write each slow drawing into this folder as a fuzz_draw input");
    app.add_flag("--each", o.each, "report every drawing as it is drawn");
    app.add_flag("--check", o.check, "compare each drawing with the straightforward loop where that is cheap");
    app.add_option("--check-budget", o.checkBudget, "the most seconds the straightforward loop is estimated to take")
        ->capture_default_str();
    std::vector<std::uint64_t> search;
    app.add_option("--search", search, "SEED COUNT: draw COUNT drawings of each family")->expected(2);
    std::vector<std::string> chosen;
    app.add_option("--family", chosen, "search only this family (repeatable)");
    bool list = false;
    app.add_flag("--families", list, "list the search's families and exit");
    std::vector<std::string> places;
    app.add_option("INPUTS", places, "fuzz_draw inputs, or folders of them (default: fuzz/corpus/fuzz_draw)");
    CLI11_PARSE(app, argc, argv);

    const std::vector<worst_cases::Family>& families = worst_cases::families();
    if (list) {
        for (const worst_cases::Family& f : families)
            std::printf("%-22s %s\n", f.name.c_str(), f.what.c_str());
        return 0;
    }
    for (const std::string& name : chosen)
        if (std::none_of(families.begin(), families.end(), [&](const auto& f) { return f.name == name; })) {
            std::fprintf(stderr, "volutra_worst_cases: no family %s (see --families)\n", name.c_str());
            return 2;
        }

    Search drawings(o);
    if (!search.empty()) {
        const std::uint64_t seed = search[0], count = search[1];
        std::printf("search with seed %llu, %llu drawings a family\n", static_cast<unsigned long long>(seed),
                    static_cast<unsigned long long>(count));
        for (const worst_cases::Family& f : families) {
            if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), f.name) == chosen.end())
                continue;
            for (std::uint64_t i = 0; i < count; ++i) {
                worst_cases::Random random(seed, f.name, i);
                drawings.draw(f.name, "s" + std::to_string(seed) + "-" + std::to_string(i), f.make(random));
            }
        }
    } else {
        if (places.empty())
            places.emplace_back("fuzz/corpus/fuzz_draw");
        for (const fs::path& file : inputFiles(places)) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (const auto c = spiral::testing_support::fromFuzzInput(bytes))
                drawings.draw(file.parent_path().filename().string(), file.filename().string(), *c);
        }
    }
    if (!drawings.report()) {
        std::fprintf(stderr, "volutra_worst_cases: no drawing found\n");
        return 1;
    }
    return drawings.anyDiffering() || drawings.anyOverBound() ? 1 : 0;
}
