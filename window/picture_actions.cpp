#include "picture_actions.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>

#include "bmp_writer.h"
#include "picture_file.h"
#include "png_writer.h"

namespace {

const QString kPngFilter = QStringLiteral("PNG picture (*.png)");
const QString kBmpFilter = QStringLiteral("BMP picture (*.bmp)");

PictureFormat formatFor(const QString& fileName, const QString& filter)
{
    if (fileName.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return PictureFormat::Bmp;
    if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return PictureFormat::Png;
    return filter == kBmpFilter ? PictureFormat::Bmp : PictureFormat::Png;
}

}  // namespace

SaveAnswer askSaveFileName(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Save picture as"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kPngFilter, kBmpFilter});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QStringLiteral("volutra.png"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kBmpFilter ? QStringLiteral("bmp") : QStringLiteral("png"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    return {fileName, formatFor(fileName, dialog.selectedNameFilter())};
}

void copyPicture(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

void savePictureAs(const spiral::Surface& surface, const QString& fileName, PictureFormat format)
{
    const std::string name = fileName.toStdString();
    if (format == PictureFormat::Png)
        spiral::saveFileBytes(spiral::encodePng(surface), name);
    else
        spiral::saveFileBytes(spiral::encodeBmp(surface), name);
}
