// The window: its controls as laid out, the commands the controls run, and
// how errors reach the user. Runs on the offscreen platform.
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "bmp_writer.h"
#include "formula_colour.h"
#include "closebutton.h"
#include "entries.h"
#include "expected_box_texts.h"
#include "radiogroup.h"
#include "renderer.h"
#include "save_note.h"
#include "surface.h"
#include "surfaceview.h"
#include "test_application.h"
#include "tform1.h"

Q_DECLARE_METATYPE(spiral::SpiralTexts)

namespace {

// What a key on a control did.
enum class Pressed { Nothing, Draw, Save, Close };

QString controlText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<const RadioGroup*>(w))
        return group->title();
    return {};
}

// Presses Tab from BitBtn1 until the focus comes back to it; a radio
// button stands for its group.
QList<QWidget*> tabStops(TForm1& form)
{
    QList<QWidget*> stops;
    form.BitBtn1->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!stops.isEmpty() && w == form.BitBtn1)
            break;
        stops << (qobject_cast<RadioGroup*>(w->parentWidget()) ? w->parentWidget() : w);
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return stops;
}

// The pixels of an image that differ from the background colour.
int inkPixels(const QImage& image, QColor background)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ink += (rgb.pixel(x, y) & 0xFFFFFFu) != (background.rgb() & 0xFFFFFFu);
    return ink;
}

// A label's text drawn in its font and colour with room all around it.
int allInkOf(const QLabel* label)
{
    const QColor background = label->palette().color(QPalette::Window);
    const int room = label->font().pixelSize() * 2;
    QImage image(label->width() + 2 * room, label->height() + 2 * room, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(QPalette::WindowText));
    painter.drawText(QPoint(room, room + label->height()), label->text());
    return inkPixels(image, background);
}

}  // namespace

Q_DECLARE_METATYPE(Pressed)

class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void controlsAreMadeInTheirOrder();
    void entriesShowTheirLabelsAndDefaults();
    void greekLetterFitsItsGap_data();
    void greekLetterFitsItsGap();
    void radioGroups_data();
    void radioGroups();
    void windowFrameCaptionAndFont();
    void formulasKeepTheirContrastOnAPaletteChange_data();
    void formulasKeepTheirContrastOnAPaletteChange();

    void defaultSpiralIsDrawnWhenTheWindowIsMade();
    void selectionMoveRedraws_data();
    void selectionMoveRedraws();
    void changedEntryIsUsedByTheNextDrawing_data();
    void changedEntryIsUsedByTheNextDrawing();
    void errorIsReportedInABox_data();
    void errorIsReportedInABox();
    void saveImageWritesThePicture_data();
    void saveImageWritesThePicture();
    void altCClosesTheWindow();
    void returnOrEnterPressesTheFocusedButton_data();
    void returnOrEnterPressesTheFocusedButton();
    void focusedControlShowsTheFocus_data();
    void focusedControlShowsTheFocus();

private:
    std::unique_ptr<TForm1> form;
};

void TForm1Test::init()
{
    app().boxes.clear();
    form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(form->isActiveWindow());
}

void TForm1Test::cleanup()
{
    form.reset();
}

void TForm1Test::controls_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("blue");
    QTest::addColumn<int>("tabStop");  // -1: none

    // Control, left, top, width, height, text, font size, blue, tab stop.
    auto row = [](const char* name, QRect place, const QString& text, int pixelSize, bool blue,
                  int tabStop) {
        QTest::newRow(name) << place << text << pixelSize << blue << tabStop;
    };
    row("Image1", {120, 168, 500, 500}, "", 12, false, -1);
    row("Label6", {136, 128, 192, 12}, "deg (0 deg = radial, 90 deg = circular)", 12, false, -1);
    row("Label9", {368, 132, 47, 12}, "file name", 12, false, -1);
    row("Label11", {412, 84, 67, 12}, "canvas width", 12, false, -1);
    row("Label12", {412, 108, 71, 12}, "canvas height", 12, false, -1);
    row("Label13", {548, 84, 24, 12}, "pixel", 12, false, -1);
    row("Label14", {548, 108, 24, 12}, "pixel", 12, false, -1);
    row("Label15", {312, 28, 99, 23}, "r = a exp(k     )", 19, true, -1);
    row("Label16", {436, 28, 75, 23}, "k = 1 / tan ", 19, true, -1);
    row("Label1", {56, 120, 12, 23}, "φ", 19, true, -1);  // "j" in a symbol font
    row("Label2", {512, 24, 12, 23}, "φ", 19, true, -1);
    row("Label3", {392, 28, 10, 23}, "θ", 19, true, -1);  // "q" in a symbol font
    row("Label5", {136, 100, 6, 12}, "/", 12, false, -1);
    row("Label4", {56, 92, 10, 23}, "a", 19, true, -1);
    row("Label7", {32, 44, 40, 12}, "dot size", 12, false, -1);
    row("Label8", {16, 68, 57, 12}, "dot density", 12, false, -1);
    row("Label10", {312, 52, 36, 23}, "r = a ", 19, true, -1);
    row("Label17", {348, 52, 10, 23}, "θ", 19, true, -1);
    row("Label18", {232, 96, 65, 12}, "default theta", 12, false, -1);
    row("Label19", {56, 148, 108, 12}, "<Don't enter 0 or 90>", 12, false, -1);
    row("BitBtn1", {20, 620, 75, 53}, "閉じる(&C)", 12, false, 0);
    row("Button1", {24, 176, 75, 61}, "draw spiral", 12, false, 1);
    row("Edit4", {76, 124, 53, 20}, "85", 12, false, 2);
    row("Edit5", {420, 128, 121, 20}, "c:\\volutra.bmp", 12, false, 3);
    row("Button3", {552, 128, 75, 25}, "save image", 12, false, 4);
    row("Edit7", {488, 80, 53, 20}, "500", 12, false, 5);
    row("Edit8", {488, 104, 53, 20}, "500", 12, false, 6);
    row("Edit1", {76, 96, 53, 20}, "8", 12, false, 7);
    row("Edit2", {148, 96, 53, 20}, "1", 12, false, 8);
    row("Edit3", {76, 40, 53, 20}, "3", 12, false, 9);
    row("Edit6", {76, 64, 53, 20}, "2", 12, false, 10);
    row("RadioGroup1", {204, 16, 101, 61}, "Type of spiral", 12, false, 11);
    row("RadioGroup2", {536, 12, 85, 49}, "draw mode", 12, false, 12);
    row("Edit9", {300, 92, 53, 20}, "0", 12, false, 13);
}

void TForm1Test::controls()
{
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, blue);
    QFETCH(int, tabStop);

    auto* w = form->findChild<QWidget*>(QTest::currentDataTag(), Qt::FindDirectChildrenOnly);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    QCOMPARE(controlText(w), text);
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(QFontInfo(w->font()).pixelSize(), pixelSize);
    const QFontMetrics metrics(w->font());
    for (char32_t c : text.toUcs4())
        QVERIFY2(metrics.inFontUcs4(c), qPrintable(QStringLiteral("no glyph for U+%1").arg(c, 4, 16)));
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QVERIFY(metrics.horizontalAdvance(text) <= place.width());  // nothing cut off
        // Neither at the sides nor at the top or bottom (descenders).
        QCOMPARE(inkPixels(label->grab().toImage(), label->palette().color(QPalette::Window)),
                 allInkOf(label));
    }
    const QColor ink = w->palette().color(QPalette::WindowText);
    QCOMPARE(ink == QColor(0, 0, 255), blue);
    QCOMPARE(tabStops(*form).indexOf(w), tabStop);
}

void TForm1Test::controlsAreMadeInTheirOrder()
{
    const QStringList expected{
        "Image1",  "Label6",  "Label9",      "Label11",     "Label12", "Label13", "Label14",
        "Label15", "Label16", "Label1",      "Label2",      "Label3",  "Label5",  "Label4",
        "Label7",  "Label8",  "Label10",     "Label17",     "Label18", "Label19", "BitBtn1",
        "Button1", "Edit4",   "Edit5",       "Button3",     "Edit7",   "Edit8",   "Edit1",
        "Edit2",   "Edit3",   "Edit6",       "RadioGroup1", "RadioGroup2",        "Edit9",
    };
    QStringList made;
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        made << w->objectName();
    QCOMPARE(made, expected);
}

// The window's controls of each entry show what the entries' table says:
// the label's words and, at first, the default text.
void TForm1Test::entriesShowTheirLabelsAndDefaults()
{
    QCOMPARE(TForm1::entryControls().size(), spiral::entries().size());
    for (const EntryControls& c : TForm1::entryControls()) {
        const spiral::EntryFacts& facts = spiral::factsOf(c.entry);
        QCOMPARE((form.get()->*c.edit)->text(), QString::fromUtf8(facts.defaultText));
        QCOMPARE(c.label ? (form.get()->*c.label)->text() : QString(),
                 facts.label ? QString::fromUtf8(facts.label) : QString());
    }
}

// A Greek letter stands in a gap of a formula label: the text before the
// gap ends left of the letter, the text after it starts right of it, and
// the letter fits its own label.
void TForm1Test::greekLetterFitsItsGap_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("through");  // up to the text after the gap; empty: none

    QTest::newRow("θ in exp(k     )") << "Label15" << "Label3" << "r = a exp(k" << "r = a exp(k     ";
    QTest::newRow("φ after tan") << "Label16" << "Label2" << "k = 1 / tan" << "";
    QTest::newRow("θ after r = a") << "Label10" << "Label17" << "r = a" << "";
}

void TForm1Test::greekLetterFitsItsGap()
{
    QFETCH(QString, formula);
    QFETCH(QString, letter);
    QFETCH(QString, before);
    QFETCH(QString, through);

    auto* f = form->findChild<QLabel*>(formula);
    auto* g = form->findChild<QLabel*>(letter);
    const QFontMetrics fm(f->font());
    QVERIFY(f->x() + fm.horizontalAdvance(before) <= g->x());
    if (!through.isEmpty())
        QVERIFY(f->x() + fm.horizontalAdvance(through) >= g->x() + g->width());
    QVERIFY(QFontMetrics(g->font()).horizontalAdvance(g->text()) <= g->width());
}

void TForm1Test::radioGroups_data()
{
    QTest::addColumn<QString>("item0");
    QTest::addColumn<QString>("item1");

    QTest::newRow("RadioGroup1") << "Bernoulli's" << "Archimedes's";
    QTest::newRow("RadioGroup2") << "full" << "cut";
}

void TForm1Test::radioGroups()
{
    QFETCH(QString, item0);
    QFETCH(QString, item1);

    auto* group = form->findChild<RadioGroup*>(QTest::currentDataTag());
    QCOMPARE(group->button(0)->text(), item0);
    QCOMPARE(group->button(1)->text(), item1);
    QCOMPARE(group->ItemIndex(), 1);
    QVERIFY(group->button(1)->isChecked());
    // One column inside the frame, below the caption.
    const QRect inside = group->rect().adjusted(1, 1, -1, -1);
    QVERIFY(inside.contains(group->button(0)->geometry()));
    QVERIFY(inside.contains(group->button(1)->geometry()));
    QVERIFY(group->button(0)->y() >= group->fontMetrics().height());
    QCOMPARE(group->button(0)->x(), group->button(1)->x());
    QVERIFY(group->button(0)->geometry().bottom() < group->button(1)->y());
    for (int i = 0; i < 2; ++i)  // nothing cut off
        QVERIFY(group->button(i)->sizeHint().width() <= group->button(i)->width());
}

void TForm1Test::windowFrameCaptionAndFont()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Drawing a volutra"));
    // The offscreen platform reports a frame: it comes out at the designed
    // place and size.
    QCOMPARE(form->frameGeometry(), QRect(106, 17, 729, 706));
    // Without a frame the client area keeps the size the controls were laid
    // out in, where the frame would be.
    TForm1 bare;
    bare.setWindowFlag(Qt::FramelessWindowHint);
    bare.show();
    QCOMPARE(bare.frameGeometry(), QRect(106, 17, 721, 679));

    QCOMPARE(form->font().pixelSize(), 12);
    const QString family = QFontInfo(form->font()).family();
    QVERIFY2(family == QStringLiteral("ＭＳ Ｐゴシック") || family == QStringLiteral("MS PGothic")
                 || family == QStringLiteral("IPAPGothic"),
             qPrintable(family));
}

// The blue labels as drawn, after the window's palette has changed under
// it, as a desktop's switch of theme changes it. (The application's palette
// reaches its windows only from a running event loop, which a test has not.)
void TForm1Test::formulasKeepTheirContrastOnAPaletteChange_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("pureBlue");  // else any blue of at least 4.5 : 1
    QTest::newRow("Qt's light grey") << QColor(0xEF, 0xEF, 0xEF) << true;
    QTest::newRow("white") << QColor(Qt::white) << true;
    QTest::newRow("Adwaita's dark grey") << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("black") << QColor(Qt::black) << false;
    QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << false;  // blue on it: 1.8 : 1
    QTest::newRow("dark blue") << QColor(0x00, 0x00, 0x40) << false;
}

void TForm1Test::formulasKeepTheirContrastOnAPaletteChange()
{
    QFETCH(QColor, window);
    QFETCH(bool, pureBlue);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, contrastRatio(window, Qt::white) > 4.5 ? Qt::white : Qt::black);
    form->setPalette(palette);

    for (QLabel* label : {form->Label15, form->Label16, form->Label1, form->Label2, form->Label3,
                          form->Label4, form->Label10, form->Label17}) {
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QColor ink = window;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (contrastRatio(shown.pixelColor(x, y), window) > contrastRatio(ink, window))
                    ink = shown.pixelColor(x, y);
        const QString what = QStringLiteral("%1 in %2 on %3").arg(label->objectName(), ink.name(), window.name());
        if (pureBlue)
            QVERIFY2(ink == QColor(0, 0, 255), qPrintable(what));
        QVERIFY2(contrastRatio(ink, window) >= 4.5, qPrintable(what));
        QVERIFY2(ink.blue() > ink.red() && ink.blue() > ink.green(), qPrintable(what));
    }
}

void TForm1Test::defaultSpiralIsDrawnWhenTheWindowIsMade()
{
    TForm1 made;  // never shown
    QVERIFY(!made.isVisible());
    QVERIFY(made.Image1->surface() == defaultPicture());

    // Image1 shows the surface unscaled at its top-left corner.
    const QImage shown = made.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(500, 500));
    const spiral::Surface& surface = made.Image1->surface();
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            if (qRgb(qRed(shown.pixel(x, y)), qGreen(shown.pixel(x, y)), qBlue(shown.pixel(x, y)))
                != (surface.pixel(x, y) | 0xFF000000u))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y)));
}

// Each row first types a dot size of 7, so a redraw shows in the picture.
void TForm1Test::selectionMoveRedraws_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("item");   // the item clicked, or -1 for a key
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<bool>("redraws");

    QTest::newRow("click Bernoulli's") << "RadioGroup1" << 0 << 0 << 0 << true;
    QTest::newRow("click Archimedes's again") << "RadioGroup1" << 1 << 0 << 1 << false;
    QTest::newRow("click full") << "RadioGroup2" << 0 << 0 << 0 << true;
    QTest::newRow("click cut again") << "RadioGroup2" << 1 << 0 << 1 << false;
    QTest::newRow("Up in Type of spiral") << "RadioGroup1" << -1 << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("Up in draw mode") << "RadioGroup2" << -1 << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("Down past the last item") << "RadioGroup1" << -1 << int(Qt::Key_Down) << 1 << false;
}

void TForm1Test::selectionMoveRedraws()
{
    QFETCH(QString, group);
    QFETCH(int, item);
    QFETCH(int, key);
    QFETCH(int, itemIndex);
    QFETCH(bool, redraws);

    auto* g = form->findChild<RadioGroup*>(group);
    form->Edit3->setText("7");
    if (item >= 0) {
        QTest::mouseClick(g->button(item), Qt::LeftButton);
    } else {
        g->button(g->ItemIndex())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    QCoreApplication::processEvents();  // the group's click event comes from the loop

    QCOMPARE(g->ItemIndex(), itemIndex);
    spiral::SpiralTexts texts;
    texts.dotSize = "7";
    const spiral::Surface expected =
        redraws ? drawn(texts, form->RadioGroup1->ItemIndex(), form->RadioGroup2->ItemIndex())
                : defaultPicture();
    QVERIFY(form->Image1->surface() == expected);
    QVERIFY(app().boxes.empty());
}

// With Bernoulli's chosen every entry shapes the picture; each row changes
// one entry and presses "draw spiral".
void TForm1Test::changedEntryIsUsedByTheNextDrawing_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<spiral::SpiralTexts>("texts");

    auto row = [](const char* tag, const char* edit, const char* text,
                  std::string spiral::SpiralTexts::*field) {
        spiral::SpiralTexts texts;
        texts.*field = text;
        QTest::newRow(tag) << edit << text << texts;
    };
    row("Edit3 dot size", "Edit3", "9", &spiral::SpiralTexts::dotSize);
    row("Edit6 density", "Edit6", "1", &spiral::SpiralTexts::density);
    row("Edit9 start angle", "Edit9", "90", &spiral::SpiralTexts::theta);
    row("Edit7 width", "Edit7", "300", &spiral::SpiralTexts::width);  // earlier dots stay right of it
    row("Edit8 height", "Edit8", "200", &spiral::SpiralTexts::height);
    row("Edit4 phi", "Edit4", "80", &spiral::SpiralTexts::phi);
    row("Edit1 numerator", "Edit1", "20", &spiral::SpiralTexts::scaleNum);
    row("Edit2 denominator", "Edit2", "2", &spiral::SpiralTexts::scaleDen);
}

void TForm1Test::changedEntryIsUsedByTheNextDrawing()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(spiral::SpiralTexts, texts);

    QTest::mouseClick(form->RadioGroup1->button(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    form->findChild<QLineEdit*>(edit)->setText(text);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    spiral::Surface expected;
    spiral::drawSpiral(expected, {}, 1, 1);     // when the window was made
    spiral::drawSpiral(expected, {}, 0, 1);     // Bernoulli's chosen
    spiral::drawSpiral(expected, texts, 0, 1);  // "draw spiral"
    QVERIFY(form->Image1->surface() == expected);
    QVERIFY(app().boxes.empty());
    QVERIFY(!QApplication::overrideCursor());
}

void TForm1Test::errorIsReportedInABox_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");  // a button, or a group's first item
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("whiteAfter");  // else the picture stays as it was

    QTest::newRow("dot size not an integer")
        << "Edit3" << "abc" << "Button1" << expected_box::notAnInteger("abc") << false;
    QTest::newRow("phi 0") << "Edit4" << "0" << "Button1" << expected_box::zeroDivide() << true;
    QTest::newRow("density 0") << "Edit6" << "0" << "Button1" << expected_box::invalidOp() << true;
    QTest::newRow("Bernoulli's with a bad dot size")
        << "Edit3" << "3 " << "RadioGroup1" << expected_box::notAnInteger("3 ") << false;
    QTest::newRow("save into a missing folder")
        << "Edit5" << "/no-such-folder/volutra.bmp" << "Button3"
        << expected_box::cannotCreate("/no-such-folder/volutra.bmp") << false;
    QTest::newRow("save with no name") << "Edit5" << "" << "Button3" << expected_box::cannotCreate("")
                                       << false;

    // Shown as typed: markup is text like any other.
    QTest::newRow("markup in dot size")
        << "Edit3" << "<b>x</b>" << "Button1" << expected_box::notAnInteger("<b>x</b>") << false;
    QTest::newRow("an entity in dot size")
        << "Edit3" << "1&lt;2" << "Button1" << expected_box::notAnInteger("1&lt;2") << false;
    QTest::newRow("markup in the file name")
        << "Edit5" << "/nonexistent/<i>y</i>.bmp" << "Button3"
        << expected_box::cannotCreate("/nonexistent/<i>y</i>.bmp") << false;
    // A surrogate without its partner (pasted text can hold one) has no
    // UTF-8 form: the entry is not an integer, the file cannot be made
    // (Qt would write "3?" for it, a name of another file), and the box
    // quotes it as it is.
    const QString lone = QString("3") + QChar(char16_t(0xD800));
    QTest::newRow("a lone surrogate in dot size")
        << "Edit3" << lone << "Button1" << expected_box::notAnInteger(lone) << false;
    QTest::newRow("a lone surrogate in the file name")
        << "Edit5" << lone << "Button3" << expected_box::cannotCreate(lone) << false;
}

void TForm1Test::errorIsReportedInABox()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, whiteAfter);

    form->findChild<QLineEdit*>(edit)->setText(text);
    if (auto* group = form->findChild<RadioGroup*>(command))
        QTest::mouseClick(group->button(0), Qt::LeftButton);
    else
        QTest::mouseClick(form->findChild<QPushButton*>(command), Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(app().boxes.size(), std::size_t{1});
    const ShownBox& box = app().boxes.front();
    QCOMPARE(box.caption, QStringLiteral("Volutra"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.shown, message);  // what the box shows, line after line
    QVERIFY(box.criticalIcon);
    QCOMPARE(box.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(box.modality, Qt::ApplicationModal);
    QCOMPARE(box.parent, nullptr);

    // The program carries on as the command left it.
    QVERIFY(form->Image1->surface() == (whiteAfter ? spiral::Surface() : defaultPicture()));
    QCOMPARE(form->findChild<QLineEdit*>(edit)->text(), text);
    QVERIFY(!QFile::exists("3?"));  // no file of a mangled name
    QCOMPARE(form->RadioGroup1->ItemIndex(), command == "RadioGroup1" ? 0 : 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form->isVisible());
    QVERIFY(!form->saveNote());  // no save to tell of
}

void TForm1Test::saveImageWritesThePicture_data()
{
    QTest::addColumn<QString>("fileName");

    QTest::newRow("bmp") << "volutra.bmp";
    QTest::newRow("no extension") << "volutra";
    QTest::newRow("Japanese name") << "渦巻き.bmp";
}

void TForm1Test::saveImageWritesThePicture()
{
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    form->Edit5->setText(path);
    QTest::mouseClick(form->Button3, Qt::LeftButton);

    QVERIFY(app().boxes.empty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const std::vector<std::uint8_t> bmp = spiral::encodeBmp(defaultPicture());
    QCOMPARE(written, QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size())));

    // It says where the file went, under the file name, without a box.
    QVERIFY(form->saveNote() && form->saveNote()->isVisible());
    QCOMPARE(form->saveNote()->text(), QStringLiteral("Saved %1, 750,054 bytes").arg(path));
    QCOMPARE(form->saveNote()->accessibleName(), form->saveNote()->text());
    QVERIFY(!form->saveNote()->isModal());
    QCOMPARE(form->saveNote()->pos(), form->Edit5->mapToGlobal(QPoint(0, form->Edit5->height() + 2)));
}

void TForm1Test::altCClosesTheWindow()
{
    QVERIFY(!form->BitBtn1->isDefault());
    QVERIFY(!form->BitBtn1->autoDefault());
    QVERIFY(!form->BitBtn1->icon().isNull());
    // The style's close glyph, once the window has been painted.
    const QImage glyph = form->BitBtn1->style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, form->BitBtn1)
                             .pixmap(16).toImage();
    QTRY_VERIFY(form->BitBtn1->icon().pixmap(16).toImage() == glyph);

    QTest::keyClick(form.get(), Qt::Key_C, Qt::AltModifier);
    QVERIFY(!form->isVisible());
}

void TForm1Test::returnOrEnterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");  // only the repeats of a key held down
    QTest::addColumn<Pressed>("pressed");

    QTest::newRow("Return on draw spiral") << "Button1" << int(Qt::Key_Return) << false << Pressed::Draw;
    QTest::newRow("Enter on draw spiral") << "Button1" << int(Qt::Key_Enter) << false << Pressed::Draw;
    QTest::newRow("Space on draw spiral") << "Button1" << int(Qt::Key_Space) << false << Pressed::Draw;
    QTest::newRow("Return on save image") << "Button3" << int(Qt::Key_Return) << false << Pressed::Save;
    QTest::newRow("Enter on save image") << "Button3" << int(Qt::Key_Enter) << false << Pressed::Save;
    QTest::newRow("Return on the close button") << "BitBtn1" << int(Qt::Key_Return) << false
                                                << Pressed::Close;
    QTest::newRow("Enter on the close button") << "BitBtn1" << int(Qt::Key_Enter) << false
                                               << Pressed::Close;
    QTest::newRow("Space on the close button") << "BitBtn1" << int(Qt::Key_Space) << false
                                               << Pressed::Close;
    QTest::newRow("Return in an entry")  // the window has no default button
        << "Edit3" << int(Qt::Key_Return) << false << Pressed::Nothing;
    QTest::newRow("repeats of a held Return on draw spiral")  // the first press drew
        << "Button1" << int(Qt::Key_Return) << true << Pressed::Nothing;
}

void TForm1Test::returnOrEnterPressesTheFocusedButton()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(Pressed, pressed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("volutra.bmp");
    form->Edit5->setText(path);
    form->Edit3->setText("7");
    auto* w = form->findChild<QWidget*>(control);
    w->setFocus(Qt::TabFocusReason);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    if (autoRepeat) {
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
            QApplication::sendEvent(w, &repeat);
        }
    } else {
        QTest::keyClick(w, Qt::Key(key), modifiers);
    }
    QCoreApplication::processEvents();

    spiral::SpiralTexts texts;
    texts.dotSize = "7";
    QVERIFY(form->Image1->surface() == (pressed == Pressed::Draw ? drawn(texts, 1, 1) : defaultPicture()));
    QCOMPARE(QFile::exists(path), pressed == Pressed::Save);
    QCOMPARE(form->isVisible(), pressed != Pressed::Close);
    QVERIFY(app().boxes.empty());
}

// The control that has the focus looks different from when it has not:
// BitBtn1 from the start, the others reached by Tab.
void TForm1Test::focusedControlShowsTheFocus_data()
{
    QTest::addColumn<int>("tabs");  // from the start

    QTest::newRow("BitBtn1") << 0;
    QTest::newRow("Button1") << 1;
    QTest::newRow("Button3") << 4;
    QTest::newRow("RadioGroup1") << 11;  // at its selected item
}

void TForm1Test::focusedControlShowsTheFocus()
{
    QFETCH(int, tabs);

    QCOMPARE(QApplication::focusWidget(), form->BitBtn1);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* control = form->findChild<QWidget*>(QTest::currentDataTag());
    QVERIFY(control->isAncestorOf(QApplication::focusWidget()) || control->hasFocus());
    const QImage focused = control->grab().toImage();

    form->Edit9->setFocus(Qt::MouseFocusReason);  // away, as by a click
    QVERIFY(focused != control->grab().toImage());
}

int main(int argc, char* argv[])
{
    TestApplication app(argc, argv);
    app.setTitle(QStringLiteral("Volutra"));  // as the program does once its window is made
    app.setQuitOnLastWindowClosed(false);
    TForm1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tform1_test.moc"
