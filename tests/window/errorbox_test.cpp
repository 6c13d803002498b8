// The error box: the message whole and as plain text, broken into lines
// that fit, scrolling where it is taller than the screen, and a box that
// stays on the screen. Runs on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

#include "errorbox.h"
#include "errorbox_accessible.h"
#include "expected_box_texts.h"
#include "wrappedtext.h"

namespace {

constexpr int kMegabyte = 1 << 20;

// The piece repeated until the text holds at least `size` characters.
QString repeated(const QString& piece, int size)
{
    return piece.repeated((size + piece.size() - 1) / piece.size());
}

bool isBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\n' || c == u'\r';
}

}  // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void messageIsShownWholeInLinesThatFit_data();
    void messageIsShownWholeInLinesThatFit();
    void captionIconAndOkButton();
    void ctrlCCopiesTheWholeMessage();
    void screenReaderReadsTheWholeMessage_data();
    void screenReaderReadsTheWholeMessage();
    void longMessageShowsItsEndsAndCopiesWhole_data();
    void longMessageShowsItsEndsAndCopiesWhole();
};

void ErrorBoxTest::messageIsShownWholeInLinesThatFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("breaksAtBlanks");  // every line but the last ends at a blank or break

    QTest::newRow("short") << expected_box::notAnInteger("abc") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("markup: bold") << expected_box::notAnInteger("<b>x</b>") << true;
    QTest::newRow("markup: entity") << expected_box::notAnInteger("1&lt;2") << true;
    QTest::newRow("markup: italic in a file name")
        << expected_box::cannotCreate("/nonexistent/<i>y</i>.bmp") << true;
    QTest::newRow("600 digits, no blank")  // once cut after about 100 characters
        << expected_box::notAnInteger(QString(600, '7')) << false;
    QTest::newRow("words") << repeated(QStringLiteral("spiral "), 3000) << true;
    QTest::newRow("Japanese, no blank") << repeated(QStringLiteral("渦巻き"), 3000) << false;
    QTest::newRow("line feeds, CR LF and CR") << QStringLiteral("a\nb\r\nc\rd\n\n") << true;
    QTest::newRow("control characters")
        << expected_box::notAnInteger("\t" + QString(QChar(0)) + "\x1b[2J\x7f") << true;
    QTest::newRow("surrogates alone and paired")
        << QString("'3") + QChar(char16_t(0xD800)) + QChar(char16_t(0xDF00)) + QStringLiteral("🌀'")
        << true;
    QTest::newRow("a megabyte, mixed")
        << expected_box::notAnInteger(repeated(QStringLiteral("x-+$ 0aé渦"), kMegabyte)) << false;
    QTest::newRow("a megabyte of digits") << QString(kMegabyte, '9') << false;
    QTest::newRow("a hundred thousand lines") << repeated(QStringLiteral("0123456789\n"), 1100000)
                                              << true;
}

void ErrorBoxTest::messageIsShownWholeInLinesThatFit()
{
    QFETCH(QString, text);
    QFETCH(bool, breaksAtBlanks);

    ErrorBox box(QStringLiteral("Volutra"), text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const WrappedText& view = box.view();

    // Whole, and as plain text: markup shows as typed.
    QCOMPARE(box.text(), text);
    const QStringList lines = view.lines();
    QVERIFY(lines.join(QString()) == text);

    // Each line fits the width, breaking at a blank where it has one.
    const QFontMetrics metrics(view.font());
    const int width = view.viewport()->width();
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QString shown = view.shownLine(k);
        while (!shown.isEmpty() && isBlankOrBreak(shown.back()))
            shown.chop(1);
        if (metrics.horizontalAdvance(shown) > width)
            QFAIL(qPrintable(QStringLiteral("line %1 is %2 pixels wide, the view %3")
                                 .arg(k).arg(metrics.horizontalAdvance(shown)).arg(width)));
        if (breaksAtBlanks && k + 1 < lines.size() && !isBlankOrBreak(lines[k].back()))
            QFAIL(qPrintable(QStringLiteral("line %1 breaks inside a word").arg(k)));
    }
    if (!breaksAtBlanks && text.size() > 1000)
        QVERIFY(lines.size() > 1);

    // The last line can be scrolled into view; a scroll bar shows when
    // there is something to scroll.
    const qsizetype textHeight = lines.size() * metrics.lineSpacing();
    const QScrollBar* bar = view.verticalScrollBar();
    QCOMPARE(bar->maximum() + view.viewport()->height() >= textHeight, true);
    QCOMPARE(bar->isVisible(), textHeight > view.viewport()->height());

    // The box stays on the screen, frame and all.
    const QRect screen = box.screen()->availableGeometry();
    QVERIFY2(screen.contains(box.frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2 at (%3, %4)")
                            .arg(box.frameGeometry().width()).arg(box.frameGeometry().height())
                            .arg(box.frameGeometry().x()).arg(box.frameGeometry().y())));
}

void ErrorBoxTest::captionIconAndOkButton()
{
    ErrorBox box(QStringLiteral("Volutra"), QString(600, '7'));
    QCOMPARE(box.windowTitle(), QStringLiteral("Volutra"));
    QCOMPARE(box.standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    const QPixmap critical = box.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(
        box.iconPixmap().size());
    QVERIFY(!box.iconPixmap().isNull());
    QVERIFY(box.iconPixmap().toImage() == critical.toImage());

    // Return closes it: OK is the default button and has the focus.
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QVERIFY(box.findChild<QPushButton*>()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void ErrorBoxTest::ctrlCCopiesTheWholeMessage()
{
    const QString text = expected_box::notAnInteger(QString(5000, 'x'));
    ErrorBox box(QStringLiteral("Volutra"), text);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

// The box is an alert described by its message, the icon is named, and the
// message view reads the whole message through the text interface; the
// description stops at kDescribedLength characters, never inside a pair.
void ErrorBoxTest::screenReaderReadsTheWholeMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("described");
    const QString longest(kDescribedLength, 'x');
    QTest::newRow("short") << expected_box::notAnInteger("abc") << expected_box::notAnInteger("abc");
    QTest::newRow("as long as a description goes") << longest << longest;
    QTest::newRow("a character longer") << longest + u'y' << longest + u'…';
    const QString pair = QStringLiteral("🌀");
    const QString split = QString(kDescribedLength - 1, 'x') + pair;  // the pair would be cut
    QTest::newRow("a pair at the cut") << split << QString(kDescribedLength - 1, 'x') + u'…';
    QTest::newRow("a megabyte") << QString(kMegabyte, '9') << QString(kDescribedLength, '9') + u'…';
}

void ErrorBoxTest::screenReaderReadsTheWholeMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, described);
    ErrorBox box(QStringLiteral("Volutra"), text);
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(alert);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("Volutra"));
    QVERIFY(alert->text(QAccessible::Description) == described);

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(const_cast<WrappedText*>(&box.view()));
    QVERIFY(view && view->textInterface());
    QCOMPARE(view->role(), QAccessible::StaticText);
    QCOMPARE(view->textInterface()->characterCount(), int(text.size()));
    QVERIFY(view->textInterface()->text(0, int(text.size())) == text);
    QCOMPARE(view->textInterface()->text(1, 3), text.mid(1, 2));

    bool iconNamed = false;
    for (QLabel* label : box.findChildren<QLabel*>())
        iconNamed = iconNamed || (!label->pixmap().isNull() && label->accessibleName() == QStringLiteral("error"));
    QVERIFY(iconNamed);
}

// Past WrappedText::kLongText units the box shows the message's two ends
// and how much lies between; the box's text and Ctrl+C keep it whole.
void ErrorBoxTest::longMessageShowsItsEndsAndCopiesWhole_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("excerpt");
    QTest::addColumn<QString>("leftOut");  // how the gap counts the characters

    QTest::newRow("at the limit, whole") << WrappedText::kLongText << false << QString();
    QTest::newRow("one past it") << WrappedText::kLongText + 1 << true << QStringLiteral("2,031,617");
    QTest::newRow("ten megabytes") << qsizetype(10'000'000) << true << QStringLiteral("9,934,464");
}

void ErrorBoxTest::longMessageShowsItsEndsAndCopiesWhole()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, excerpt);
    QFETCH(QString, leftOut);

    const QString text = QStringLiteral("first ") + QString(length - 12, u'7') + QStringLiteral(" last.");
    ErrorBox box(QStringLiteral("Volutra"), text);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    const WrappedText& view = box.view();
    QVERIFY(box.text() == text);
    QVERIFY(view.lines().join(QString()) == view.shown());
    if (!excerpt) {
        QVERIFY(view.shown() == text);
    } else {
        const QString gap = QStringLiteral("\n[… %1 characters left out here; Ctrl+C copies the whole message …]\n")
                                .arg(leftOut);
        QVERIFY(view.shown() == text.first(WrappedText::kShownEnd) + gap + text.last(WrappedText::kShownEnd));
    }
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text() == text);
}

QTEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
