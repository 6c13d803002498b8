// Image1: shows the drawing surface at its top-left corner, unscaled.
//
// The surface is made (all white) on the first request for it, which the
// first drawing makes while the window is being built. Commands paint on
// the surface and then call surfaceChanged(); the view copies the pixels
// into the picture it shows and repaints once control is back in the event
// loop, so a drawing appears whole, never dot by dot. Beside the surface
// the view keeps the same picture as shapes, which every drawing tells
// what it paints (svg_picture.h), for saving it as SVG.
//
// A context menu (right click, or the menu key or Shift+F10 anywhere in
// the window) copies the picture or saves it under a new name; it adds
// nothing to the window's layout.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "picture_actions.h"

class QAction;
class QMenu;

namespace spiral {
class Surface;
class SvgPicture;
}

class SurfaceView : public QWidget {
    Q_OBJECT

public:
    explicit SurfaceView(QWidget* parent = nullptr);
    ~SurfaceView() override;

    // The surface, made on first use.
    spiral::Surface& surface();
    // The picture as shapes: what the drawings so far have painted.
    spiral::SvgPicture& shapes() { return *shapes_; }
    // Takes the surface's pixels into the picture shown and asks for a repaint.
    void surfaceChanged();

    // The context menu, and the commands its two actions run. Errors reach
    // the application's error box, as a window command's do.
    QMenu* contextMenu() const { return menu_; }
    QAction* copyAction() const { return copyAction_; }
    QAction* saveAsAction() const { return saveAsAction_; }
    void copyPicture();
    void savePictureAs();
    // Opens the menu from the keyboard, at the part of the picture in view.
    void openMenuAtPicture();
    // Puts another dialog in place of the file dialog (the tests' answer).
    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }

signals:
    // "Save picture as…" has written the file of this name.
    void pictureSaved(const QString& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<spiral::Surface> surface_;
    std::unique_ptr<spiral::SvgPicture> shapes_;
    QImage image_;  // what is on the screen: the surface as of the last surfaceChanged()
    QMenu* menu_;
    QAction* copyAction_;
    QAction* saveAsAction_;
    SaveDialog saveDialog_ = askSaveFileName;
};
