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
// Every drawing goes through the view's history (drawing_history.h), which
// keeps the drawings still in the picture, for the PNG and SVG files saved
// to hold.
//
// A context menu (right click, or the menu key or Shift+F10 anywhere in
// the window) copies the picture, saves it under a new name, or opens a
// picture's drawings to draw them again; it adds nothing to the window's
// layout.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "picture_actions.h"

class QAction;
class QMenu;

namespace spiral {
class DrawingHistory;
struct Drawing;
class Surface;
class SvgPicture;
}

// Asks for a picture to open drawings from; empty when the user cancelled.
using OpenDialog = std::function<QString(QWidget* parent)>;

class SurfaceView : public QWidget {
    Q_OBJECT

public:
    explicit SurfaceView(QWidget* parent = nullptr);
    ~SurfaceView() override;

    // The surface, made on first use.
    spiral::Surface& surface();
    // The picture as shapes: what the drawings so far have painted.
    spiral::SvgPicture& shapes() { return *shapes_; }
    // What draws on the surface: keeps the drawings and tells the shapes.
    spiral::DrawingHistory& history() { return *history_; }
    // Takes the surface's pixels into the picture shown and asks for a repaint.
    void surfaceChanged();
    // Starts a fresh picture and draws the drawings on it, oldest first, as
    // they were drawn: one that stops with an error stops there, and the
    // next is drawn. Shows the picture.
    void redraw(const std::vector<spiral::Drawing>& drawings);

    // The context menu, and the commands its two actions run. Errors reach
    // the application's error box, as a window command's do.
    QMenu* contextMenu() const { return menu_; }
    QAction* copyAction() const { return copyAction_; }
    QAction* saveAsAction() const { return saveAsAction_; }
    QAction* openAction() const { return openAction_; }
    void copyPicture();
    void savePictureAs();
    // Opens the menu from the keyboard, at the part of the picture in view.
    void openMenuAtPicture();
    // Asks for a picture and hands its name to the open handler.
    void openDrawings();
    // Puts another dialog in place of a file dialog (the tests' answer).
    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
    void setOpenDialog(OpenDialog dialog) { openDialog_ = std::move(dialog); }
    // What opens a picture's drawings: the window's command.
    void setOpenHandler(std::function<void(const QString&)> handler) { openHandler_ = std::move(handler); }

signals:
    // "Save picture as…" has written the file of this name.
    void pictureSaved(const QString& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<spiral::Surface> surface_;
    std::unique_ptr<spiral::SvgPicture> shapes_;
    std::unique_ptr<spiral::DrawingHistory> history_;
    QImage image_;  // what is on the screen: the surface as of the last surfaceChanged()
    QMenu* menu_;
    QAction* copyAction_;
    QAction* saveAsAction_;
    QAction* openAction_;
    SaveDialog saveDialog_ = askSaveFileName;
    OpenDialog openDialog_ = askPictureToOpen;
    std::function<void(const QString&)> openHandler_;
};
