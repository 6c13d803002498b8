// The picture's context menu: it opens on a right click and on the menu
// key, copies the picture to the clipboard as an image, and saves it as
// PNG, BMP or SVG through the same save and error box as "save image"; the
// SVG shows what the picture shows after any drawings, failed ones
// included. Runs on the offscreen platform, whose clipboard lives in the
// process.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "expected_box_texts.h"
#include "picture_actions.h"
#include "radiogroup.h"
#include "spiral/raster/surface.h"
#include "surfaceview.h"
#include "tests/support/svg_look.h"
#include "test_application.h"
#include "tform1.h"

using spiral::PictureFormat;

Q_DECLARE_METATYPE(spiral::PictureFormat)

namespace {

// The number of pixels where the image differs from the surface (an image
// of another size differs everywhere).
int differingPixels(const QImage& image, const spiral::Surface& surface)
{
    constexpr int kAll = spiral::Surface::kWidth * spiral::Surface::kHeight;
    if (image.size() != QSize(spiral::Surface::kWidth, spiral::Surface::kHeight))
        return kAll;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            differing += (rgb.pixel(x, y) & 0xFFFFFF) != surface.pixel(x, y);
    return differing;
}

// The white rectangles over the background, as "x y width height".
QStringList clearedAreasOf(const QByteArray& svg)
{
    static const QRegularExpression rect(
        QStringLiteral("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\" fill=\"#fff\"/>"));
    QStringList areas;
    for (auto it = rect.globalMatch(QString::fromUtf8(svg)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        areas << QStringList{m.captured(1), m.captured(2), m.captured(3), m.captured(4)}.join(QLatin1Char(' '));
    }
    return areas;
}

QStringList circlesOf(const QByteArray& svg)
{
    QStringList circles;
    for (const QByteArray& line : svg.split('\n'))
        if (line.startsWith("<circle "))
            circles << QString::fromUtf8(line);
    return circles;
}

QAction* menuAction(SurfaceView& view, const QString& text)
{
    for (QAction* action : view.contextMenu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

class PictureMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnRightClickAndMenuKey_data();
    void opensOnRightClickAndMenuKey();
    void copyPutsThePictureOnTheClipboard();
    void saveAsWritesThePicture_data();
    void saveAsWritesThePicture();
    void saveAsSvgShowsWhatThePictureShows_data();
    void saveAsSvgShowsWhatThePictureShows();
    void dialogOffersEveryFormat();
    void saveAsErrorIsReportedInTheBox();
    void cancelledSaveWritesNothing();
    void dialogKeepsItsFolderAndFormatForTheRun();

private:
    // Draws a spiral of its own, then marks a red, a green and a blue pixel,
    // so that a swapped channel or a flipped row shows.
    void markPicture();

    std::unique_ptr<TForm1> form;
};

void PictureMenuTest::init()
{
    app().boxes.clear();
    form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
    markPicture();
}

void PictureMenuTest::cleanup()
{
    form.reset();
}

void PictureMenuTest::markPicture()
{
    form->Edit3->setText(QStringLiteral("9"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    spiral::Surface& surface = form->Image1->surface();
    const spiral::Color marks[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        surface.setPenColor(marks[i]);
        surface.setBrushColor(marks[i]);
        surface.Rectangle(10 * i, 2 * i, 10 * i + 1, 2 * i + 1);
    }
    form->Image1->surfaceChanged();
}

void PictureMenuTest::opensOnRightClickAndMenuKey_data()
{
    QTest::addColumn<bool>("byKey");

    QTest::newRow("right click") << false;
    QTest::newRow("menu key, once clicked") << true;
}

void PictureMenuTest::opensOnRightClickAndMenuKey()
{
    QFETCH(bool, byKey);

    // A right click goes through the window, as the window system delivers
    // it: Qt makes the context menu's event of it. The menu key becomes that
    // event in the platform's plugin (xcb, wayland), which the offscreen
    // platform has none of, so the test sends the event the plugin sends.
    SurfaceView& view = *form->Image1;
    const QPoint at(40, 40);
    if (byKey) {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, view.mapTo(form.get(), at));
        QCOMPARE(QApplication::focusWidget(), &view);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, view.mapToGlobal(at));
        QApplication::sendEvent(QApplication::focusWidget(), &menuKey);
    } else {
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, view.mapTo(form.get(), at));
    }

    QMenu* menu = view.contextMenu();
    QTRY_VERIFY(menu->isVisible());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, QStringList({"Copy picture", "Save picture as…", "Open drawings from picture…"}));
    menu->close();
}

void PictureMenuTest::copyPutsThePictureOnTheClipboard()
{
    QGuiApplication::clipboard()->clear();
    menuAction(*form->Image1, QStringLiteral("Copy picture"))->trigger();

    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(500, 500));
    QCOMPARE(differingPixels(copied, form->Image1->surface()), 0);
    QVERIFY(app().boxes.empty());
}

void PictureMenuTest::saveAsWritesThePicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<PictureFormat>("format");
    QTest::addColumn<QByteArray>("signature");

    QTest::newRow("png") << "picture.png" << PictureFormat::Png << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("bmp") << "picture.bmp" << PictureFormat::Bmp << QByteArray("BM");
    QTest::newRow("Japanese name, png") << "渦巻き.png" << PictureFormat::Png << QByteArray("\x89PNG");
}

void PictureMenuTest::saveAsWritesThePicture()
{
    QFETCH(QString, fileName);
    QFETCH(PictureFormat, format);
    QFETCH(QByteArray, signature);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    form->Image1->setSaveDialog([&](QWidget*) { return SaveAnswer{path, format}; });
    menuAction(*form->Image1, QStringLiteral("Save picture as…"))->trigger();

    QVERIFY(app().boxes.empty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(signature));
    QCOMPARE(differingPixels(QImage(path), form->Image1->surface()), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

void PictureMenuTest::saveAsSvgShowsWhatThePictureShows_data()
{
    // What the user does after the drawing the test starts from: an entry
    // typed ("Edit3=20"), "draw", or a choice in a group ("RadioGroup1=0"),
    // which draws too.
    // The cleared areas the SVG holds, bottom to top, as "x y width height":
    // a drawing's area covers the earlier ones inside it, and one over the
    // whole picture everything before it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("errorBoxes");
    QTest::addColumn<QStringList>("clearedAreas");

    const QString whole = QStringLiteral("0 0 500 500");
    QTest::newRow("the first drawing") << QStringList{} << 0 << QStringList{whole};
    QTest::newRow("an error mid-drawing")
        << QStringList{"Edit3=9", "Edit6=1", "Edit1=-8", "RadioGroup1=0"} << 1 << QStringList{whole};
    QTest::newRow("an error mid-drawing on a smaller canvas")
        << QStringList{"Edit3=9", "Edit6=1", "Edit1=-8", "Edit7=400", "Edit8=300", "RadioGroup1=0"} << 1
        << QStringList{whole, "0 0 400 300"};
    QTest::newRow("several drawings in a row")
        << QStringList{"Edit3=20", "Edit7=300", "Edit8=200", "draw",   "RadioGroup2=0", "Edit3=abc", "draw",
                       "Edit3=4",  "Edit7=700", "Edit8=-300", "draw", "RadioGroup1=0"}
        << 1 << QStringList{whole, "0 0 300 200"};
    QTest::newRow("the same drawing thrice on a smaller canvas")
        << QStringList{"Edit7=300", "Edit8=200", "draw", "draw", "draw"} << 0 << QStringList{whole, "0 0 300 200"};
    QTest::newRow("a drawing over the whole picture after others")
        << QStringList{"Edit7=200", "Edit8=200", "draw", "Edit7=350", "Edit8=-100", "Edit3=5", "draw",
                       "Edit7=500", "Edit8=500", "Edit3=2",   "draw"}
        << 0 << QStringList{whole};
}

void PictureMenuTest::saveAsSvgShowsWhatThePictureShows()
{
    QFETCH(QStringList, steps);
    QFETCH(int, errorBoxes);
    QFETCH(QStringList, clearedAreas);

    for (const QString& step : steps) {
        const QString name = step.section(QLatin1Char('='), 0, 0), value = step.section(QLatin1Char('='), 1);
        if (step == QLatin1String("draw"))
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        else if (name == QLatin1String("RadioGroup1"))
            QTest::mouseClick(form->RadioGroup1->button(value.toInt()), Qt::LeftButton);
        else if (name == QLatin1String("RadioGroup2"))
            QTest::mouseClick(form->RadioGroup2->button(value.toInt()), Qt::LeftButton);
        else
            form->findChild<QLineEdit*>(name)->setText(value);
        QCoreApplication::processEvents();  // a choice's redraw is queued
    }
    QCOMPARE(app().boxes.size(), std::size_t(errorBoxes));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.svg"));
    form->Image1->setSaveDialog([&](QWidget*) { return SaveAnswer{path, PictureFormat::Svg}; });
    menuAction(*form->Image1, QStringLiteral("Save picture as…"))->trigger();
    QCOMPARE(app().boxes.size(), std::size_t(errorBoxes));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QVERIFY(svg.startsWith("<?xml"));
    QCOMPARE(clearedAreasOf(svg), clearedAreas);
    const QStringList circles = circlesOf(svg);
    QVERIFY(!circles.isEmpty());
    QCOMPARE(QSet<QString>(circles.begin(), circles.end()).size(), circles.size());  // each dot once
    using namespace spiral::testing_support;
    const double iou = intersectionOverUnion(blackPixelsOf(form->Image1->surface()),
                                             blackPixelsOfSvg(std::vector<std::uint8_t>(svg.begin(), svg.end())));
    QVERIFY2(iou >= 0.99, qPrintable(QString::number(iou)));
}

// The dialog offers each format by its filter, PNG first.
void PictureMenuTest::dialogOffersEveryFormat()
{
    QCOMPARE(saveDialogFilters(), QStringList({"PNG picture (*.png)", "BMP picture (*.bmp)", "SVG picture (*.svg)"}));
}

void PictureMenuTest::saveAsErrorIsReportedInTheBox()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/picture.png"));
    form->Image1->setSaveDialog([&](QWidget*) { return SaveAnswer{path, PictureFormat::Png}; });
    menuAction(*form->Image1, QStringLiteral("Save picture as…"))->trigger();

    QCOMPARE(app().boxes.size(), std::size_t{1});
    QCOMPARE(app().boxes[0].caption, QStringLiteral("Volutra"));
    QCOMPARE(app().boxes[0].text, expected_box::cannotCreate(path));
    QVERIFY(app().boxes[0].criticalIcon);
    QVERIFY(form->isVisible());
}

void PictureMenuTest::cancelledSaveWritesNothing()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    form->Image1->setSaveDialog([](QWidget*) { return SaveAnswer{}; });
    menuAction(*form->Image1, QStringLiteral("Save picture as…"))->trigger();
    QDir::setCurrent(before);

    QVERIFY(app().boxes.empty());
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The real dialog, answered from inside its modal loop: the second opens
// where the first saved, with its format.
void PictureMenuTest::dialogKeepsItsFolderAndFormatForTheRun()
{
    QTemporaryDir dir;
    const QString bmpFilter = saveDialogFilters().at(1);
    QString seenFolder, seenFilter, seenName;
    auto answer = [&](bool save) {
        QTimer::singleShot(0, [&, save] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seenFolder = dialog->directory().absolutePath();
            seenFilter = dialog->selectedNameFilter();
            seenName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (!save)
                return dialog->reject();
            dialog->selectNameFilter(bmpFilter);
            dialog->selectFile(dir.filePath(QStringLiteral("first.bmp")));
            static_cast<QDialog*>(dialog)->accept();  // public there, checks the name as OK does
        });
        return askSaveFileName(form.get());
    };

    const SaveAnswer first = answer(true);
    QCOMPARE(seenFilter, saveDialogFilters().at(0));  // PNG, at first
    QCOMPARE(seenName, QStringLiteral("volutra.png"));
    QCOMPARE(first.fileName, dir.filePath(QStringLiteral("first.bmp")));
    QCOMPARE(first.format, PictureFormat::Bmp);

    const SaveAnswer second = answer(false);
    QCOMPARE(seenFolder, QDir(dir.path()).absolutePath());
    QCOMPARE(seenFilter, bmpFilter);
    QCOMPARE(seenName, QStringLiteral("volutra.bmp"));
    QVERIFY(second.fileName.isEmpty());  // cancelled
}

int main(int argc, char* argv[])
{
    TestApplication app(argc, argv);
    app.setTitle(QStringLiteral("Volutra"));
    app.setQuitOnLastWindowClosed(false);
    PictureMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picture_menu_test.moc"
