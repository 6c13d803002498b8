// What the picture's context menu does: copy the picture to the clipboard
// as an image, save it under a name the user picks, as PNG, BMP or SVG,
// through the same save as "save image" (the file appears whole or not at
// all; the same errors), and ask for a picture to open drawings from.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QImage;
class QWidget;

#include "picture_format.h"

namespace spiral {
struct Drawing;
class Surface;
class SvgPicture;
}

// The save dialog's answer: the name, empty when the user cancelled, and
// the format to write.
struct SaveAnswer {
    QString fileName;
    spiral::PictureFormat format = spiral::PictureFormat::Png;
};

// Asks for the name; the tests answer in its place.
using SaveDialog = std::function<SaveAnswer(QWidget* parent)>;

// The file dialog, offering PNG, BMP and SVG. A name ending in .png, .bmp
// or .svg (any case) is written in that format (the rule of formatOfName,
// which volutra-render follows too); another name in the format of the
// chosen filter, whose suffix is added when the name has none. It opens in
// the folder and with the filter of its last accepted answer in this run
// (at first, the current folder and PNG); nothing is stored across runs.
SaveAnswer askSaveFileName(QWidget* parent);

// The dialog's filters, in the order offered: PNG first, as the format a
// picture is usually shared in.
QStringList saveDialogFilters();

// Puts the image on the clipboard.
void copyPicture(const QImage& image);

// Writes the picture to the name exactly as given: the surface as PNG or
// BMP, the shapes as SVG, PNG and SVG with the drawings. Raises
// EFCreateError or EWriteError as "save image" does, and ESvgLimit for
// shapes too many for SVG.
void savePictureAs(const spiral::Surface& surface, const spiral::SvgPicture& shapes,
                   const std::vector<spiral::Drawing>& drawings, const QString& fileName,
                   spiral::PictureFormat format);

// The file dialog for a picture to open drawings from, PNG and SVG
// offered; empty when the user cancelled.
QString askPictureToOpen(QWidget* parent);
