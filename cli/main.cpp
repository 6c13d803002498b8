// volutra-render: draws one spiral without a window and saves the picture.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "arguments.h"
#include "dot_list.h"
#include "errors.h"
#include "output.h"
#include "picture_encoding.h"
#include "picture_format.h"
#include "renderer.h"
#include "save_signals.h"

namespace {

int usageError(const std::string& message)
{
    std::cerr << message << "\n"
              << "Run with --help for more information.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    spiral::setUpSaveSignals();
    CLI::App app{"Draws a spiral of round dots into a 500 x 500 picture and saves it as a BMP or\n"
                 "PNG file. Every number is read as the window reads its entries: a 32-bit\n"
                 "integer, decimal or hexadecimal ($FF, 0xFF, xFF).",
                 "volutra-render"};

    // Wide enough for two blanks after "--format TEXT:{bmp,png}=bmp", which
    // help2man needs to tell an option from its description.
    app.get_formatter()->column_width(32);

    spiral::SpiralTexts texts;
    app.add_option("--dot-size", texts.dotSize, "dot diameter in pixels")->capture_default_str();
    app.add_option("--density", texts.density, "dots per degree of turn")->capture_default_str();
    app.add_option("--theta", texts.theta, "start angle θ0, in whole degrees")->capture_default_str();
    app.add_option("--width", texts.width, "width of the area cleared and measured, in pixels")
        ->capture_default_str();
    app.add_option("--height", texts.height, "height of that area, in pixels")->capture_default_str();
    app.add_option("--phi", texts.phi, "pitch angle φ of the Bernoulli spiral, in whole degrees "
                                       "(0 = radial, 90 = circular)")
        ->capture_default_str();
    app.add_option("--scale-num", texts.scaleNum, "numerator p of the scale a = p / q")->capture_default_str();
    app.add_option("--scale-den", texts.scaleDen, "denominator q of the scale a = p / q")->capture_default_str();

    std::string spiralName = "archimedes";
    app.add_option("--spiral", spiralName, "bernoulli: r = a exp(kθ), k = 1 / tan φ; archimedes: r = aθ")
        ->check(CLI::IsMember({"bernoulli", "archimedes"}))
        ->capture_default_str();

    std::string modeName = "cut";
    app.add_option("--mode", modeName, "full: draw until the radius passes the half diagonal of the area; "
                                       "cut: until it reaches the smaller half side")
        ->check(CLI::IsMember({"full", "cut"}))
        ->capture_default_str();

    std::string dotsPath;
    app.add_option("--dots", dotsPath, "also write every dot drawn, in drawing order, as CSV with the "
                                       "header n,x,y (dot number and centre); - for standard output; "
                                       "never the picture's own file");

    std::string formatName;
    std::vector<std::string> formatNames;
    for (const spiral::PictureFormatName& f : spiral::pictureFormats())
        formatNames.emplace_back(f.name);
    const CLI::Option* formatOption =
        app.add_option("--format", formatName, "bmp: 24-bit Windows BMP, as the window saves; png: the same "
                                               "pixels as PNG; without it, PNG for a FILE ending in .png "
                                               "(any case), else BMP")
            ->check(CLI::IsMember(formatNames));

    std::string fileName;
    const CLI::Option* fileOption =
        app.add_option("FILE", fileName, "the picture file to write, - for standard output (./- for a "
                                         "file named -); default: volutra.bmp, or volutra.png with "
                                         "--format png");

    app.set_version_flag("--version", "volutra-render " VOLUTRA_VERSION);

    // "--theta=" is the empty text, never a cue to take the next argument.
    std::vector<std::string> args = withEmptyValuesKept(argc, argv);
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    try {
        app.parse(static_cast<int>(argp.size()), argp.data());
    } catch (const CLI::Success& e) {  // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);  // prints the error and the help hint
        return 2;
    }
    // The format follows the name unless --format says otherwise.
    spiral::PictureFormat format = spiral::PictureFormat::Bmp;
    if (formatOption->count() > 0)
        format = *spiral::formatNamed(formatName);
    else if (fileOption->count() > 0)
        format = spiral::formatOfName(fileName).value_or(spiral::PictureFormat::Bmp);
    if (fileOption->count() == 0)
        fileName = std::string("volutra.") + spiral::nameOf(format);

    const bool listDots = app.count("--dots") > 0;
    if (listDots && isStandardOutput(dotsPath) && isStandardOutput(fileName))
        return usageError("--dots and FILE both name standard output");
    if (listDots && sameFile(dotsPath, fileName))
        return usageError("--dots and FILE name the same file: " + fileName);

    try {
        spiral::Surface surface;
        std::optional<DotList> dots;
        if (listDots)
            dots.emplace(dotsPath);
        const int spiralType = spiralName == "bernoulli" ? spiral::kBernoulli : spiral::kArchimedes;
        const int drawMode = modeName == "full" ? spiral::kFull : spiral::kCut;
        try {
            spiral::drawSpiral(surface, texts, spiralType, drawMode, dots ? &*dots : nullptr);
        } catch (...) {
            if (dots)  // keeps the dots drawn before the error; the drawing's error is the one told
                try { dots->finish(); } catch (const spiral::Exception&) {}
            throw;
        }
        if (dots)
            dots->finish();
        Output picture(fileName, Output::WhenReaderLeaves::Fail);
        const std::vector<std::uint8_t> bytes = spiral::encodePicture(surface, format);
        picture.write(bytes.data(), bytes.size());
        picture.commit();
    } catch (const std::exception& e) {
        std::cerr << spiral::errorBoxText(e.what()) << '\n';
        return 1;
    }
    return 0;
}
