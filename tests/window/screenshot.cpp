// Writes a picture of the window as it opens to the PNG file named on the
// command line. scripts/screenshot runs it on the offscreen platform.
#include <QCoreApplication>
#include <QPixmap>
#include <cstdio>

#include "application.h"
#include "tform1.h"

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    TForm1 Form1;
    app.setTitle(QStringLiteral("Volutra"));
    Form1.show();
    // Painted once, then the close button's glyph, which comes after the
    // first paint.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return Form1.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
