/*
 * Converts a DrawingCase to and from SpiralTexts, the fuzz_draw input text and a shell command
 * line, and derives its spiral quantities in two ways. The kCaseTexts table of member pointers is
 * kept in entry order, so texts(), of(), commandLine, fromFuzzInput and fuzzInput can all walk the
 * eight texts by index instead of naming each field. loopQuantities parses the texts itself and
 * repeats the angle and scale arithmetic with checked operations. paramsOf runs the draw command's
 * own prepareDrawing on a throwaway Surface.
 */
#include "tests/support/drawing_case.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "spiral/reference/entries.h"
#include "spiral/numbers/entry_integer.h"
#include "spiral/numbers/errors.h"
#include "spiral/numbers/extended.h"
#include "spiral/draw/spiral_setup.h"
#include "spiral/raster/surface.h"

namespace spiral::testing_support {

namespace {

// The case's named fields, in entry order (entries.h).
constexpr std::array<std::string DrawingCase::*, kEntryCount> kCaseTexts{
    &DrawingCase::dotSize, &DrawingCase::density, &DrawingCase::theta,    &DrawingCase::width,
    &DrawingCase::height,  &DrawingCase::phi,     &DrawingCase::scaleNum, &DrawingCase::scaleDen,
};

// A text as one shell word: bare when it is plain, in single quotes when
// it holds blanks or signs a shell reads, and as $'...' with escapes when
// it holds control characters.
std::string shellWord(const std::string& text)
{
    // An empty text starts as not plain, so it is written as '' and still stands as one argument
    // instead of vanishing.
    bool plain = !text.empty(), control = false;
    for (const unsigned char ch : text) {
        control |= ch < 0x20 || ch == 0x7F;
        plain &= (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                 std::string_view("+-_.,/:%@").find(static_cast<char>(ch)) != std::string_view::npos;
    }
    if (plain)
        return text;
    std::string word = control ? "$'" : "'";
    for (const char ch : text) {
        // Inside plain single quotes a quote cannot be escaped, so the quote is closed, \' is
        // added and the quote is reopened: it's becomes 'it'\''s'. The $'...' form reads escapes,
        // so there \' works directly and a backslash must be doubled.
        if (ch == '\'')
            word += control ? "\\'" : "'\\''";
        else if (control && ch == '\\')
            word += "\\\\";
        else if (control && (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)) {
            char escape[8];
            // A tab (0x09), for example, becomes \x09; a NUL becomes \x00.
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(ch)));
            word += escape;
        } else
            word += ch;
    }
    return word + "'";
}

// Returns the text up to the first newline and consumes that newline. With no newline left, it
// returns the whole rest and leaves input empty.
std::string_view takeLine(std::string_view& input)
{
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

std::optional<int> decimalInt(std::string_view line)
{
    int value = 0;
    // from_chars rejects a leading space or '+', so " 2" gives nothing. The end check rejects
    // trailing characters, as in "1x". A value out of int range sets an error and also gives
    // nothing.
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

}  // namespace

SpiralTexts DrawingCase::texts() const
{
    SpiralTexts t;
    // entries()[i].text points into SpiralTexts and kCaseTexts[i] into DrawingCase; both tables
    // follow entry order, so index i pairs the same entry.
    for (std::size_t i = 0; i < kEntryCount; ++i)
        t.*entries()[i].text = this->*kCaseTexts[i];
    return t;
}

DrawingCase DrawingCase::of(const SpiralTexts& t, int spiralType, int drawMode)
{
    DrawingCase c{.spiralType = spiralType, .drawMode = drawMode};
    for (std::size_t i = 0; i < kEntryCount; ++i)
        c.*kCaseTexts[i] = t.*entries()[i].text;
    return c;
}

std::string commandLine(const DrawingCase& c)
{
    std::string line = "volutra-render";
    // Selections outside the two spirals and two modes still print, in brackets, so a failing case
    // still names them.
    if (c.spiralType == kBernoulli || c.spiralType == kArchimedes)
        line += c.spiralType == kBernoulli ? " --spiral bernoulli" : " --spiral archimedes";
    else
        line += " [spiral type " + std::to_string(c.spiralType) + "]";
    if (c.drawMode == kFull || c.drawMode == kCut)
        line += c.drawMode == kFull ? " --mode full" : " --mode cut";
    else
        line += " [draw mode " + std::to_string(c.drawMode) + "]";
    // A default-constructed case holds the window's defaults; texts equal to them are left off the
    // line.
    const DrawingCase defaults;
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const std::string& text = c.*kCaseTexts[i];
        if (text == defaults.*kCaseTexts[i])
            continue;
        line += std::string(" --") + entries()[i].name + "=" + shellWord(text);
        if (text.find('\0') != std::string::npos)
            line += " [holds a NUL character]";
    }
    return line;
}

std::ostream& operator<<(std::ostream& out, const DrawingCase& c)
{
    return out << commandLine(c);
}

std::optional<DrawingCase> fromFuzzInput(std::string_view input)
{
    DrawingCase c;
    // Both selection lines are consumed before either is checked; if either is not an int, the
    // whole input gives nothing.
    const std::optional<int> spiralType = decimalInt(takeLine(input));
    const std::optional<int> drawMode = decimalInt(takeLine(input));
    if (!spiralType || !drawMode)
        return std::nullopt;
    c.spiralType = *spiralType;
    c.drawMode = *drawMode;
    // Reading stops when the input runs out, so later texts keep their defaults. A trailing
    // newline therefore never yields an empty next text, which is why fuzzInput refuses an empty
    // last text.
    for (std::string DrawingCase::*text : kCaseTexts) {
        if (input.empty())
            break;
        c.*text = text == kCaseTexts.back() ? std::string(input) : std::string(takeLine(input));
    }
    return c;
}

std::string fuzzInput(const DrawingCase& c)
{
    // Every text is written, defaults too, because the reader knows each field only by its
    // position.
    std::string input = std::to_string(c.spiralType) + "\n" + std::to_string(c.drawMode);
    for (std::string DrawingCase::*field : kCaseTexts) {
        const std::string& text = c.*field;
        const bool last = field == kCaseTexts.back();
        if (!last && text.find('\n') != std::string::npos)
            throw std::invalid_argument("a fuzz_draw input holds a newline only in its last text");
        if (last && text.empty())
            throw std::invalid_argument("a fuzz_draw input cannot end in an empty text");
        input += "\n" + text;
    }
    return input;
}

std::optional<SpiralParams> loopQuantities(const DrawingCase& c)
{
    // Any text that does not parse as an integer makes the whole result nothing.
    const auto d = tryEntryInteger(c.density), theta = tryEntryInteger(c.theta), w = tryEntryInteger(c.width),
               h = tryEntryInteger(c.height), phi = tryEntryInteger(c.phi), num = tryEntryInteger(c.scaleNum),
               den = tryEntryInteger(c.scaleDen);
    if (!d || !theta || !w || !h || !phi || !num || !den)
        return std::nullopt;
    SpiralParams p;
    p.spiralType = c.spiralType;
    p.drawMode = c.drawMode;
    p.d = *d;
    p.W = *w;
    p.H = *h;
    try {
        // Degrees become radians as value·π/180. k is 1/tan(φ), so φ = 45 gives k ≈ 1, and a is
        // num/den. A checked step that raises Exception turns the result into nothing.
        p.theta0 = divChecked(mulChecked(*theta, kPi), 180);
        p.k = toDouble(divChecked(1, tanChecked(divChecked(mulChecked(*phi, kPi), 180))));
        p.a = toDouble(divChecked(*num, *den));
    } catch (const Exception&) {
        return std::nullopt;
    }
    return p;
}

SpiralParams paramsOf(const DrawingCase& c)
{
    // The rules object lives for the whole call, so prepareDrawing runs under the drawing's
    // floating-point rules. Any exception it raises passes straight to the caller.
    const ExtendedRules rules;
    Surface scratch;
    return prepareDrawing(scratch, c.texts(), c.spiralType, c.drawMode);
}

}  // namespace spiral::testing_support
