// The window under abuse: every error kind reaches the error box and the
// window carries on; entries holding a megabyte of text or control
// characters; a long run of selection changes. Runs on the offscreen
// platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "spiral/formats/bmp_writer.h"
#include "errorbox.h"
#include "spiral/numbers/errors.h"
#include "expected_box_texts.h"
#include "radiogroup.h"
#include "spiral/draw/renderer.h"
#include "spiral/raster/surface.h"
#include "surfaceview.h"
#include "test_application.h"
#include "tform1.h"

namespace {

// How a failed command leaves the picture.
enum class Leaves {
    Untouched,  // as before the command
    White,      // the area cleared, no dot painted
    SomeDots,   // the area cleared and some dots painted before the error
};

bool hasBlack(const spiral::Surface& surface)
{
    for (int y = 0; y < spiral::Surface::kHeight; ++y)
        for (int x = 0; x < spiral::Surface::kWidth; ++x)
            if (surface.pixel(x, y) == spiral::kBlack)
                return true;
    return false;
}

QByteArray bmpOf(const spiral::Surface& surface)
{
    const std::vector<std::uint8_t> bmp = spiral::encodeBmp(surface);
    return QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size()));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "{dir}" in a row's text stands for the test's temporary folder.
QString inDir(QString text, const QTemporaryDir& dir)
{
    return text.replace(QStringLiteral("{dir}"), dir.path());
}

}  // namespace

Q_DECLARE_METATYPE(Leaves)

class AbuseTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyErrorKindIsReportedAndTheWindowCarriesOn_data();
    void everyErrorKindIsReportedAndTheWindowCarriesOn();
    void megabyteEntryIsReportedWhole_data();
    void megabyteEntryIsReportedWhole();
    void controlCharactersAreReportedWhole_data();
    void controlCharactersAreReportedWhole();
    void thousandAlternatingClicksEndLikeAFreshDrawing_data();
    void thousandAlternatingClicksEndLikeAFreshDrawing();
    void errorsWhileABoxIsUpWaitForIt_data();
    void errorsWhileABoxIsUpWaitForIt();

private:
    // Clicks what a row names: a button, or an item of a group ("Bernoulli's"
    // is item 0 of RadioGroup1, "full" item 0 of RadioGroup2), and lets the
    // group's click event run.
    void runCommand(const QString& command);
    // The picture a command leaves when it starts from `before`: drawing
    // commands replayed on the core, the save command leaving it as it is.
    spiral::Surface expectedAfter(const QString& command, spiral::Surface before) const;
    // After an error: no file left in the folder, and the window still
    // works once the entry holds its good text again (a drawing and a save).
    void checkCarriesOn(const QTemporaryDir& dir, QLineEdit* entry, const QString& good);

    std::unique_ptr<TForm1> form;
};

void AbuseTest::init()
{
    app().boxes.clear();
    form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(form->isActiveWindow());
}

void AbuseTest::cleanup()
{
    app().whileOpen = nullptr;
    form.reset();
}

void AbuseTest::runCommand(const QString& command)
{
    if (command == "Bernoulli's")
        QTest::mouseClick(form->RadioGroup1->button(0), Qt::LeftButton);
    else if (command == "full")
        QTest::mouseClick(form->RadioGroup2->button(0), Qt::LeftButton);
    else
        QTest::mouseClick(form->findChild<QPushButton*>(command), Qt::LeftButton);
    QCoreApplication::processEvents();
}

spiral::Surface AbuseTest::expectedAfter(const QString& command, spiral::Surface before) const
{
    if (command == "Button3")
        return before;
    const int spiralType = command == "Bernoulli's" ? 0 : form->RadioGroup1->ItemIndex();
    const int drawMode = command == "full" ? 0 : form->RadioGroup2->ItemIndex();
    try {
        spiral::drawSpiral(before, form->entryTexts(), spiralType, drawMode);
    } catch (const spiral::Exception&) {
    }
    return before;
}

void AbuseTest::checkCarriesOn(const QTemporaryDir& dir, QLineEdit* entry, const QString& good)
{
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    entry->setText(good);

    const std::size_t boxes = app().boxes.size();
    form->Edit5->setText(dir.filePath("after.bmp"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCoreApplication::processEvents();

    const spiral::Surface fresh =
        drawn({}, form->RadioGroup1->ItemIndex(), form->RadioGroup2->ItemIndex());
    QVERIFY(form->Image1->surface() == fresh);
    QVERIFY(fileBytes(dir.filePath("after.bmp")) == bmpOf(fresh));
    QCOMPARE(app().boxes.size(), boxes);  // no new box
}

// One row per error kind, each started from a command of the window. The
// box shows the message and its full stop; the picture is what the command
// left; the entries and selections stay; then a good drawing and a save
// work as ever.
void AbuseTest::everyErrorKindIsReportedAndTheWindowCarriesOn_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Leaves>("leaves");

    // The first five entries are read before the area is cleared.
    QTest::newRow("EConvertError, dot size")
        << "Edit3" << "abc" << "Button1" << expected_box::notAnInteger("abc") << Leaves::Untouched;
    QTest::newRow("EConvertError, density")
        << "Edit6" << "abc" << "Button1" << expected_box::notAnInteger("abc") << Leaves::Untouched;
    QTest::newRow("EConvertError, start angle")
        << "Edit9" << "abc" << "Button1" << expected_box::notAnInteger("abc") << Leaves::Untouched;
    QTest::newRow("EConvertError, width")
        << "Edit7" << "abc" << "Button1" << expected_box::notAnInteger("abc") << Leaves::Untouched;
    QTest::newRow("EConvertError, height, choosing full")
        << "Edit8" << "abc" << "full" << expected_box::notAnInteger("abc") << Leaves::Untouched;
    // The last three after it.
    QTest::newRow("EConvertError, phi")
        << "Edit4" << "abc" << "Button1" << expected_box::notAnInteger("abc") << Leaves::White;
    QTest::newRow("EConvertError, numerator")
        << "Edit1" << "abc" << "Button1" << expected_box::notAnInteger("abc") << Leaves::White;
    QTest::newRow("EConvertError, denominator, choosing Bernoulli's")
        << "Edit2" << "abc" << "Bernoulli's" << expected_box::notAnInteger("abc") << Leaves::White;

    QTest::newRow("EZeroDivide, phi 0")  // 1 / tan 0
        << "Edit4" << "0" << "Button1" << expected_box::zeroDivide() << Leaves::White;
    QTest::newRow("EInvalidOp, density 0")  // the first dot's angle, 0 / 0
        << "Edit6" << "0" << "Button1" << expected_box::invalidOp() << Leaves::White;
    QTest::newRow("EOverflow, choosing Bernoulli's with phi 180")
        << "Edit4" << "180" << "Bernoulli's" << expected_box::overflow() << Leaves::SomeDots;
    QTest::newRow("EFCreateError, missing folder")
        << "Edit5" << "{dir}/missing/volutra.bmp" << "Button3"
        << expected_box::cannotCreate("{dir}/missing/volutra.bmp") << Leaves::Untouched;
    QTest::newRow("EWriteError, /dev/full")
        << "Edit5" << "/dev/full" << "Button3" << expected_box::writeError() << Leaves::Untouched;
    QTest::newRow("refused, Archimedes's with density -2")
        << "Edit6" << "-2" << "Button1"
        << expected_box::neverReachesTheEdge()  // no full stop added
        << Leaves::Untouched;
    QTest::newRow("refused, choosing full with density -2")
        << "Edit6" << "-2" << "full"
        << expected_box::neverReachesTheEdge()
        << Leaves::Untouched;
}

void AbuseTest::everyErrorKindIsReportedAndTheWindowCarriesOn()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(Leaves, leaves);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto* entry = form->findChild<QLineEdit*>(edit);
    const QString good = entry->text();
    entry->setText(inDir(text, dir));
    const spiral::Surface before = form->Image1->surface();
    const spiral::Surface expected = expectedAfter(command, before);
    runCommand(command);

    QCOMPARE(app().boxes.size(), std::size_t{1});
    const ShownBox& box = app().boxes.front();
    QCOMPARE(box.caption, QStringLiteral("Volutra"));
    QCOMPARE(box.text, inDir(message, dir));
    QVERIFY(box.criticalIcon);

    const spiral::Surface& after = form->Image1->surface();
    QVERIFY(after == expected);
    switch (leaves) {
    case Leaves::Untouched:
        QVERIFY(after == before);
        break;
    case Leaves::White:
        QVERIFY(after == spiral::Surface());
        break;
    case Leaves::SomeDots:
        QVERIFY(after != spiral::Surface());
        QVERIFY(after != before);
        QVERIFY(hasBlack(after));
        break;
    }
    QCOMPARE(entry->text(), inDir(text, dir));
    QCOMPARE(form->RadioGroup1->ItemIndex(), command == "Bernoulli's" ? 0 : 1);
    QCOMPARE(form->RadioGroup2->ItemIndex(), command == "full" ? 0 : 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form->isVisible());

    // The window carries on: the default entry back, a drawing and a save.
    checkCarriesOn(dir, entry, good);
}

// A megabyte pasted into an entry is kept whole, and a command reports it
// whole in the box.
void AbuseTest::megabyteEntryIsReportedWhole_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("prefix");  // the message: prefix, the text, suffix
    QTest::addColumn<QString>("suffix");

    constexpr int kMegabyte = 1 << 20;
    const QString notAnIntegerPrefix = expected_box::fromUtf8(expected::kNotAnIntegerBefore);
    const QString notAnIntegerSuffix = expected_box::fromUtf8(expected::kNotAnIntegerAfter) + u'.';
    QString mixed;
    mixed.reserve(kMegabyte);
    for (int i = 0; mixed.size() < kMegabyte; ++i)
        mixed += QChar(u"x-+$ 0aé渦"[i % 9]);  // bits of the grammar, a blank, non-ASCII

    QTest::newRow("digits in dot size")  // far beyond the 32-bit range
        << "Edit3" << QString(kMegabyte, '7') << "Button1" << notAnIntegerPrefix << notAnIntegerSuffix;
    QTest::newRow("digits in phi") << "Edit4" << QString(kMegabyte, '9') << "Button1" << notAnIntegerPrefix
                                   << notAnIntegerSuffix;
    QTest::newRow("other characters in density")
        << "Edit6" << mixed << "Button1" << notAnIntegerPrefix << notAnIntegerSuffix;
    QTest::newRow("other characters in denominator, choosing Bernoulli's")
        << "Edit2" << mixed << "Bernoulli's" << notAnIntegerPrefix << notAnIntegerSuffix;
    QTest::newRow("a file name, too long for the system")
        << "Edit5" << "{dir}/" + QString(kMegabyte, 'n') << "Button3"
        << expected_box::fromUtf8(expected::kCannotCreateBefore)
        << expected_box::fromUtf8(expected::kCannotCreateAfter) + u'.';
}

void AbuseTest::megabyteEntryIsReportedWhole()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    text = inDir(text, dir);
    auto* entry = form->findChild<QLineEdit*>(edit);
    const QString good = entry->text();
    entry->setText(text);
    QCOMPARE(entry->text().size(), text.size());  // no limit on length
    const spiral::Surface expected = expectedAfter(command, form->Image1->surface());
    runCommand(command);
    QCoreApplication::processEvents();  // the entry repaints with its long text

    QCOMPARE(app().boxes.size(), std::size_t{1});
    const QString& shown = app().boxes.front().text;
    QCOMPARE(shown.first(prefix.size() + 16), prefix + text.first(16));
    QCOMPARE(shown.last(suffix.size() + 16), text.last(16) + suffix);
    QCOMPARE(shown.size(), prefix.size() + text.size() + suffix.size());
    QVERIFY(shown == prefix + text + suffix);
    QVERIFY(form->Image1->surface() == expected);

    checkCarriesOn(dir, entry, good);
}

// Tab, newline, NUL and escape are characters like any other: an entry
// keeps them, and the box shows the whole text with them in place.
void AbuseTest::controlCharactersAreReportedWhole_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");

    const QChar nul(0);
    const auto row = [&](const char* tag, const char* edit, const QString& text,
                         const char* command = "Button1") {
        QTest::newRow(tag) << edit << text << command << expected_box::notAnInteger(text);
    };
    row("tab after dot size", "Edit3", "3\t");
    row("tab before density", "Edit6", "\t2");
    row("newline after start angle", "Edit9", "0\n");
    row("CR LF inside width", "Edit7", "50\r\n0");
    row("NUL after height", "Edit8", "500" + QString(nul));
    row("NUL before phi", "Edit4", QString(nul) + "85");
    row("NUL alone in numerator", "Edit1", QString(nul));
    row("escape sequence in denominator", "Edit2", "\x1b[2J1");
    row("all four in dot size, choosing Bernoulli's", "Edit3", "\t\n" + QString(nul) + "\x1b",
        "Bernoulli's");
    row("all four in density, choosing full", "Edit6", "2\x1b" + QString(nul) + "\n\t", "full");

    // A name with a NUL cannot be made on the system: the save must not
    // write to the part of the name before it.
    const QString withNul = "{dir}/volutra" + QString(nul) + ".bmp";
    QTest::newRow("NUL in the file name")
        << "Edit5" << withNul << "Button3" << expected_box::cannotCreate(withNul);
    QTest::newRow("NUL and control characters in the file name")
        << "Edit5" << "{dir}/\t\n\x1b" + QString(nul) << "Button3"
        << expected_box::cannotCreate("{dir}/\t\n\x1b" + QString(nul));
}

void AbuseTest::controlCharactersAreReportedWhole()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    text = inDir(text, dir);
    auto* entry = form->findChild<QLineEdit*>(edit);
    const QString good = entry->text();
    entry->setText(text);
    QCOMPARE(entry->text(), text);
    const spiral::Surface expected = expectedAfter(command, form->Image1->surface());
    runCommand(command);

    QCOMPARE(app().boxes.size(), std::size_t{1});
    QCOMPARE(app().boxes.front().text, inDir(message, dir));
    QVERIFY(form->Image1->surface() == expected);
    QCOMPARE(entry->text(), text);

    checkCarriesOn(dir, entry, good);
}

// Clicks that alternate between the groups and, in each, between its two
// items, so every click moves a selection. Each row starts from a dot size
// of 7, so that every redraw differs from the picture made at start.
void AbuseTest::thousandAlternatingClicksEndLikeAFreshDrawing_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("loopAfterEach");  // else the loop runs once, at the end
    QTest::addColumn<int>("spiralType");      // the selections at the end
    QTest::addColumn<int>("drawMode");

    // Click i chooses item (i / 2) % 2 of group i % 2 + 1: Bernoulli's,
    // full, Archimedes's, cut, Bernoulli's, ...
    QTest::newRow("1000, the loop after each") << 1000 << true << 1 << 1;
    QTest::newRow("1000, the loop once") << 1000 << false << 1 << 1;
    QTest::newRow("1001, the loop after each") << 1001 << true << 0 << 1;
    QTest::newRow("1002, the loop once") << 1002 << false << 0 << 0;
}

void AbuseTest::thousandAlternatingClicksEndLikeAFreshDrawing()
{
    QFETCH(int, clicks);
    QFETCH(bool, loopAfterEach);
    QFETCH(int, spiralType);
    QFETCH(int, drawMode);

    form->Edit3->setText("7");
    QSignalSpy moves1(form->RadioGroup1, &RadioGroup::itemIndexChanged);
    QSignalSpy moves2(form->RadioGroup2, &RadioGroup::itemIndexChanged);
    for (int i = 0; i < clicks; ++i) {
        RadioGroup* group = i % 2 == 0 ? form->RadioGroup1 : form->RadioGroup2;
        QTest::mouseClick(group->button((i / 2) % 2), Qt::LeftButton);
        if (loopAfterEach)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    // Every click moved a selection, and each move ran one redraw.
    QCOMPARE(moves1.count(), (clicks + 1) / 2);
    QCOMPARE(moves2.count(), clicks / 2);
    QCOMPARE(form->RadioGroup1->ItemIndex(), spiralType);
    QCOMPARE(form->RadioGroup2->ItemIndex(), drawMode);
    for (RadioGroup* group : {form->RadioGroup1, form->RadioGroup2}) {
        QVERIFY(group->button(group->ItemIndex())->isChecked());
        QVERIFY(!group->button(1 - group->ItemIndex())->isChecked());
    }
    QCOMPARE(form->Edit3->text(), QStringLiteral("7"));
    spiral::SpiralTexts texts;
    texts.dotSize = form->Edit3->text().toStdString();
    QVERIFY(form->Image1->surface() == drawn(texts, spiralType, drawMode));
    QVERIFY(app().boxes.empty());
    QVERIFY(!QApplication::overrideCursor());

    // What is on the screen is that picture too.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const spiral::Surface& surface = form->Image1->surface();
    for (int y = 0; y < spiral::Surface::kHeight; ++y)
        for (int x = 0; x < spiral::Surface::kWidth; ++x)
            if ((shown.pixel(x, y) & 0xFFFFFFu) != surface.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y)));
}

// The boxes run their real modal loops. Before the first box is up, the
// row's first actions have run (clicks without the loop in between queue
// the groups' redraws); while it is up, its other actions run, as events
// that reach the window however the box blocks them. Every command fails:
// the dot size is bad. Each failure is shown once, in order, one box at a
// time.
void AbuseTest::errorsWhileABoxIsUpWaitForIt_data()
{
    QTest::addColumn<QStringList>("before");  // the actions before the loop runs
    QTest::addColumn<QStringList>("during");  // those while the first box is up
    QTest::addColumn<QStringList>("messages");

    const QString abc = expected_box::notAnInteger("abc");
    const QString xyz = expected_box::notAnInteger("xyz");
    QTest::newRow("both groups' redraws queued")
        << QStringList{"Bernoulli's", "full"} << QStringList{} << QStringList{abc, abc};
    QTest::newRow("three redraws queued, back and forth")
        << QStringList{"Bernoulli's", "full", "Archimedes's"} << QStringList{}
        << QStringList{abc, abc, abc};
    QTest::newRow("draw spiral clicked while the box is up")
        << QStringList{"Button1"} << QStringList{"type xyz", "Button1"} << QStringList{abc, xyz};
    QTest::newRow("Return on draw spiral while the box is up")
        << QStringList{"Button1"} << QStringList{"type xyz", "Return on Button1"}
        << QStringList{abc, xyz};
    QTest::newRow("a group clicked while the box is up")
        << QStringList{"Button1"} << QStringList{"full"} << QStringList{abc, abc};
    QTest::newRow("a group moved by a key, then draw spiral clicked while the box is up")
        << QStringList{"Up in RadioGroup1"} << QStringList{"type xyz", "Button1"}
        << QStringList{abc, xyz};
    QTest::newRow("save image while the box is up")
        << QStringList{"Bernoulli's"} << QStringList{"name /nonexistent/x.bmp", "Button3", "full"}
        << QStringList{abc, expected_box::cannotCreate("/nonexistent/x.bmp"), abc};
}

void AbuseTest::errorsWhileABoxIsUpWaitForIt()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, during);
    QFETCH(QStringList, messages);

    const auto act = [this](const QString& action) {
        if (action == "type xyz")
            form->Edit3->setText("xyz");
        else if (action.startsWith("name "))
            form->Edit5->setText(action.mid(5));
        else if (action == "Archimedes's")
            QTest::mouseClick(form->RadioGroup1->button(1), Qt::LeftButton);
        else if (action == "Return on Button1")
            QTest::keyClick(form->Button1, Qt::Key_Return);
        else if (action == "Up in RadioGroup1") {
            form->RadioGroup1->button(form->RadioGroup1->ItemIndex())->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        }
        else if (action == "Bernoulli's")
            QTest::mouseClick(form->RadioGroup1->button(0), Qt::LeftButton);
        else if (action == "full")
            QTest::mouseClick(form->RadioGroup2->button(0), Qt::LeftButton);
        else
            QTest::mouseClick(form->findChild<QPushButton*>(action), Qt::LeftButton);
    };
    // Boxes up at once, counted while each is up.
    const auto boxesUp = [] {
        int up = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            up += qobject_cast<ErrorBox*>(w) && w->isVisible();
        return up;
    };

    int mostUp = 0;
    int opened = 0;
    app().whileOpen = [&](ErrorBox& box) {
        mostUp = std::max(mostUp, boxesUp());
        if (opened++ == 0) {
            for (const QString& action : during)
                act(action);
        }
        // Let the box's loop run what the actions queued, then close it
        // with its default button.
        QCoreApplication::processEvents();
        mostUp = std::max(mostUp, boxesUp());
        QTest::keyClick(&box, Qt::Key_Return);
    };

    form->Edit3->setText("abc");
    for (const QString& action : before)
        act(action);
    QCoreApplication::processEvents();

    QStringList shown;
    for (const ShownBox& box : app().boxes)
        shown << box.text;
    QCOMPARE(shown, messages);
    QCOMPARE(mostUp, 1);
    QCOMPARE(boxesUp(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form->isVisible());
}

int main(int argc, char* argv[])
{
    TestApplication app(argc, argv);
    app.setTitle(QStringLiteral("Volutra"));  // as the program does once its window is made
    app.setQuitOnLastWindowClosed(false);
    AbuseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "abuse_test.moc"
