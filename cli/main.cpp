// volutra-render: draws one spiral without a window and saves the picture.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "arguments.h"
#include "dot_list.h"
#include "drawing_history.h"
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

// Reads the command line into `request`. Returns the exit status where
// the run ends here: --help, --version, a usage error.
std::optional<int> parse(int argc, char** argv, Request& request)
{
    CLI::App app{"Draws a spiral of round dots into a 500 x 500 picture and saves it as a BMP,\n"
                 "PNG or SVG file. Every number is read as the window reads its entries: a\n"
                 "32-bit integer, decimal or hexadecimal ($FF, 0xFF, xFF). A PNG or SVG keeps\n"
                 "the drawings that made it (their texts exactly as typed), for --from.",
                 "volutra-render"};
    app.get_formatter()->column_width(kDescriptionColumn);

    std::vector<const CLI::Option*> numberOptionsGiven;
    for (const NumberOption& o : numberOptions())
        numberOptionsGiven.push_back(app.add_option(o.name, request.texts.*o.text, wrapped(o.description))
                                         ->type_name("INTEGER")
                                         ->capture_default_str());

    const std::vector<std::string> spirals{"bernoulli", "archimedes"};
    std::string spiralName = "archimedes";
    const CLI::Option* spiralOption =
        app.add_option("--spiral", spiralName, wrapped("bernoulli: r = a exp(kθ), k = 1 / tan φ; archimedes: r = aθ"))
            ->check(CLI::IsMember(spirals).description(""))
            ->type_name(choices(spirals))
            ->capture_default_str();

    const std::vector<std::string> modes{"full", "cut"};
    std::string modeName = "cut";
    const CLI::Option* modeOption =
        app.add_option("--mode", modeName, wrapped("full: draw until the radius passes the half diagonal of the "
                                                   "area; cut: until it reaches the smaller half side"))
            ->check(CLI::IsMember(modes).description(""))
            ->type_name(choices(modes))
            ->capture_default_str();

    std::string dotsName;
    const CLI::Option* dotsOption =
        app.add_option("--dots", dotsName, wrapped("also write every dot drawn, in drawing order, as CSV with the "
                                                   "header n,x,y (dot number and centre); - for standard output; "
                                                   "never the picture's own file"))
            ->type_name("FILE");

    std::string fromName;
    const CLI::Option* fromOption =
        app.add_option("--from", fromName, wrapped("draw again, in order, the drawings a PNG or SVG picture of "
                                                   "Volutra holds; the options given beside it change the last "
                                                   "drawing"))
            ->type_name("PICTURE");

    std::string formatName;
    std::vector<std::string> formatNames;
    for (const spiral::PictureFormatName& f : spiral::pictureFormats())
        formatNames.emplace_back(f.name);
    const CLI::Option* formatOption =
        app.add_option("--format", formatName, wrapped("bmp: 24-bit Windows BMP, as the window saves, pixels "
                                                       "alone; png: the same pixels as PNG (1 bit a pixel), with "
                                                       "the drawings; svg: the same picture as vectors (SVG 1.1), "
                                                       "at any size, with the drawings; without it, the format a "
                                                       "FILE's extension names (.png, .svg, in any case), else BMP"))
            ->check(CLI::IsMember(formatNames).description(""))
            ->type_name(choices(formatNames));

    const CLI::Option* fileOption =
        app.add_option("FILE", request.fileName, wrapped("the picture file to write, - for standard output (./- "
                                                         "for a file named -); default: volutra.bmp, or "
                                                         "volutra.png or volutra.svg with --format"))
            ->type_name("");

    app.set_version_flag("--version", "volutra-render " VOLUTRA_VERSION);

    // "--theta=" is the empty text, never a cue to take the next argument.
    std::vector<std::string> args = withEmptyValuesKept(argc, argv);
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    try {
        app.parse(static_cast<int>(argp.size()), argp.data());
    } catch (const CLI::CallForHelp&) {
        return printed(inUserEncoding(app.help())) ? 0 : 1;
    } catch (const CLI::CallForVersion& e) {
        return printed(e.what() + std::string("\n")) ? 0 : 1;
    } catch (const CLI::ParseError& e) {
        app.exit(e);  // prints the error and the help hint
        return 2;
    }
    request.spiralType = spiralName == "bernoulli" ? spiral::kBernoulli : spiral::kArchimedes;
    request.drawMode = modeName == "full" ? spiral::kFull : spiral::kCut;
    if (fromOption->count() > 0)
        request.fromName = fromName;
    for (std::size_t i = 0; i < numberOptions().size(); ++i)
        if (numberOptionsGiven[i]->count() > 0)
            request.givenTexts.push_back(numberOptions()[i].text);
    request.spiralGiven = spiralOption->count() > 0;
    request.modeGiven = modeOption->count() > 0;

    // The format follows the name unless --format says otherwise.
    if (formatOption->count() > 0)
        request.format = *spiral::formatNamed(formatName);
    else if (fileOption->count() > 0)
        request.format = spiral::formatOfName(request.fileName).value_or(spiral::PictureFormat::Bmp);
    if (fileOption->count() == 0)
        request.fileName = std::string("volutra.") + spiral::nameOf(request.format);

    if (dotsOption->count() > 0) {
        if (isStandardOutput(dotsName) && isStandardOutput(request.fileName))
            return usageError("--dots and FILE both name standard output");
        if (sameFile(dotsName, request.fileName))
            return usageError("--dots and FILE name the same file: " + request.fileName);
        request.dotsName = dotsName;
    }
    return std::nullopt;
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
