// Times the draw command (drawSpiral, the fast loop) against the reference
// loop (drawSpiralReference) on the default texts and at density 1000, both
// spirals and both modes, and the fast loop alone at density 1,000,000,
// where the reference would take minutes. Every benchmark reports the time
// per dot; after the runs a table puts the two paths side by side.
//
// The timed work is the whole command: the conversions, the clearing of
// the area and the dots. Times are processor times, which other work on a
// shared machine disturbs less than wall-clock times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "spiral/numbers/errors.h"
#include "spiral/draw/renderer.h"

namespace {

using spiral::DotListener;
using spiral::Point;
using spiral::SpiralTexts;
using spiral::Surface;

struct Drawing {
    std::string name;
    const char* density;
    int spiralType;
    int drawMode;
    bool withReference;
};

class DotCounter : public DotListener {
public:
    void dots(std::int32_t, std::int64_t count, Point) override { total += count; }
    std::int64_t total = 0;
};

std::int64_t dotCount(const Drawing& d, const SpiralTexts& texts)
{
    Surface surface;
    DotCounter counter;
    spiral::drawSpiral(surface, texts, d.spiralType, d.drawMode, &counter);
    return counter.total;
}

void drawOnce(benchmark::State& state, bool fast, SpiralTexts texts, int spiralType, int drawMode,
              std::int64_t dots)
{
    Surface surface;
    for (auto _ : state) {
        if (fast)
            spiral::drawSpiral(surface, texts, spiralType, drawMode);
        else
            spiral::drawSpiralReference(surface, texts, spiralType, drawMode);
        benchmark::DoNotOptimize(surface.bits());
        benchmark::ClobberMemory();
    }
    state.counters["dots"] = static_cast<double>(dots);
    state.counters["per_dot"] = benchmark::Counter(
        static_cast<double>(dots), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A Bernoulli spiral with a < 0: the radius grows negative until a
// position no longer fits 64 bits, and the draw command raises EInvalidOp
// at that dot; nothing lists the dots, as in the window.
void drawRunaway(benchmark::State& state, SpiralTexts texts)
{
    Surface surface;
    bool raised = false;
    for (auto _ : state) {
        try {
            spiral::drawSpiral(surface, texts, spiral::kBernoulli, spiral::kCut);
        } catch (const spiral::Exception&) {
            raised = true;
        }
        benchmark::DoNotOptimize(surface.bits());
        benchmark::ClobberMemory();
    }
    if (!raised)
        state.SkipWithError("the drawing did not raise");
}

// Bernoulli's spiral whose dots all lie on nearly one circle (phi an odd
// multiple of 90 degrees, a just below the bound), drawn as the window
// draws: the chains take its turns ray by ray.
struct CircleDrawing {
    const char* name;
    SpiralTexts texts;
    int drawMode;
};

std::vector<CircleDrawing> circleDrawings()
{
    SpiralTexts rings;  // 2.1e9 dots going round one circle six million times
    rings.density = "-1";
    rings.phi = "2147483430";
    rings.scaleNum = "2499812";
    rings.scaleDen = "10000";
    SpiralTexts pinned;  // 8.7e7 dots, the radius within its error bound of the half diagonal
    pinned.density = "40";
    pinned.phi = "-90";
    pinned.scaleNum = "1813995473";
    pinned.scaleDen = "5130754";
    return {{"circle/rings", rings, spiral::kCut}, {"circle/pinned", pinned, spiral::kFull}};
}

void drawCircle(benchmark::State& state, SpiralTexts texts, int drawMode)
{
    Surface surface;
    for (auto _ : state) {
        spiral::drawSpiral(surface, texts, spiral::kBernoulli, drawMode);
        benchmark::DoNotOptimize(surface.bits());
        benchmark::ClobberMemory();
    }
}

// Keeps each benchmark's processor time per draw (the median when
// repeated) for the table, and shows the usual console output meanwhile.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    median_[name] = seconds;
            } else {
                single_[name] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per draw, or a negative number when the benchmark did not run.
    double seconds(const std::string& name) const
    {
        if (auto it = median_.find(name); it != median_.end())
            return it->second;
        if (auto it = single_.find(name); it != single_.end())
            return it->second;
        return -1;
    }

private:
    std::map<std::string, double> median_, single_;
};

std::string formatTime(double seconds)
{
    char text[32];
    if (seconds < 0)
        return "-";
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    else if (seconds < 1)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string formatPerDot(double seconds, std::int64_t dots)
{
    char text[32];
    if (seconds < 0 || dots <= 0)
        return "-";
    const double ns = seconds * 1e9 / static_cast<double>(dots);
    if (ns < 0.1)
        std::snprintf(text, sizeof text, "%.1f ps", ns * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<Drawing> drawings = {
        {"Archimedes's cut, default", "2", spiral::kArchimedes, spiral::kCut, true},
        {"Archimedes's full, default", "2", spiral::kArchimedes, spiral::kFull, true},
        {"Bernoulli's cut, default", "2", spiral::kBernoulli, spiral::kCut, true},
        {"Bernoulli's full, default", "2", spiral::kBernoulli, spiral::kFull, true},
        {"Archimedes's cut, density 1000", "1000", spiral::kArchimedes, spiral::kCut, true},
        {"Archimedes's full, density 1000", "1000", spiral::kArchimedes, spiral::kFull, true},
        {"Bernoulli's cut, density 1000", "1000", spiral::kBernoulli, spiral::kCut, true},
        {"Bernoulli's full, density 1000", "1000", spiral::kBernoulli, spiral::kFull, true},
        {"Archimedes's cut, density 1000000", "1000000", spiral::kArchimedes, spiral::kCut, false},
    };

    std::vector<std::int64_t> dots;
    for (const Drawing& d : drawings) {
        SpiralTexts texts;
        texts.density = d.density;
        dots.push_back(dotCount(d, texts));
        const std::string suffix = "/" + std::string(d.spiralType == spiral::kArchimedes ? "archimedes" : "bernoulli") +
                                   "_" + (d.drawMode == spiral::kCut ? "cut" : "full") + "/density:" + d.density;
        benchmark::RegisterBenchmark(("fast" + suffix).c_str(), drawOnce, true, texts, d.spiralType, d.drawMode,
                                     dots.back())
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        if (d.withReference) {
            // One run of the reference at density 1000 takes seconds.
            auto* reference = benchmark::RegisterBenchmark(("reference" + suffix).c_str(), drawOnce, false, texts,
                                                           d.spiralType, d.drawMode, dots.back());
            reference->Unit(benchmark::kMillisecond);
            if (dots.back() < 100000)
                reference->Repetitions(5)->ReportAggregatesOnly(true);
            else
                reference->Iterations(1);
        }
    }

    // Densities where the error comes before dot 2^31 - 1, up to the
    // densest (78,789; from 78,790 on the drawing is refused before any dot).
    const std::vector<std::string> runawayDensities = {"1000", "5000", "20000", "78789"};
    for (const std::string& density : runawayDensities) {
        SpiralTexts texts;
        texts.density = density;
        texts.scaleNum = "-8";
        benchmark::RegisterBenchmark(("runaway/bernoulli_cut/scale:-8/density:" + density).c_str(), drawRunaway, texts)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }

    for (const CircleDrawing& c : circleDrawings())
        benchmark::RegisterBenchmark(c.name, drawCircle, c.texts, c.drawMode)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-34s %12s | %10s %10s | %10s %10s | %8s\n", "drawing", "dots", "reference", "per dot",
                "fast", "per dot", "speed-up");
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const Drawing& d = drawings[i];
        const std::string suffix = "/" + std::string(d.spiralType == spiral::kArchimedes ? "archimedes" : "bernoulli") +
                                   "_" + (d.drawMode == spiral::kCut ? "cut" : "full") + "/density:" + d.density;
        const double fast = reporter.seconds("fast" + suffix);
        const double reference = reporter.seconds("reference" + suffix);
        char speedUp[32] = "-";
        if (fast > 0 && reference > 0)
            std::snprintf(speedUp, sizeof speedUp, "%.0fx", reference / fast);
        std::printf("%-34s %12lld | %10s %10s | %10s %10s | %8s\n", d.name.c_str(), static_cast<long long>(dots[i]),
                    formatTime(reference).c_str(), formatPerDot(reference, dots[i]).c_str(),
                    formatTime(fast).c_str(), formatPerDot(fast, dots[i]).c_str(), speedUp);
    }
    std::printf("\n%-34s %12s\n", "a = -8, until EInvalidOp", "fast");
    for (const std::string& density : runawayDensities)
        std::printf("%-34s %12s\n", ("Bernoulli's cut, density " + density).c_str(),
                    formatTime(reporter.seconds("runaway/bernoulli_cut/scale:-8/density:" + density)).c_str());
    std::printf("\n%-34s %12s\n", "Bernoulli's on nearly one circle", "fast");
    for (const CircleDrawing& c : circleDrawings())
        std::printf("%-34s %12s\n", c.name, formatTime(reporter.seconds(c.name)).c_str());
    return 0;
}
