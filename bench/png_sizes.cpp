// Prints the size of the 1-bit PNG of three drawings (the default, a dense
// one, a nearly black one) under every row filter and zlib setting the
// encoder could use, at level 9 and then with filter None at every level
// with the time each takes (processor time, the median of 31 encodings),
// the size it writes, and optipng -o7's size for the same pixels when
// optipng is installed (Debian's optipng):
//   build/default/bench/png_sizes
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <ctime>
#include <utility>
#include <vector>
#include <zlib.h>

#include "spiral/formats/png_writer.h"
#include "spiral/draw/renderer.h"

namespace {

struct Picture {
    const char* name;
    const char* options;  // as volutra-render takes them
    spiral::SpiralTexts texts;
    int spiralType;
};

void save(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

long optipngSize(const std::vector<std::uint8_t>& bytes)
{
    const std::string name = "/tmp/volutra_png_sizes.png";
    save(name, bytes);
    if (std::system(("optipng -quiet -o7 " + name + " 2>/dev/null").c_str()) != 0)
        return -1;
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

template <class F>
double medianMicroseconds(F f)
{
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        timespec a{}, b{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
        f();
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
        times.push_back((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3);
    }
    std::nth_element(times.begin(), times.begin() + 15, times.end());
    return times[15];
}

}  // namespace

int main()
{
    spiral::SpiralTexts dense, dark;
    dense.density = "1000";
    dark.dotSize = "16";
    dark.density = "20";
    dark.scaleNum = "1";
    const Picture pictures[] = {
        {"default", "", {}, spiral::kArchimedes},
        {"dense", "--density 1000", dense, spiral::kArchimedes},
        {"nearly black", "--dot-size 16 --density 20 --scale-num 1", dark, spiral::kArchimedes},
    };
    for (const Picture& p : pictures) {
        spiral::Surface s;
        spiral::drawSpiral(s, p.texts, p.spiralType, spiral::kCut);
        long black = 0;
        for (int i = 0; i < 500 * 500; ++i)
            black += s.bits()[i] == spiral::kBlack;
        std::printf("%s (%s): %.1f %% black\n", p.name, p.options, 100.0 * black / (500 * 500));
        // One line per filter (5: each row's by libpng's rule), one column
        // per memLevel and strategy, at level 9.
        std::printf("  filter  memLevel 8: strategy 0 1 2 3   memLevel 9: strategy 0 1 2 3\n");
        long bestSize = -1;
        for (int filter = 0; filter <= 5; ++filter) {
            std::printf("  %d      ", filter);
            for (int memLevel = 8; memLevel <= 9; ++memLevel)
                for (int strategy = 0; strategy <= 3; ++strategy) {
                    const long size = static_cast<long>(
                        spiral::encodePngPacked(s, {filter, 9, memLevel, strategy}).size());
                    bestSize = bestSize < 0 ? size : std::min(bestSize, size);
                    std::printf(" %6ld", size);
                }
            std::printf("\n");
        }
        // Filter None at each level: size and processor time of a whole
        // encoding, the median of 31.
        std::printf("  filter 0, level: size and time (µs) for strategy 0 memLevel 9 | strategy 1 memLevel 8 | "
                    "strategy 3 (RLE)\n");
        for (int level = 1; level <= 9; ++level) {
            std::printf("  %d", level);
            for (const auto& [strategy, memLevel] : {std::pair{0, 9}, std::pair{1, 8}, std::pair{3, 8}})
                std::printf("   %6ld %7.0f", static_cast<long>(spiral::encodePngPacked(s, {0, level, memLevel, strategy}).size()),
                            medianMicroseconds([&] { spiral::encodePngPacked(s, {0, level, memLevel, strategy}); }));
            std::printf("\n");
        }
        std::printf("  as written: %.0f µs\n", medianMicroseconds([&] { spiral::encodePng(s); }));
        const long written = static_cast<long>(spiral::encodePng(s).size());
        const long optipng = optipngSize(spiral::encodePng(s));
        std::printf("  best of all: %ld; written: %ld; optipng -o7: %ld (%+.1f %%)\n", bestSize, written, optipng,
                    optipng > 0 ? 100.0 * (written - optipng) / optipng : 0.0);
    }
}
