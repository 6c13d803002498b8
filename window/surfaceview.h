// Image1: shows the drawing surface at its top-left corner, unscaled.
//
// The surface is made (all white) on the first request for it, which the
// first drawing makes while the window is being built. Commands paint on
// the surface and then call surfaceChanged(); the view copies the pixels
// into the picture it shows and repaints once control is back in the event
// loop, so a drawing appears whole, never dot by dot.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

namespace spiral {
class Surface;
}

class SurfaceView : public QWidget {
    Q_OBJECT

public:
    explicit SurfaceView(QWidget* parent = nullptr);
    ~SurfaceView() override;

    // The surface, made on first use.
    spiral::Surface& surface();
    // Takes the surface's pixels into the picture shown and asks for a repaint.
    void surfaceChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<spiral::Surface> surface_;
    QImage image_;  // what is on the screen: the surface as of the last surfaceChanged()
};
