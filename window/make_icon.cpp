// Draws the program's icon with the program's own renderer: a spiral of
// dots on the 500 x 500 surface, black on transparent. A PNG is the
// surface scaled down smoothly to SIZE x SIZE; an SVG is the same dots as
// circles (a dot's box runs from centre - r to centre + r on both axes, so
// the circle of radius r about the centre is the ellipse the box holds).
//
// Usage: volutra-make-icon OUTPUT.png SIZE
//        volutra-make-icon OUTPUT.svg
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "renderer.h"
#include "surface.h"

namespace {

// Big dots, one per degree, on an Archimedean spiral of five turns: bold
// enough to read at icon sizes. The start angle turns the curve so that
// its last dot ends on a diagonal, clear of the picture's edge.
spiral::SpiralTexts iconTexts()
{
    spiral::SpiralTexts texts;
    texts.dotSize = "24";
    texts.density = "1";
    texts.theta = "54";
    return texts;
}
constexpr int kDotRadius = 12;  // 24 / 2

class Centres : public spiral::DotListener {
public:
    std::vector<spiral::Point> all;
    void dots(std::int32_t, std::int64_t, spiral::Point c) override
    {
        if (all.empty() || all.back() != c)
            all.push_back(c);
    }
};

int writePng(const char* path, int size)
{
    spiral::Surface surface;
    spiral::drawSpiral(surface, iconTexts(), spiral::kArchimedes, spiral::kCut);

    QImage picture(spiral::Surface::kWidth, spiral::Surface::kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < spiral::Surface::kHeight; ++y)
        for (int x = 0; x < spiral::Surface::kWidth; ++x)
            picture.setPixel(x, y, surface.pixel(x, y) == spiral::kWhite ? 0x00000000u : 0xFF000000u);

    const QImage icon = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return icon.save(QString::fromLocal8Bit(path), "PNG") ? 0 : 1;
}

int writeSvg(const char* path)
{
    spiral::Surface surface;
    Centres centres;
    spiral::drawSpiral(surface, iconTexts(), spiral::kArchimedes, spiral::kCut, &centres);

    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return 1;
    std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                      "viewBox=\"0 0 %d %d\">\n<g fill=\"#000\">\n",
                 spiral::Surface::kWidth, spiral::Surface::kHeight, spiral::Surface::kWidth,
                 spiral::Surface::kHeight);
    for (const spiral::Point& c : centres.all)
        std::fprintf(out, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\"/>\n", int{c.x}, int{c.y}, kDotRadius);
    std::fputs("</g>\n</svg>\n", out);
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written ? 0 : 1;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool svg = argc == 2 && endsWith(argv[1], ".svg");
    const bool png = argc == 3 && endsWith(argv[1], ".png") && std::atoi(argv[2]) > 0;
    if (!svg && !png) {
        std::fprintf(stderr, "usage: %s OUTPUT.png SIZE | OUTPUT.svg\n", argv[0]);
        return 2;
    }
    if ((svg ? writeSvg(argv[1]) : writePng(argv[1], std::atoi(argv[2]))) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
