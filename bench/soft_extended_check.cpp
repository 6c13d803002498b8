// The long differential run of the software extended type against the
// x87: --pairs operand pairs of every operation (or of --op's), from
// --seed, over --threads threads. Prints per operation the pairs, the
// mismatches and the time, and the first mismatches in full; exits 1 if
// there was any. A run replays exactly from its seed, whatever the threads.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "spiral/numbers/extended.h"
#include "tests/support/x87_differential.h"

namespace {

using namespace spiral::x87_differential;

// Each thread claims 65536 consecutive pair indices at a time from the shared counter.
constexpr std::uint64_t kChunk = 1 << 16;
// At most ten mismatches per operation are kept in full; the rest are only counted.
constexpr std::size_t kShown = 10;

// The tally is shared by every thread: the atomic counts all mismatches without locking, and the
// mutex guards only the shown list.
struct Tally {
    std::atomic<std::uint64_t> mismatches{0};
    std::mutex lock;
    std::vector<Mismatch> shown;
};

void work(Operation op, std::uint64_t seed, std::uint64_t pairs, std::atomic<std::uint64_t>& next, Tally& tally)
{
    const spiral::ExtendedRules rules;
    for (;;) {
        // The fetch_add can run past pairs once the last chunk is claimed; any start at or beyond
        // pairs ends the thread.
        const std::uint64_t start = next.fetch_add(kChunk);
        if (start >= pairs)
            return;
        // The last chunk is clamped; with 100000 pairs, the chunks are [0, 65536) and [65536,
        // 100000).
        const std::uint64_t end = std::min(pairs, start + kChunk);
        for (std::uint64_t i = start; i < end; ++i)
            if (auto m = compare(op, i, pairAt(seed, op, i))) {
                tally.mismatches.fetch_add(1);
                // The shown list fills with the first ten mismatches that any thread reaches, and
                // it is sorted by index only after the join.
                const std::lock_guard<std::mutex> hold(tally.lock);
                if (tally.shown.size() < kShown)
                    tally.shown.push_back(std::move(*m));
            }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Compares the software extended type with the x87 on random operand pairs"};
    std::uint64_t pairs = 1000000;
    app.add_option("--pairs", pairs, "operand pairs per operation")->capture_default_str();
    std::uint64_t seed = 1;
    app.add_option("--seed", seed, "the run's seed: the same seed draws the same pairs")->capture_default_str();
    // hardware_concurrency may return 0, so at least one thread is used.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--threads", threads, "threads to share the pairs among")->capture_default_str()->check(
        CLI::PositiveNumber);
    std::vector<std::string> chosen;
    app.add_option("--op", chosen, "only this operation (repeatable): add, subtract, multiply, divide, sqrt, "
                                   "to-double, nearbyint, to-int64, from-int64, from-double, compare");
    CLI11_PARSE(app, argc, argv);

    std::vector<Operation> ops;
    for (const std::string& name : chosen) {
        const auto op = operationNamed(name);
        if (!op) {
            std::fprintf(stderr, "soft_extended_check: no operation %s\n", name.c_str());
            // An unknown operation exits with 2, which keeps it apart from the exit of 1 that
            // means mismatches were found.
            return 2;
        }
        ops.push_back(*op);
    }
    // Without --op, every operation in kOperations is run.
    if (ops.empty())
        ops.assign(std::begin(kOperations), std::end(kOperations));

    std::printf("seed %llu, %llu pairs per operation, %u threads\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(pairs), threads);
    std::uint64_t total = 0;
    for (Operation op : ops) {
        Tally tally;
        // Each operation gets a fresh counter and tally, so chunks restart at index 0 and the
        // figures are per operation.
        std::atomic<std::uint64_t> next{0};
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(work, op, seed, pairs, std::ref(next), std::ref(tally));
        for (std::thread& t : pool)
            t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%-12s %14llu pairs %10llu mismatches %9.1f s\n", std::string(nameOf(op)).c_str(),
                    static_cast<unsigned long long>(pairs), static_cast<unsigned long long>(tally.mismatches.load()),
                    seconds);
        std::sort(tally.shown.begin(), tally.shown.end(), [](const Mismatch& a, const Mismatch& b) {
            return a.index < b.index;
        });
        for (const Mismatch& m : tally.shown)
            std::printf("  %s\n", describe(m).c_str());
        std::fflush(stdout);
        total += tally.mismatches.load();
    }
    // The exit status is 1 when any operation had a mismatch, and 0 otherwise.
    return total == 0 ? 0 : 1;
}
