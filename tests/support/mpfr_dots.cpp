// mpfr_dots: the dot list of a drawing by the MPFR reference loop
// (mpfr_reference.h), from volutra-render's own command line, so that a
// script can hold the two side by side:
//
//   mpfr_dots [--most N] [volutra-render's options] [FILE]
//
// The entries are decimal integers here. The list goes where --dots says,
// as volutra-render writes it: every row of a drawing that ends; the rows
// so far of one that fails, none at all if it failed before its first
// dot. An error prints volutra-render's message on standard error and
// exits 1. FILE is taken and ignored: the reference paints no picture.
// A drawing of more than N dots (default 3 10^6) gives up with exit 3.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "expected_messages.h"
#include "tests/support/mpfr_reference.h"

namespace {

using mpfr_reference::Drawing;
using mpfr_reference::Outcome;

[[noreturn]] void usage(const std::string& why)
{
    std::fprintf(stderr, "mpfr_dots: %s\n", why.c_str());
    std::exit(2);
}

template <typename T>
T number(std::string_view option, const char* text)
{
    T value{};
    const std::string_view s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size())
        usage(std::string(option) + ": not a decimal integer: " + text);
    return value;
}

struct Request {
    Drawing drawing;
    std::string dots;
    std::int64_t most = 3'000'000;
};

Request parse(int argc, char** argv)
{
    Request r;
    Drawing& d = r.drawing;
    const std::map<std::string_view, std::int32_t*> entries = {
        {"--dot-size", &d.dotSize}, {"--density", &d.density},     {"--theta", &d.theta},
        {"--width", &d.width},      {"--height", &d.height},       {"--phi", &d.phi},
        {"--scale-num", &d.scaleNum}, {"--scale-den", &d.scaleDen},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option.substr(0, 2) != "--") {
            continue;  // the picture file
        }
        if (i + 1 == argc)
            usage(std::string(option) + " needs a value");
        const char* value = argv[++i];
        if (const auto entry = entries.find(option); entry != entries.end())
            *entry->second = number<std::int32_t>(option, value);
        else if (option == "--spiral" && (std::strcmp(value, "bernoulli") == 0 || std::strcmp(value, "archimedes") == 0))
            d.bernoulli = std::strcmp(value, "bernoulli") == 0;
        else if (option == "--mode" && (std::strcmp(value, "full") == 0 || std::strcmp(value, "cut") == 0))
            d.full = std::strcmp(value, "full") == 0;
        else if (option == "--dots")
            r.dots = value;
        else if (option == "--most")
            r.most = number<std::int64_t>(option, value);
        else if (option != "--format")
            usage("unknown option or value: " + std::string(option) + " " + value);
    }
    return r;
}

const std::string& messageOf(Outcome o)
{
    switch (o) {
    case Outcome::kZeroDivide: return expected::kZeroDivide;
    case Outcome::kInvalidOp: return expected::kInvalidOp;
    default: return expected::kOverflow;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const Request r = parse(argc, argv);
    std::string rows = "n,x,y\n";
    std::int64_t count = 0;
    const Outcome outcome = mpfr_reference::draw(r.drawing, r.most, [&](const mpfr_reference::Dot& dot) {
        char line[48];
        const int n = std::snprintf(line, sizeof line, "%d,%d,%d\n", dot.n, dot.x, dot.y);
        rows.append(line, static_cast<std::size_t>(n));
        ++count;
    });
    if (outcome == Outcome::kTooManyDots) {
        std::fprintf(stderr, "mpfr_dots: more than %lld dots\n", static_cast<long long>(r.most));
        return 3;
    }
    const bool failed = outcome != Outcome::kEnded;
    if (!r.dots.empty() && (!failed || count > 0)) {
        std::FILE* out = r.dots == "-" ? stdout : std::fopen(r.dots.c_str(), "wb");
        if (!out || std::fwrite(rows.data(), 1, rows.size(), out) != rows.size() || std::fflush(out) != 0) {
            std::perror(r.dots.c_str());
            return 2;
        }
        if (out != stdout)
            std::fclose(out);
    }
    if (failed) {
        std::fprintf(stderr, "%s.\n", messageOf(outcome).c_str());
        return 1;
    }
    return 0;
}
