// The web page's entry to the core: the draw command on one picture that
// lives as long as the page, as the window's does, and its files in memory.
// The page's worker calls these through the module's exported functions;
// every text crosses as UTF-8 bytes with a length, so that any text an
// entry holds reaches the core unchanged.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bmp_writer.h"
#include "drawing_history.h"
#include "entries.h"
#include "errors.h"
#include "form_texts.h"
#include "renderer.h"
#include "surface.h"
#include "svg_picture.h"
#include "svg_writer.h"

namespace {

struct Page {
    spiral::Surface surface;
    spiral::SvgPicture shapes;
    // Every drawing goes through it, as in the window, so that the SVG
    // tells the drawings that made the picture.
    spiral::DrawingHistory history{&shapes};
    spiral::SpiralTexts texts;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(4 * spiral::Surface::kWidth * spiral::Surface::kHeight);
    std::vector<std::uint8_t> file;
    std::string message;  // the last command's error, as the error box shows it
    int errorEntry = -1;  // the entry whose text failed to convert, or -1
};

Page& page()
{
    static Page p;
    return p;
}

std::string* textOf(spiral::SpiralTexts& t, int entry)
{
    switch (entry) {
    case 0: return &t.dotSize;
    case 1: return &t.density;
    case 2: return &t.theta;
    case 3: return &t.width;
    case 4: return &t.height;
    case 5: return &t.phi;
    case 6: return &t.scaleNum;
    case 7: return &t.scaleDen;
    default: return nullptr;
    }
}

// Runs a command as the window's application object does: an error ends
// it and leaves its message for the page. 0 when it ran to its end.
template <class Command>
int run(Command command)
{
    Page& p = page();
    p.message.clear();
    p.errorEntry = -1;
    try {
        command(p);
        return 0;
    } catch (const spiral::EConvertError& e) {
        p.message = spiral::errorBoxText(e.message());
        if (e.entry())
            p.errorEntry = static_cast<int>(*e.entry());
    } catch (const spiral::Exception& e) {
        p.message = spiral::errorBoxText(e.message());
    } catch (const std::bad_alloc&) {
        p.message = spiral::outOfMemoryMessage();
    } catch (const std::exception& e) {
        p.message = e.what();
    }
    return 1;
}

void jsonString(std::string& out, const char* text)
{
    out += '"';
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    out += '"';
}

// The page's names for each entry's words (entries.h), in entry order;
// none where the entry has no such word of its own (φ's label is kPhi).
struct EntryKeys {
    const char* label;
    const char* name;
    const char* help;
    const char* defaultText;
};
constexpr EntryKeys kEntryKeys[spiral::kEntryCount] = {
    {"dotSize", nullptr, "dotSizeHelp", "dotSizeDefault"},
    {"dotDensity", nullptr, "densityHelp", "densityDefault"},
    {"defaultTheta", nullptr, "thetaHelp", "thetaDefault"},
    {"canvasWidth", nullptr, "widthHelp", "widthDefault"},
    {"canvasHeight", nullptr, "heightHelp", "heightDefault"},
    {nullptr, "phiName", "phiHelp", "phiDefault"},
    {nullptr, "numeratorName", "numeratorHelp", "scaleNumDefault"},
    {nullptr, "denominatorName", "denominatorHelp", "scaleDenDefault"},
};

std::string pageTexts()
{
    using namespace form_texts;
    const std::pair<const char*, const char*> texts[] = {
        {"title", kTitle},
        {"phiNote", kPhiNote},
        {"fileName", kFileName},
        {"pixel", kPixel},
        {"dontEnter", kDontEnter},
        {"slash", kSlash},
        {"bernoulliFormula", kBernoulliFormula},
        {"pitchFormula", kPitchFormula},
        {"archimedesFormula", kArchimedesFormula},
        {"scaleA", kScaleA},
        {"phi", kPhi},
        {"theta", kTheta},
        {"drawSpiral", kDrawSpiral},
        {"saveImage", kSaveImage},
        {"spiralGroup", kSpiralGroup},
        {"bernoulli", kBernoulli},
        {"archimedes", kArchimedes},
        {"modeGroup", kModeGroup},
        {"full", kFull},
        {"cut", kCut},
        {"savePictureAs", kSavePictureAs},
        {"pictureName", kPictureName},
        {"integer", kInteger},
        {"fileNameHelp", kFileNameHelp},
    };
    std::string out = "{";
    for (const auto& [key, text] : texts) {
        if (out.size() > 1)
            out += ',';
        jsonString(out, key);
        out += ':';
        jsonString(out, text);
    }
    for (std::size_t i = 0; i < spiral::kEntryCount; ++i) {
        const spiral::EntryFacts& facts = spiral::entries()[i];
        const EntryKeys& keys = kEntryKeys[i];
        for (const auto& [key, text] : {std::pair{keys.label, facts.label}, std::pair{keys.name, facts.accessibleName},
                                        std::pair{keys.help, facts.windowHelp},
                                        std::pair{keys.defaultText, facts.defaultText}}) {
            if (!key)
                continue;
            out += ',';
            jsonString(out, key);
            out += ':';
            jsonString(out, text);
        }
    }
    return out + "}";
}

}  // namespace

extern "C" {

// Sets the text of entry i (in the order the draw command converts them:
// dot size, density, theta, width, height, phi, numerator, denominator).
EMSCRIPTEN_KEEPALIVE void volutra_set_text(int entry, const char* bytes, int length)
{
    if (std::string* text = textOf(page().texts, entry))
        text->assign(bytes, static_cast<std::size_t>(length));
}

// The draw command with the texts set. spiralType 0 Bernoulli's, 1
// Archimedes's; drawMode 0 full, 1 cut. Also after an error the picture
// shows what was painted.
EMSCRIPTEN_KEEPALIVE int volutra_draw(int spiralType, int drawMode)
{
    return run([&](Page& p) { p.history.draw(p.surface, {p.texts, spiralType, drawMode}); });
}

// The picture as RGBA bytes, row by row from the top, for the page's canvas.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* volutra_pixels()
{
    Page& p = page();
    std::uint8_t* out = p.rgba.data();
    const spiral::Color* in = p.surface.bits();
    for (int i = 0; i < spiral::Surface::kWidth * spiral::Surface::kHeight; ++i, out += 4) {
        out[0] = static_cast<std::uint8_t>(in[i] >> 16);
        out[1] = static_cast<std::uint8_t>(in[i] >> 8);
        out[2] = static_cast<std::uint8_t>(in[i]);
        out[3] = 0xFF;
    }
    return p.rgba.data();
}

// Encodes the picture as BMP (format 0) or SVG (format 1) for a download
// named `name`. A name that no file could have (the empty one) fails as the
// window's save does.
EMSCRIPTEN_KEEPALIVE int volutra_encode(int format, const char* name, int nameLength)
{
    return run([&](Page& p) {
        p.file.clear();
        if (nameLength <= 0)
            throw spiral::EFCreateError(std::string(name, 0));
        p.file = format == 0 ? spiral::encodeBmp(p.surface) : spiral::encodeSvg(p.shapes, p.history.drawings());
    });
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* volutra_file() { return page().file.data(); }
EMSCRIPTEN_KEEPALIVE int volutra_file_size() { return static_cast<int>(page().file.size()); }

// The last command's error message (UTF-8, NUL-terminated copy; a NUL
// inside stays in volutra_message_size's count) and the failed entry.
EMSCRIPTEN_KEEPALIVE const char* volutra_message() { return page().message.c_str(); }
EMSCRIPTEN_KEEPALIVE int volutra_message_size() { return static_cast<int>(page().message.size()); }
EMSCRIPTEN_KEEPALIVE int volutra_error_entry() { return page().errorEntry; }

// The window's words and the entries' defaults, as one JSON object.
EMSCRIPTEN_KEEPALIVE const char* volutra_texts()
{
    static const std::string texts = pageTexts();
    return texts.c_str();
}

}  // extern "C"
