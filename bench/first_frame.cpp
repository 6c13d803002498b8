// Times the start of the window, from the process's start to its default
// picture on the screen, beside a minimal Qt Widgets program that shows the
// same 500 x 500 picture at the same place (first_frame_reference). Each is
// started as a whole process, in turn; the screen is read over X until the
// picture's every pixel is there. Prints the median of each and the ratio.
//
// Run on an X server without a window manager, such as
//   xvfb-run -a -s "-screen 0 1024x768x24" build/default/bench/first_frame_bench [RUNS [VOLUTRA]]
// (bench/first-frame does that). VOLUTRA times another build of the window
// (an older one, say) in place of this tree's.
#include <QRect>
#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "first_frame_place.h"
#include "spiral/draw/renderer.h"
#include "spiral/raster/surface.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Screen {
    xcb_connection_t* connection;
    xcb_window_t root;
};

// Whether the screen shows `picture` (0xRRGGBB words) at kPictureOnScreen.
bool shows(const Screen& screen, const std::vector<std::uint32_t>& picture)
{
    const QRect r = kPictureOnScreen;
    auto cookie = xcb_get_image(screen.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, std::int16_t(r.x()),
                                std::int16_t(r.y()), std::uint16_t(r.width()), std::uint16_t(r.height()),
                                ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(screen.connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) != int(picture.size() * 4))
        return false;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
    for (std::size_t i = 0; i < picture.size(); ++i)
        if ((pixels[i] & 0xFFFFFFu) != picture[i])
            return false;
    return true;
}

// Processor time the process has used so far, all its threads, in
// milliseconds (the scheduler's own account, in nanoseconds): unlike the
// wall time, it hardly moves with the load of a shared machine.
double processorMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double onCpu = 0;
            if (stat >> onCpu)
                ns += onCpu;
        }
        closedir(dir);
    }
    return ns / 1e6;
}

struct Start {
    double wallMs;       // from the process's start to its picture on the screen
    double processorMs;  // its processor time by then
};

// A start of `program`, to its picture on the screen; the program is then
// ended, and the screen left without it.
Start timeToPicture(const Screen& screen, const std::vector<std::uint32_t>& picture, const char* program)
{
    char* argv[] = {const_cast<char*>(program), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    while (!shows(screen, picture)) {
        if (Clock::now() - start > std::chrono::seconds(20)) {
            std::fprintf(stderr, "%s showed no picture in 20 s\n", program);
            std::exit(1);
        }
    }
    const Start taken{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), processorMs(pid)};
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    while (shows(screen, picture))  // its window is gone from the screen
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return taken;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    const char* volutra = argc > 2 ? argv[2] : VOLUTRA;
    if (runs < 1) {
        std::fputs("usage: first_frame_bench [RUNS [VOLUTRA]], RUNS at least 1\n", stderr);
        return 2;
    }
    Screen screen{xcb_connect(nullptr, nullptr), 0};
    if (xcb_connection_has_error(screen.connection)) {
        std::fputs("no X display: run under xvfb-run (bench/first-frame)\n", stderr);
        return 1;
    }
    screen.root = xcb_setup_roots_iterator(xcb_get_setup(screen.connection)).data->root;

    spiral::Surface surface;
    spiral::drawSpiral(surface, {}, 1, 1);
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < spiral::Surface::kHeight; ++y)
        picture.insert(picture.end(), surface.row(y), surface.row(y) + spiral::Surface::kWidth);

    // One start of each first, untimed: the files they read come into the
    // page cache.
    timeToPicture(screen, picture, volutra);
    timeToPicture(screen, picture, REFERENCE);
    std::vector<double> window, reference, windowCpu, referenceCpu;
    for (int i = 0; i < runs; ++i) {
        const Start w = timeToPicture(screen, picture, volutra);
        const Start r = timeToPicture(screen, picture, REFERENCE);
        window.push_back(w.wallMs);
        windowCpu.push_back(w.processorMs);
        reference.push_back(r.wallMs);
        referenceCpu.push_back(r.processorMs);
    }
    auto row = [](const char* name, const std::vector<double>& wall, const std::vector<double>& cpu) {
        std::printf("  %-20s %7.1f ms  (%.1f to %.1f)   processor %6.1f ms\n", name, median(wall),
                    *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
                    median(cpu));
    };
    std::printf("start to first frame, median of %d alternating runs: %s\n", runs, volutra);
    row("volutra", window, windowCpu);
    row("minimal Qt Widgets", reference, referenceCpu);
    std::printf("  ratio %.2f (processor time %.2f)\n", median(window) / median(reference),
                median(windowCpu) / median(referenceCpu));
    xcb_disconnect(screen.connection);
}
