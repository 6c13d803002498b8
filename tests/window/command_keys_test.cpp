// The keys of the window's commands: each, pressed wherever the focus is,
// does exactly what a click on its button or menu item does (the picture,
// the files written, the error boxes, the clipboard, the window closed),
// and something at all. Runs on the offscreen platform, whose clipboard
// lives in the process.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

#include "control_path.h"
#include "radiogroup.h"
#include "surface.h"
#include "surfaceview.h"
#include "test_application.h"
#include "tform1.h"

using spiral::PictureFormat;

namespace {

// What a run of a command left behind.
struct Outcome {
    spiral::Surface picture;
    std::map<QString, QByteArray> files;  // the folder's files, by name
    QStringList boxes;                    // the error boxes' texts
    bool visible = true;
    QImage clipboard;

    bool operator==(const Outcome&) const = default;
};

// How the command is run: a key, a click on the button, or the menu item.
enum class Run { Nothing, Click, Key };

}  // namespace

class CommandKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keyDoesWhatItsControlDoes_data();
    void keyDoesWhatItsControlDoes();
    void heldKeyRunsItsCommandOnce_data();
    void heldKeyRunsItsCommandOnce();
    void copyKeyInAnEntryCopiesTheEntry();
    void pictureMenuShowsItsKeys();
    void menuKeyOpensThePictureMenuAtThePicture_data();
    void menuKeyOpensThePictureMenuAtThePicture();

private:
    // Makes a window, sets the dot size and the file name (the file-name
    // entry and the save dialog's answer, in a folder of its own), runs
    // the command as asked and tells what came of it.
    Outcome runOnce(Run run, const QString& keys, const QString& focus, const QString& command,
                    const QString& dotSize, const QString& fileName);
};

Outcome CommandKeysTest::runOnce(Run run, const QString& keys, const QString& focus, const QString& command,
                                 const QString& dotSize, const QString& fileName)
{
    app().boxes.clear();
    QGuiApplication::clipboard()->clear();
    QTemporaryDir dir;
    const QString path = fileName.startsWith(QLatin1Char('/')) ? fileName : dir.filePath(fileName);

    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.Edit3->setText(dotSize);
    form.Edit5->setText(path);
    form.Image1->setSaveDialog([path](QWidget*) { return SaveAnswer{path, PictureFormat::Png}; });
    form.Image1->setOpenDialog([path](QWidget*) { return path; });

    QWidget* focused = controlAt(form, focus);
    focused->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() != focused)
        qFatal("%s takes no focus", qPrintable(focus));
    if (run == Run::Key) {
        QTest::keySequence(focused, QKeySequence::fromString(keys));
    } else if (run == Run::Click) {
        if (auto* button = form.findChild<QAbstractButton*>(command))
            button->click();
        else
            for (QAction* item : form.Image1->contextMenu()->actions())
                if (item->text() == command)
                    item->trigger();
    }
    QCoreApplication::processEvents();

    Outcome outcome{form.Image1->surface(), {}, {}, form.isVisible(), {}};
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly))
            outcome.files[file.fileName()] = f.readAll();
    }
    for (const ShownBox& box : app().boxes)
        outcome.boxes << box.text;
    outcome.clipboard = QGuiApplication::clipboard()->image();
    return outcome;
}

void CommandKeysTest::keyDoesWhatItsControlDoes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("command");  // a button, or an item of the picture's menu
    QTest::addColumn<QString>("dotSize");
    QTest::addColumn<QString>("fileName");  // in a folder of the run's own unless absolute

    struct Row {
        const char* tag;
        const char* keys;
        const char* focus;
        const char* command;
        const char* dotSize = "7";  // a picture that differs from the first
        const char* fileName = "picture.bmp";
    };
    const Row rows[] = {
        {.tag = "F5 in an entry", .keys = "F5", .focus = "Edit3", .command = "Button1"},
        {.tag = "F5 on a radio button", .keys = "F5", .focus = "RadioGroup1.1", .command = "Button1"},
        {.tag = "Ctrl+R on save image", .keys = "Ctrl+R", .focus = "Button3", .command = "Button1"},
        {.tag = "F5 with a bad dot size", .keys = "F5", .focus = "Edit9", .command = "Button1",
         .dotSize = "abc"},
        {.tag = "Ctrl+S in the file name", .keys = "Ctrl+S", .focus = "Edit5", .command = "Button3"},
        {.tag = "Ctrl+S on the picture", .keys = "Ctrl+S", .focus = "Image1", .command = "Button3"},
        {.tag = "Ctrl+S into a missing folder", .keys = "Ctrl+S", .focus = "Edit3", .command = "Button3",
         .fileName = "/no-such-folder/picture.bmp"},
        {.tag = "Ctrl+Shift+S in an entry", .keys = "Ctrl+Shift+S", .focus = "Edit3",
         .command = "Save picture as…", .fileName = "picture.png"},
        {.tag = "Ctrl+Shift+S on the picture", .keys = "Ctrl+Shift+S", .focus = "Image1",
         .command = "Save picture as…", .fileName = "picture.png"},
        {.tag = "Ctrl+Shift+S into a missing folder", .keys = "Ctrl+Shift+S", .focus = "Button1",
         .command = "Save picture as…", .fileName = "/no-such-folder/picture.png"},
        {.tag = "Ctrl+C on the picture", .keys = "Ctrl+C", .focus = "Image1", .command = "Copy picture"},
        {.tag = "Ctrl+Shift+C in an entry", .keys = "Ctrl+Shift+C", .focus = "Edit5",
         .command = "Copy picture"},
        {.tag = "Ctrl+Shift+C on the close button", .keys = "Ctrl+Shift+C", .focus = "BitBtn1",
         .command = "Copy picture"},
        // The picture to open is missing: the error box is what shows.
        {.tag = "Ctrl+O in an entry", .keys = "Ctrl+O", .focus = "Edit3", .command = "Open drawings from picture…",
         .fileName = "/no-such-folder/picture.png"},
        {.tag = "Ctrl+O on the picture", .keys = "Ctrl+O", .focus = "Image1",
         .command = "Open drawings from picture…", .fileName = "/no-such-folder/picture.png"},
        {.tag = "Ctrl+Q in an entry", .keys = "Ctrl+Q", .focus = "Edit3", .command = "BitBtn1"},
        {.tag = "Ctrl+W on a radio button", .keys = "Ctrl+W", .focus = "RadioGroup2.1", .command = "BitBtn1"},
        {.tag = "Alt+C on the picture", .keys = "Alt+C", .focus = "Image1", .command = "BitBtn1"},
    };
    for (const Row& r : rows)
        QTest::newRow(r.tag) << r.keys << r.focus << QString::fromUtf8(r.command) << r.dotSize << r.fileName;
}

void CommandKeysTest::keyDoesWhatItsControlDoes()
{
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(QString, command);
    QFETCH(QString, dotSize);
    QFETCH(QString, fileName);

    const Outcome untouched = runOnce(Run::Nothing, keys, focus, command, dotSize, fileName);
    const Outcome clicked = runOnce(Run::Click, keys, focus, command, dotSize, fileName);
    const Outcome pressed = runOnce(Run::Key, keys, focus, command, dotSize, fileName);
    QVERIFY(!(clicked == untouched));  // the command did something to see
    QVERIFY(pressed.picture == clicked.picture);
    QCOMPARE(pressed.files, clicked.files);
    QCOMPARE(pressed.boxes, clicked.boxes);
    QCOMPARE(pressed.visible, clicked.visible);
    QCOMPARE(pressed.clipboard, clicked.clipboard);
}

// As Return on a button: the key's repeats would each run the command
// again.
void CommandKeysTest::heldKeyRunsItsCommandOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void CommandKeysTest::heldKeyRunsItsCommandOnce()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.Edit5->setText(QStringLiteral("/no-such-folder/picture.bmp"));  // written nowhere
    int runs = 0;
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, [&runs] { ++runs; });
    form.Image1->setSaveDialog([&runs](QWidget*) {
        ++runs;
        return SaveAnswer{};  // cancelled
    });
    form.Image1->setOpenDialog([&runs](QWidget*) {
        ++runs;
        return QString();  // cancelled
    });
    form.Edit3->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(form.Edit3, Qt::Key(key), modifiers);
    QCOMPARE(runs, 1);
    for (int i = 0; i < 3; ++i)  // what the window system sends while the key is held
        qt_sendShortcutOverrideEvent(form.Edit3, 0, key, modifiers, QString(), true);
    QCOMPARE(runs, 1);
}

// In an entry Ctrl+C is the entry's own: its selected text, not the picture.
void CommandKeysTest::copyKeyInAnEntryCopiesTheEntry()
{
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    QGuiApplication::clipboard()->clear();
    form.Edit5->setFocus(Qt::OtherFocusReason);
    form.Edit5->selectAll();
    QTest::keySequence(form.Edit5, QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(QGuiApplication::clipboard()->text(), form.Edit5->text());
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
}

void CommandKeysTest::pictureMenuShowsItsKeys()
{
    TForm1 form;
    QStringList shown;
    for (QAction* item : form.Image1->contextMenu()->actions())
        shown << item->text() + QLatin1Char('\t') + item->shortcut().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("Copy picture\tCtrl+C"), QStringLiteral("Save picture as…\tCtrl+Shift+S"),
                                 QStringLiteral("Open drawings from picture…\tCtrl+O")}));
}

// The picture is not in the tab order: its menu opens from any control,
// over the picture.
void CommandKeysTest::menuKeyOpensThePictureMenuAtThePicture_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Menu in an entry") << QStringLiteral("Menu") << QStringLiteral("Edit4");
    QTest::newRow("Menu on the close button") << QStringLiteral("Menu") << QStringLiteral("BitBtn1");
    QTest::newRow("Shift+F10 on a radio button") << QStringLiteral("Shift+F10") << QStringLiteral("RadioGroup1.1");
    QTest::newRow("Shift+F10 on the picture") << QStringLiteral("Shift+F10") << QStringLiteral("Image1");
}

void CommandKeysTest::menuKeyOpensThePictureMenuAtThePicture()
{
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    QWidget* focused = controlAt(form, focus);
    focused->setFocus(Qt::OtherFocusReason);
    QTest::keySequence(focused, QKeySequence::fromString(keys));
    QMenu* menu = form.Image1->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    const QRect picture(form.Image1->mapToGlobal(QPoint(0, 0)), form.Image1->size());
    QVERIFY(picture.contains(menu->geometry().topLeft()));
    menu->close();
}

int main(int argc, char* argv[])
{
    TestApplication app(argc, argv);
    app.setTitle(QStringLiteral("Volutra"));
    app.setQuitOnLastWindowClosed(false);
    CommandKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "command_keys_test.moc"
