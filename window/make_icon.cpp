// Draws the program's icon with the program's own renderer: a spiral of
// black dots on a light disc with a grey rim, so that it stays visible on a
// dark panel as on a light one. The dots are drawn on the 500 x 500
// surface and scaled down smoothly; the disc is drawn at the icon's own
// size, so its rim stays one pixel wide at 16 pixels. An SVG is the large
// design's dots as circles (a dot's box runs from centre - r to centre + r
// on both axes, so the circle of radius r about the centre is the ellipse
// the box holds).
//
// Usage: volutra-make-icon OUTPUT.png SIZE
//        volutra-make-icon OUTPUT.svg
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "spiral/draw/renderer.h"
#include "spiral/raster/surface.h"

namespace {

constexpr int kSide = spiral::Surface::kWidth;  // 500, and as high

// One design of the icon: the drawing's entries and where the drawing's
// canvas, centred on the spiral, sits in the 500 x 500 picture.
struct Design {
    spiral::SpiralTexts texts;
    int dotRadius;  // half the dot size
    int offset;     // the canvas's top-left corner, on both axes
};

// Up to 32 pixels a turn of the large design would be a pixel and a half
// apart: the small one has two turns of thick dots instead of four and a
// half of thin ones. Each design's canvas ends a little inside the disc,
// where the cut drawing stops, and its start angle lets the last dot end on
// a diagonal.
Design design(int size)
{
    Design d;
    if (size <= 32) {
        d.texts.dotSize = "56";
        d.texts.scaleNum = "16";
        d.texts.theta = "30";
        d.texts.width = d.texts.height = "400";
        d.dotRadius = 28;
    } else {
        d.texts.dotSize = "24";
        d.texts.scaleNum = "8";
        d.texts.theta = "54";
        d.texts.width = d.texts.height = "430";
        d.dotRadius = 12;
    }
    d.texts.density = "1";
    d.offset = (kSide - std::stoi(d.texts.width)) / 2;
    return d;
}

class Centres : public spiral::DotListener {
public:
    std::vector<spiral::Point> all;
    void dots(std::int32_t, std::int64_t, spiral::Point c) override
    {
        if (all.empty() || all.back() != c)
            all.push_back(c);
    }
};

// The disc behind the dots: light grey, with a rim of about a 48th of the
// icon, and never thinner than a pixel.
constexpr QRgb kDiscColour = 0xFFF4F4F4;
constexpr QRgb kRimColour = 0xFF707070;
qreal rimWidth(int size)
{
    return std::max(1.0, size / 48.0);
}

int writePng(const char* path, int size)
{
    const Design d = design(size);
    spiral::Surface surface;
    spiral::drawSpiral(surface, d.texts, spiral::kArchimedes, spiral::kCut);

    QImage dots(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    dots.fill(Qt::transparent);
    const int side = std::stoi(d.texts.width);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (surface.pixel(x, y) != spiral::kWhite)
                dots.setPixel(x + d.offset, y + d.offset, 0xFF000000u);

    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal rim = rimWidth(size);
    painter.setPen(QPen(QColor::fromRgba(kRimColour), rim));
    painter.setBrush(QColor::fromRgba(kDiscColour));
    painter.drawEllipse(QRectF(rim / 2, rim / 2, size - rim, size - rim));
    painter.drawImage(QRect(0, 0, size, size),
                      dots.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return icon.save(QString::fromLocal8Bit(path), "PNG") ? 0 : 1;
}

int writeSvg(const char* path)
{
    const Design d = design(kSide);
    spiral::Surface surface;
    Centres centres;
    spiral::drawSpiral(surface, d.texts, spiral::kArchimedes, spiral::kCut, &centres);

    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return 1;
    const double rim = rimWidth(kSide);
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 %d %d\">\n"
                 "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"#%06x\" stroke=\"#%06x\" "
                 "stroke-width=\"%g\"/>\n"
                 "<g fill=\"#000\" transform=\"translate(%d %d)\">\n",
                 kSide, kSide, kSide, kSide, kSide / 2.0, kSide / 2.0, (kSide - rim) / 2,
                 unsigned{kDiscColour & 0xFFFFFFu}, unsigned{kRimColour & 0xFFFFFFu}, rim, d.offset,
                 d.offset);
    for (const spiral::Point& c : centres.all)
        std::fprintf(out, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\"/>\n", int{c.x}, int{c.y}, d.dotRadius);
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
