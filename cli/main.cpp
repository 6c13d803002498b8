// volutra-render: draws one spiral without a window and saves the picture.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <span>
#include <string>

#include "arguments.h"
#include "dot_list.h"
#include "drawing_history.h"
#include "entries.h"
#include "errors.h"
#include "help_text.h"
#include "messages.h"
#include "output.h"
#include "picture_drawings.h"
#include "picture_encoding.h"
#include "picture_format.h"
#include "renderer.h"
#include "save_signals.h"
#include "standard_descriptors.h"
#include "svg_picture.h"

namespace {

// What one run draws and where it writes.
struct Request {
    spiral::SpiralTexts texts;
    int spiralType = spiral::kArchimedes;
    int drawMode = spiral::kCut;
    // With --from, the drawings of that picture are drawn again, and only
    // the options given change the last of them.
    std::optional<std::string> fromName;
    std::vector<std::string spiral::SpiralTexts::*> givenTexts;
    bool spiralGiven = false, modeGiven = false;
    std::string fileName;
    spiral::PictureFormat format = spiral::PictureFormat::Bmp;
    std::optional<std::string> dotsName;
};

int usageError(const std::string& message)
{
    std::cerr << message << "\n"
              << "Run with --help for more information.\n";
    return 2;
}

// The choices of an option, shown where CLI11 would show TEXT.
std::string choices(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "{" : ",") + name;
    return text + "}";
}

// A name an option takes and the value it stands for. One table per
// option feeds its check, its help and what the request gets.
struct Choice {
    const char* name;
    int value;
};
constexpr Choice kSpirals[] = {{"bernoulli", spiral::kBernoulli}, {"archimedes", spiral::kArchimedes}};
constexpr Choice kModes[] = {{"full", spiral::kFull}, {"cut", spiral::kCut}};

std::vector<std::string> namesOf(std::span<const Choice> table)
{
    std::vector<std::string> names;
    for (const Choice& c : table)
        names.emplace_back(c.name);
    return names;
}

std::string nameOf(std::span<const Choice> table, int value)
{
    for (const Choice& c : table)
        if (c.value == value)
            return c.name;
    return "";
}

// The name is one of the table's: the option's check let no other through.
int valueOf(std::span<const Choice> table, const std::string& name)
{
    for (const Choice& c : table)
        if (name == c.name)
            return c.value;
    return table.front().value;
}

// An option that takes one of a list of names, the list shown in the help.
CLI::Option* addChoice(CLI::App& app, const std::string& option, std::string& chosen,
                       const std::vector<std::string>& names, const std::string& description)
{
    return app.add_option(option, chosen, wrapped(description))
        ->check(CLI::IsMember(names).description(""))
        ->type_name(choices(names));
}

// The options, each beside the text it fills, and what was given.
struct Options {
    CLI::App app{"Draws a spiral of round dots into a 500 x 500 picture and saves it as a BMP,\n"
                 "PNG or SVG file. Every number is read as the window reads its entries: a\n"
                 "32-bit integer, decimal or hexadecimal ($FF, 0xFF, xFF). A PNG or SVG keeps\n"
                 "the drawings that made it (their texts exactly as typed), for --from.",
                 "volutra-render"};
    std::vector<const CLI::Option*> numbers;
    std::string spiralName, modeName, dotsName, fromName, formatName;
    const CLI::Option* spiral = nullptr;
    const CLI::Option* mode = nullptr;
    const CLI::Option* dots = nullptr;
    const CLI::Option* from = nullptr;
    const CLI::Option* format = nullptr;
    const CLI::Option* file = nullptr;
};

void addNumberOptions(Options& o, Request& request)
{
    for (const spiral::EntryFacts& e : spiral::entries())
        o.numbers.push_back(o.app.add_option(optionOf(e.entry), request.texts.*e.text, wrapped(e.optionHelp))
                                ->type_name("INTEGER")
                                ->capture_default_str());
}

void addShapeOptions(Options& o, const Request& request)
{
    o.spiralName = nameOf(kSpirals, request.spiralType);
    o.spiral = addChoice(o.app, "--spiral", o.spiralName, namesOf(kSpirals),
                         "bernoulli: r = a exp(kθ), k = 1 / tan φ; archimedes: r = aθ")
                   ->capture_default_str();
    o.modeName = nameOf(kModes, request.drawMode);
    o.mode = addChoice(o.app, "--mode", o.modeName, namesOf(kModes),
                       "full: draw until the radius passes the half diagonal of the area; cut: until it "
                       "reaches the smaller half side")
                 ->capture_default_str();
}

void addFileOptions(Options& o, Request& request)
{
    o.dots = o.app.add_option("--dots", o.dotsName,
                              wrapped("also write every dot drawn, in drawing order, as CSV with the header "
                                      "n,x,y (dot number and centre); - for standard output; never the "
                                      "picture's own file"))
                 ->type_name("FILE");
    o.from = o.app.add_option("--from", o.fromName,
                              wrapped("draw again, in order, the drawings a PNG or SVG picture of Volutra "
                                      "holds; the options given beside it change the last drawing"))
                 ->type_name("PICTURE");
    std::vector<std::string> formatNames;
    for (const spiral::PictureFormatName& f : spiral::pictureFormats())
        formatNames.emplace_back(f.name);
    o.format = addChoice(o.app, "--format", o.formatName, formatNames,
                         "bmp: 24-bit Windows BMP, as the window saves, pixels alone; png: the same pixels as "
                         "PNG (1 bit a pixel), with the drawings; svg: the same picture as vectors (SVG 1.1), "
                         "at any size, with the drawings; without it, the format a FILE's extension names "
                         "(.png, .svg, in any case), else BMP");
    o.file = o.app.add_option("FILE", request.fileName,
                              wrapped("the picture file to write, - for standard output (./- for a file named "
                                      "-); default: volutra.bmp, or volutra.png or volutra.svg with --format"))
                 ->type_name("");
}

// Parses the arguments into the options. Returns the exit status where
// the run ends here: --help, --version, a usage error.
std::optional<int> parseInto(Options& o, int argc, char** argv)
{
    // "--theta=" is the empty text, never a cue to take the next argument.
    std::vector<std::string> args = withEmptyValuesKept(argc, argv);
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    try {
        o.app.parse(static_cast<int>(argp.size()), argp.data());
    } catch (const CLI::CallForHelp&) {
        return printed(inUserEncoding(o.app.help())) ? 0 : 1;
    } catch (const CLI::CallForVersion& e) {
        return printed(e.what() + std::string("\n")) ? 0 : 1;
    } catch (const CLI::ParseError& e) {
        o.app.exit(e);  // prints the error and the help hint
        return 2;
    }
    return std::nullopt;
}

void takeDrawing(const Options& o, Request& request)
{
    request.spiralType = valueOf(kSpirals, o.spiralName);
    request.drawMode = valueOf(kModes, o.modeName);
    if (o.from->count() > 0)
        request.fromName = o.fromName;
    for (std::size_t i = 0; i < spiral::entries().size(); ++i)
        if (o.numbers[i]->count() > 0)
            request.givenTexts.push_back(spiral::entries()[i].text);
    request.spiralGiven = o.spiral->count() > 0;
    request.modeGiven = o.mode->count() > 0;
}

// The outputs' names and format; a usage error's status where they clash.
std::optional<int> takeOutputs(const Options& o, Request& request)
{
    // The format follows the name unless --format says otherwise.
    if (o.format->count() > 0)
        request.format = *spiral::formatNamed(o.formatName);
    else if (o.file->count() > 0)
        request.format = spiral::formatOfName(request.fileName).value_or(spiral::PictureFormat::Bmp);
    if (o.file->count() == 0)
        request.fileName = std::string("volutra.") + spiral::nameOf(request.format);

    if (o.dots->count() > 0) {
        if (isStandardOutput(o.dotsName) && isStandardOutput(request.fileName))
            return usageError("--dots and FILE both name standard output");
        if (sameFile(o.dotsName, request.fileName))
            return usageError("--dots and FILE name the same file: " + request.fileName);
        request.dotsName = o.dotsName;
    }
    return std::nullopt;
}

// Reads the command line into `request`. Returns the exit status where
// the run ends here: --help, --version, a usage error.
std::optional<int> parse(int argc, char** argv, Request& request)
{
    Options o;
    o.app.get_formatter()->column_width(kDescriptionColumn);
    addNumberOptions(o, request);
    addShapeOptions(o, request);
    addFileOptions(o, request);
    o.app.set_version_flag("--version", "volutra-render " VOLUTRA_VERSION);
    if (const std::optional<int> status = parseInto(o, argc, argv))
        return status;
    takeDrawing(o, request);
    return takeOutputs(o, request);
}

// The drawings to draw: the one of the options, or those of the --from
// picture with the options given put into the last.
std::vector<spiral::Drawing> drawingsOf(const Request& request)
{
    if (!request.fromName)
        return {{request.texts, request.spiralType, request.drawMode}};
    std::vector<spiral::Drawing> drawings = spiral::readDrawings(*request.fromName);
    spiral::Drawing& last = drawings.back();
    for (std::string spiral::SpiralTexts::*text : request.givenTexts)
        last.texts.*text = request.texts.*text;
    if (request.spiralGiven)
        last.spiralType = request.spiralType;
    if (request.modeGiven)
        last.drawMode = request.drawMode;
    return drawings;
}

bool changesTheLast(const Request& request)
{
    return !request.givenTexts.empty() || request.spiralGiven || request.modeGiven;
}

// Draws and saves. Both outputs are made (their temporary files) before
// the drawing, so that a name that cannot be written fails at once, and
// neither replaces its file until both are written whole and both
// renamings are sure to find their places as they left them. A drawing that
// fails keeps the dots drawn before the error in the list, and writes no
// picture. A drawing of a --from picture that stopped with an error when it
// was made stops there again, as it did then, and the next one is drawn;
// only the drawing the options changed fails the run.
void render(const Request& request)
{
    const std::vector<spiral::Drawing> drawings = drawingsOf(request);
    std::optional<DotList> dots;
    if (request.dotsName)
        dots.emplace(*request.dotsName);
    Output picture(request.fileName, Output::WhenReaderLeaves::Fail);

    spiral::Surface surface;
    spiral::SvgPicture shapes;  // kept only where the picture is saved as SVG
    const bool keepShapes = request.format == spiral::PictureFormat::Svg;
    spiral::DrawingHistory history(keepShapes ? &shapes : nullptr);
    try {
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            const bool mayFail = request.fromName && !(i + 1 == drawings.size() && changesTheLast(request));
            try {
                history.draw(surface, drawings[i], dots ? &*dots : nullptr);
            } catch (const spiral::Exception&) {
                if (!mayFail)
                    throw;
            }
        }
    } catch (...) {
        if (dots)  // the drawing's error is the one told
            try { dots->keepDotsDrawn(); } catch (const spiral::Exception&) {}
        throw;
    }
    if (dots)
        dots->finish();
    spiral::writePicture(surface, shapes, history.drawings(), request.format, picture);
    picture.finish();
    // What either renaming needs is checked before the first, so that only
    // a race (or SIGKILL) can leave one output new and the other old.
    if (dots)
        dots->checkReady();
    picture.checkReady();
    if (dots)
        dots->commit();
    picture.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!spiral::reserveStandardDescriptors())
        return 1;  // with no /dev/null there is no one to tell either
    spiral::setUpSaveSignals();
    try {
        Request request;
        if (const std::optional<int> status = parse(argc, argv, request))
            return *status;
        render(request);
    } catch (const std::exception& e) {
        std::cerr << commandLineMessage(e) << '\n';
        return 1;
    }
    return 0;
}
