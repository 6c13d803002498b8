/*
 * Builds the save dialog's filters from the picture format table and remembers the last accepted
 * folder and filter in a function-local static. It hands a chosen name to saveFile with a writer
 * that streams the picture into the sink. A format comes from the name's ending first, and from
 * the chosen filter only when the ending names none.
 */
#include "picture_actions.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include "picture_encoding.h"
#include "picture_file.h"

using spiral::PictureFormat;

namespace {

QString filterOf(const spiral::PictureFormatName& f)
{
    // A title T and name n give "T (*.n)". formatOfFilter matches the dialog's answer back by this
    // same text, so both must be built here.
    return QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(f.title), QString::fromUtf8(f.name));
}

// The dialog offers PNG first, as the format a picture is usually shared in.
const spiral::PictureFormatName& offeredFirst()
{
    for (const spiral::PictureFormatName& f : spiral::pictureFormats())
        if (f.format == PictureFormat::Png)
            return f;
    // Used when the table holds no PNG entry.
    return spiral::pictureFormats().front();
}

const spiral::PictureFormatName& formatOfFilter(const QString& filter)
{
    for (const spiral::PictureFormatName& f : spiral::pictureFormats())
        if (filterOf(f) == filter)
            return f;
    // Filter text that matches no entry, an empty one among them, falls back to the format offered
    // first.
    return offeredFirst();
}

PictureFormat formatFor(const QString& fileName, const QString& filter)
{
    // The name wins over the filter: "a.BMP" saved under the PNG filter is written as BMP, and a
    // name without a known ending takes the filter's format.
    return spiral::formatOfName(fileName.toStdString()).value_or(formatOfFilter(filter).format);
}

// Where the last save through the dialog went and in which format, for the
// rest of the run; nothing of it is kept once the program ends.
struct LastSave {
    QString folder;  // empty before the first: the dialog's own start
    // Points into the format table and starts at the entry offered first, until the first accepted
    // save.
    const spiral::PictureFormatName* format = &offeredFirst();
};

LastSave& lastSave()
{
    // Made on first use, and kept until the program ends.
    static LastSave last;
    return last;
}

}  // namespace

SaveAnswer askSaveFileName(QWidget* parent)
{
    LastSave& last = lastSave();
    QFileDialog dialog(parent, QStringLiteral("Save picture as"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(saveDialogFilters());
    if (!last.folder.isEmpty())
        dialog.setDirectory(last.folder);
    dialog.selectNameFilter(filterOf(*last.format));
    dialog.setDefaultSuffix(QString::fromUtf8(last.format->name));
    dialog.selectFile(QStringLiteral("volutra.") + QString::fromUtf8(last.format->name));
    // Keeps the default suffix in step with the filter, so a bare name typed after switching
    // filters gets that filter's suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(QString::fromUtf8(formatOfFilter(filter).name));
    });
    // A cancel leaves the remembered folder and filter as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    last.folder = QFileInfo(fileName).absolutePath();
    // The filter is remembered, not the name's ending, so the next dialog opens on the filter the
    // user chose.
    last.format = &formatOfFilter(dialog.selectedNameFilter());
    return {fileName, formatFor(fileName, dialog.selectedNameFilter())};
}

QStringList saveDialogFilters()
{
    QStringList filters{filterOf(offeredFirst())};
    for (const spiral::PictureFormatName& f : spiral::pictureFormats())
        if (&f != &offeredFirst())
            filters << filterOf(f);
    return filters;
}

void copyPicture(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

void savePictureAs(const spiral::Surface& surface, const spiral::SvgPicture& shapes,
                   const std::vector<spiral::Drawing>& drawings, const QString& fileName, PictureFormat format)
{
    // The lambda borrows surface, shapes and drawings by reference, so they must stay alive until
    // saveFile returns.
    spiral::saveFile(fileName.toStdString(),
                     [&](spiral::ByteSink& out) { spiral::writePicture(surface, shapes, drawings, format, out); });
}

QString askPictureToOpen(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open drawings from picture"), QString(),
                                        QStringLiteral("Pictures with drawings (*.png *.svg);;All files (*)"));
}
