// What the picture's context menu does: copy the picture to the clipboard
// as an image, and save it under a name the user picks, as PNG or BMP,
// through the same save as "save image" (the file appears whole or not at
// all; the same errors).
#pragma once

#include <QString>
#include <functional>

class QImage;
class QWidget;

#include "picture_format.h"

namespace spiral {
class Surface;
}

using spiral::PictureFormat;

// The save dialog's answer: the name, empty when the user cancelled, and
// the format to write.
struct SaveAnswer {
    QString fileName;
    PictureFormat format = PictureFormat::Png;
};

// Asks for the name; the tests answer in its place.
using SaveDialog = std::function<SaveAnswer(QWidget* parent)>;

// The file dialog, offering PNG and BMP. A name ending in .png or .bmp
// (any case) is written in that format (the rule of formatOfName, which
// volutra-render follows too); another name in the format of the chosen
// filter, whose suffix is added when the name has none.
SaveAnswer askSaveFileName(QWidget* parent);

// Puts the image on the clipboard.
void copyPicture(const QImage& image);

// Writes the surface to the name exactly as given. Raises EFCreateError or
// EWriteError as "save image" does.
void savePictureAs(const spiral::Surface& surface, const QString& fileName, PictureFormat format);
