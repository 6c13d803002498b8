// The yardstick of the window's start: a minimal Qt Widgets program that
// shows a 500 x 500 image (the default spiral, as the window shows it) at
// the screen place where the window shows its picture, and nothing else.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "first_frame_place.h"
#include "spiral/draw/renderer.h"
#include "spiral/raster/surface.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    spiral::Surface surface;
    spiral::drawSpiral(surface, {}, 1, 1);
    QImage image(spiral::Surface::kWidth, spiral::Surface::kHeight, QImage::Format_RGB32);
    for (int y = 0; y < spiral::Surface::kHeight; ++y)
        for (int x = 0; x < spiral::Surface::kWidth; ++x)
            image.setPixel(x, y, 0xFF000000u | surface.row(y)[x]);
    QLabel label;
    label.setWindowFlag(Qt::FramelessWindowHint);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setPixmap(QPixmap::fromImage(image));
    label.setGeometry(kPictureOnScreen);
    label.show();
    return app.exec();
}
