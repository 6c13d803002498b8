// Draws the program's icon with the program's own renderer: a spiral of
// dots on the 500 x 500 surface, turned into black on transparent and
// scaled down smoothly.
//
// Usage: volutra-make-icon OUTPUT.png SIZE
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "renderer.h"
#include "surface.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png SIZE\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[2]);

    // Big dots, one per degree, on an Archimedean spiral of five turns:
    // bold enough to read at icon sizes. The start angle turns the curve
    // so that its last dot ends on a diagonal, clear of the picture's edge.
    spiral::SpiralTexts texts;
    texts.dotSize = "24";
    texts.density = "1";
    texts.theta = "54";
    spiral::Surface surface;
    spiral::drawSpiral(surface, texts, 1, 1);

    QImage picture(spiral::Surface::kWidth, spiral::Surface::kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < spiral::Surface::kHeight; ++y)
        for (int x = 0; x < spiral::Surface::kWidth; ++x)
            picture.setPixel(x, y, surface.pixel(x, y) == spiral::kWhite ? 0x00000000u : 0xFF000000u);

    const QImage icon = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
