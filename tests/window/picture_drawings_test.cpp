// The window's pictures remember their drawings: a PNG or SVG saved after
// several drawings (one stopped by a bad φ of control characters, a lone
// surrogate in an entry) draws again in volutra-render --from to the same
// bytes, and opened in a fresh window, from the picture's menu or dropped
// on it, gives the same picture and puts the last drawing's texts and
// selections back. A file without drawings is an error box naming it.
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "drawing_history.h"
#include "entrybytes.h"
#include "picture_actions.h"
#include "radiogroup.h"
#include "surface.h"
#include "surfaceview.h"
#include "test_application.h"
#include "tform1.h"

using spiral::PictureFormat;

namespace {

// Reads the whole file, or gives an empty array when the file cannot be opened.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the picture's context-menu action by its shown text, or gives null when no action has that
// text.
QAction* menuAction(SurfaceView& view, const QString& text)
{
    for (QAction* action : view.contextMenu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// volutra-render's exit status and standard error.
QString render(const QStringList& args)
{
    // Waits up to 60000 ms, then joins the exit code with standard error, so a clean run with
    // nothing on standard error reads exactly "0".
    QProcess p;
    p.start(QStringLiteral(VOLUTRA_RENDER), args);
    p.waitForFinished(60000);
    return QString::number(p.exitCode()) + QString::fromUtf8(p.readAllStandardError());
}

// Typed into Edit4 by drawSeveral, then expected back unchanged in a fresh window, both as text
// and as entry bytes.
const QString kOddPhi = QStringLiteral("8\u0001\u001B\"<&>% ") + QChar(0xD800);  // a lone surrogate

}  // namespace

class PictureDrawingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void volutraRenderDrawsTheWindowsPictureAgain();
    void openingPutsPictureAndEntriesBack_data();
    void openingPutsPictureAndEntriesBack();
    void aFileWithoutDrawingsIsAnErrorBox();

private:
    // Several drawings over each other: the whole picture, a smaller
    // canvas, a Bernoulli spiral on another that stops at its φ.
    void drawSeveral(TForm1& form);
    QString saveAs(TForm1& form, const QString& name, PictureFormat format);

    // init rebuilds the form for each test function and cleanup destroys it, while dir lives as
    // long as the test object, so later tests write over files of the same name.
    std::unique_ptr<TForm1> form;
    QTemporaryDir dir;
};

void PictureDrawingsTest::init()
{
    // Clearing the recorded boxes before the form is built makes every count in a test start from
    // zero, so drawSeveral's one error box is the only one there.
    app().boxes.clear();
    form = std::make_unique<TForm1>();
    drawSeveral(*form);
}

void PictureDrawingsTest::cleanup()
{
    form.reset();
}

// The Button1 click draws on a 300 by 200 canvas, and the RadioGroup2 choice draws again with
// Edit3 at 4 and a canvas of 450 by -120. The RadioGroup1 choice then fails on φ.
void PictureDrawingsTest::drawSeveral(TForm1& f)
{
    f.Edit3->setText(QStringLiteral("9"));
    f.Edit7->setText(QStringLiteral("300"));
    f.Edit8->setText(QStringLiteral("200"));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    f.Edit3->setText(QStringLiteral("4"));
    f.Edit7->setText(QStringLiteral("450"));
    f.Edit8->setText(QStringLiteral("-120"));
    f.RadioGroup2->button(0)->click();  // full: draws
    // A choice's redraw is queued, so it runs only here; without this, the next setText would come
    // before that drawing.
    QCoreApplication::processEvents();
    f.Edit4->setText(kOddPhi);
    f.RadioGroup1->button(0)->click();  // Bernoulli's, which reads φ: an error
    QCoreApplication::processEvents();
    // These are the counts the tests rely on: one box, from the stopped drawing, and four drawings
    // in the history.
    QCOMPARE(app().boxes.size(), std::size_t{1});
    QCOMPARE(f.Image1->history().drawings().size(), std::size_t{4});
}

QString PictureDrawingsTest::saveAs(TForm1& f, const QString& name, PictureFormat format)
{
    const QString path = dir.filePath(name);
    // The stored answer stands in for the dialog, so triggering the action saves straight to path
    // in the given format.
    f.Image1->setSaveDialog([&](QWidget*) { return SaveAnswer{path, format}; });
    menuAction(*f.Image1, QStringLiteral("Save picture as…"))->trigger();
    return path;
}

void PictureDrawingsTest::volutraRenderDrawsTheWindowsPictureAgain()
{
    const QString png = saveAs(*form, QStringLiteral("window.png"), PictureFormat::Png);
    const QString svg = saveAs(*form, QStringLiteral("window.svg"), PictureFormat::Svg);
    // Button3 saves the BMP through Edit5's name, and the box count still at one shows that none
    // of the three saves failed.
    form->Edit5->setText(dir.filePath(QStringLiteral("window.bmp")));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(app().boxes.size(), std::size_t{1});

    // Each of the two files with drawings is drawn again into each of three formats, six runs in
    // all, each written to again.<format> and compared with the window's own window.<format>.
    for (const QString& from : {png, svg})
        for (const QString& format : {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("bmp")}) {
            const QString again = dir.filePath(QStringLiteral("again.") + format);
            QCOMPARE(render({QStringLiteral("--from"), from, again}), QStringLiteral("0"));
            // The message names the pair that differed, for example ".../window.svg to bmp".
            QVERIFY2(contentOf(again) == contentOf(dir.filePath(QStringLiteral("window.") + format)),
                     qPrintable(from + QStringLiteral(" to ") + format));
        }
}

void PictureDrawingsTest::openingPutsPictureAndEntriesBack_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::addColumn<PictureFormat>("format");
    QTest::newRow("PNG from the menu") << false << PictureFormat::Png;
    QTest::newRow("SVG from the menu") << false << PictureFormat::Svg;
    QTest::newRow("PNG dropped") << true << PictureFormat::Png;
    QTest::newRow("SVG dropped") << true << PictureFormat::Svg;
}

void PictureDrawingsTest::openingPutsPictureAndEntriesBack()
{
    QFETCH(bool, byDrop);
    QFETCH(PictureFormat, format);
    const QString path = saveAs(*form, QStringLiteral("window.") + spiral::nameOf(format), format);

    TForm1 fresh;
    if (byDrop) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // The drag enter must be accepted before the drop is sent, as a window only gets a drop
        // after accepting the enter.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&fresh, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&fresh, &drop);
    } else {
        // The open dialog is answered with the saved file's path, so the menu action opens it
        // without a real dialog.
        fresh.Image1->setOpenDialog([&](QWidget*) { return path; });
        menuAction(*fresh.Image1, QStringLiteral("Open drawings from picture…"))->trigger();
    }
    QCoreApplication::processEvents();             // nothing queued draws again
    QCOMPARE(app().boxes.size(), std::size_t{1});  // the first window's alone

    // Beyond the pixels, the fresh window must hold the same list of drawings as the first.
    QVERIFY(fresh.Image1->surface() == form->Image1->surface());
    QCOMPARE(fresh.Image1->history().drawings(), form->Image1->history().drawings());
    QCOMPARE(entryBytes(fresh.Edit4->text()), entryBytes(kOddPhi));
    QCOMPARE(fresh.Edit4->text(), kOddPhi);
    QCOMPARE(fresh.entryTexts(), form->entryTexts());
    // Both groups show item 0 again, the choices drawSeveral made last.
    QCOMPARE(fresh.RadioGroup1->ItemIndex(), 0);
    QCOMPARE(fresh.RadioGroup2->ItemIndex(), 0);
    // Saving the fresh window in the same format must give the bytes of the file it opened.
    const QString again = saveAs(fresh, QStringLiteral("again.") + spiral::nameOf(format), format);
    QCOMPARE(contentOf(again), contentOf(path));
}

void PictureDrawingsTest::aFileWithoutDrawingsIsAnErrorBox()
{
    // A BMP saved through "save image" holds no drawings, which is what this test opens.
    const QString bmp = dir.filePath(QStringLiteral("window.bmp"));
    form->Edit5->setText(bmp);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    const spiral::Surface before = form->Image1->surface();
    const spiral::SpiralTexts entries = form->entryTexts();

    form->Image1->setOpenDialog([&](QWidget*) { return bmp; });
    menuAction(*form->Image1, QStringLiteral("Open drawings from picture…"))->trigger();
    // Opening it adds a second box naming the file, and leaves the picture and the entries as they
    // were before.
    QCOMPARE(app().boxes.size(), std::size_t{2});
    QCOMPARE(app().boxes[1].text, QStringLiteral("The file ") + bmp +
                                      QStringLiteral(" is a BMP picture, which keeps no drawings (PNG and SVG do)."));
    QVERIFY(form->Image1->surface() == before);
    QCOMPARE(form->entryTexts(), entries);

    // An empty path from the dialog counts as cancelled, so no box is added and the count stays at
    // two.
    form->Image1->setOpenDialog([](QWidget*) { return QString(); });  // cancelled
    menuAction(*form->Image1, QStringLiteral("Open drawings from picture…"))->trigger();
    QCOMPARE(app().boxes.size(), std::size_t{2});
}

int main(int argc, char* argv[])
{
    TestApplication app(argc, argv);
    app.setTitle(QStringLiteral("Volutra"));
    // This way no window closing ends the event loop that QTest::qExec runs.
    app.setQuitOnLastWindowClosed(false);
    PictureDrawingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picture_drawings_test.moc"
