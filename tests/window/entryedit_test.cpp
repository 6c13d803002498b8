// The window's entries with texts past the length QLineEdit shows itself:
// they lay out only an excerpt, keep no per-character undo record of a
// large edit, and draw, move, select, copy and hit-test as QLineEdit does
// on a short text that begins (or ends) the same way. Runs on the offscreen
// platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <memory>

#include "entryaccessible.h"
#include "entryedit.h"

namespace {

// Past the length QLineEdit shows itself, and a large edit.
const QString kTail(EntryEdit::kLongText + 1, u'7');

// What both entries start with: words, blanks, punctuation, a combining
// mark and a character beyond the BMP.
const QString kHead = QStringLiteral("ab cd  ef,gh e\u0301x \U0001F300y 12");

struct Pair {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    EntryEdit* entry = new EntryEdit(QString(), window.get());
    QLineEdit* plain = new QLineEdit(window.get());
};

// An entry and a plain QLineEdit side by side, of the window's entries'
// size, holding `longText` and `shortText`.
std::unique_ptr<Pair> pairOf(const QString& longText, const QString& shortText)
{
    auto pair = std::make_unique<Pair>();
    pair->entry->setGeometry(0, 0, 121, 20);
    pair->plain->setGeometry(0, 30, 121, 20);
    pair->plain->setMaxLength(std::numeric_limits<int>::max());
    pair->entry->setText(longText);
    pair->plain->setText(shortText);
    pair->window->resize(140, 60);
    pair->window->show();
    return pair;
}

QImage pixels(QWidget* widget)
{
    return widget->grab().toImage();
}

}  // namespace

class EntryEditTest : public QObject {
    Q_OBJECT

private slots:
    void longTextIsLaidOutOnlyInPart_data();
    void longTextIsLaidOutOnlyInPart();
    void largeEditsKeepNoRecordPerCharacter_data();
    void largeEditsKeepNoRecordPerCharacter();
    void longTextLooksAsItsShownPart_data();
    void longTextLooksAsItsShownPart();
    void keysMoveAndEditAsOnAShortText_data();
    void keysMoveAndEditAsOnAShortText();
    void clickPlacesTheCursorAsOnAShortText();
    void copyAndCutTakeTheWholeSelection();
    void shortenedTextIsQLineEditsAgain();
    void undoNeverClearsALongText();
    void deletingAtTheEndsChangesNothing();
    void longTextReadsAsAnEditableText();
};

// However the text comes and wherever the cursor goes, QLineEdit lays out
// none of a long text, and the entry no more than its excerpt.
void EntryEditTest::longTextIsLaidOutOnlyInPart_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("just past the limit") << EntryEdit::kLongText + 1;
    QTest::newRow("eight times the limit") << 8 * EntryEdit::kLongText;
}

void EntryEditTest::longTextIsLaidOutOnlyInPart()
{
    QFETCH(qsizetype, length);
    const auto pair = pairOf(QString(), QString());
    EntryEdit* entry = pair->entry;
    entry->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(pair->window.get()));

    QGuiApplication::clipboard()->setText(QString(length, u'7'));
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry->text().size(), length);
    QVERIFY(entry->isLong());
    const auto check = [&](const char* after) {
        entry->repaint();
        QVERIFY2(entry->displayText().isEmpty(), after);
        QVERIFY2(entry->laidOut() > 0 && entry->laidOut() <= EntryEdit::kExcerpt, after);
    };
    check("the paste");
    QTest::keyClick(entry, Qt::Key_Home);
    check("Home");
    QTest::keyClick(entry, Qt::Key_Right, Qt::ControlModifier);
    check("Ctrl+Right across one long word");
    QCOMPARE(entry->cursorPosition(), EntryEdit::kExcerpt);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(60, 10));
    check("a click");
    QTest::keyClick(entry, Qt::Key_A);
    check("typing");
    QCOMPARE(entry->text().size(), length + 1);
}

// A paste, a drop or a removal of more than the limit is made as one new
// text: QLineEdit's undo history would keep a record for each character.
void EntryEditTest::largeEditsKeepNoRecordPerCharacter_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("after");

    QTest::newRow("paste into a short text") << "12" << "paste" << "1" + kTail + "2";
    QTest::newRow("delete a long selection") << "1" + kTail + "2" << "delete" << "12";
    QTest::newRow("type over a long selection") << "1" + kTail + "2" << "type" << "1x2";
    QTest::newRow("cut a long selection") << "1" + kTail + "2" << "cut" << "12";
    QTest::newRow("delete to the end of the line") << "1" + kTail + "2" << "to the end" << "1";
}

void EntryEditTest::largeEditsKeepNoRecordPerCharacter()
{
    QFETCH(QString, start);
    QFETCH(QString, edit);
    QFETCH(QString, after);

    const auto pair = pairOf(start, QString());
    EntryEdit* entry = pair->entry;
    entry->setFocus();
    entry->setSelection(1, int(start.size() - 2));  // all but the ends
    if (edit == "paste") {
        entry->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(kTail);
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    } else if (edit == "delete") {
        QTest::keyClick(entry, Qt::Key_Delete);
    } else if (edit == "type") {
        QTest::keyClick(entry, Qt::Key_X);
    } else if (edit == "to the end") {
        if (QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty())
            QSKIP("this platform binds no key to deleting to the end of the line (X11's is Ctrl+K)");
        entry->setCursorPosition(1);
        QTest::keySequence(entry, QKeySequence(QKeySequence::DeleteEndOfLine));
    } else {
        QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text() == kTail);
    }
    QVERIFY(entry->text() == after);
    QVERIFY(!entry->isUndoAvailable());
    QCOMPARE(entry->isLong(), after.size() > EntryEdit::kLongText);
}

// Where a long text shows its start (or its end), the entry looks as a
// QLineEdit holding as much of it as fits: frame, text, selection, cursor.
void EntryEditTest::longTextLooksAsItsShownPart_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<int>("selected");  // units selected from the cursor on

    QTest::newRow("unfocused, the start") << false << false << 0;
    QTest::newRow("focused, the cursor at the start") << true << false << 0;
    QTest::newRow("focused, a selection") << true << false << 5;
    QTest::newRow("focused, the cursor at the end") << true << true << 0;
}

void EntryEditTest::longTextLooksAsItsShownPart()
{
    QFETCH(bool, focused);
    QFETCH(bool, atEnd);
    QFETCH(int, selected);

    // Advances are multiples of 1/64 pixel: a short tail as long as kTail
    // modulo 64 puts the end at the same fraction of a pixel.
    const QString shortTail(64 + kTail.size() % 64, u'7');
    const auto pair = atEnd ? pairOf(kTail + kHead, shortTail + kHead) : pairOf(kHead + kTail, kHead + shortTail);
    QVERIFY(QTest::qWaitForWindowActive(pair->window.get()));
    QImage images[2];
    int k = 0;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(pair->entry), pair->plain}) {
        edit->setFocus();
        edit->setCursorPosition(atEnd ? int(edit->text().size()) : 0);
        if (selected)
            edit->setSelection(0, selected);
        if (!focused)
            edit->clearFocus();
        QCOMPARE(edit->hasFocus(), focused);
        images[k++] = pixels(edit);
    }
    QCOMPARE(images[0], images[1]);
}

// Each row: where the cursor starts in kHead, the keys, then the cursor,
// the selection and the text's start, compared with a QLineEdit holding
// kHead and a short tail.
void EntryEditTest::keysMoveAndEditAsOnAShortText_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QList<QKeyCombination>>("keys");

    const auto keys = [](std::initializer_list<QKeyCombination> list) { return QList<QKeyCombination>(list); };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const QKeyCombination right(Qt::Key_Right), left(Qt::Key_Left);
    const QKeyCombination wordRight(ctrl, Qt::Key_Right), wordLeft(ctrl, Qt::Key_Left);
    const QKeyCombination selectRight(shift, Qt::Key_Right), selectLeft(shift, Qt::Key_Left);
    const QKeyCombination selectWordRight(ctrl | shift, Qt::Key_Right);
    const QKeyCombination selectWordLeft(ctrl | shift, Qt::Key_Left);

    QTest::newRow("Right over letters, the combining mark, the emoji")
        << 10 << keys({right, right, right, right, right, right});
    QTest::newRow("Left back over them") << 19 << keys({left, left, left, left, left, left});
    QTest::newRow("Ctrl+Right word by word") << 0 << keys({wordRight, wordRight, wordRight, wordRight, wordRight});
    QTest::newRow("Ctrl+Left word by word") << 22 << keys({wordLeft, wordLeft, wordLeft, wordLeft, wordLeft});
    QTest::newRow("Ctrl+Left from inside a word") << 4 << keys({wordLeft});
    QTest::newRow("Shift+Right, then Right ends the selection")
        << 1 << keys({selectRight, selectRight, selectRight, right});
    QTest::newRow("Shift+Left, then Left ends the selection") << 9 << keys({selectLeft, selectLeft, left});
    QTest::newRow("Shift+Ctrl+Right and back") << 0 << keys({selectWordRight, selectWordRight, selectLeft});
    QTest::newRow("Shift+Ctrl+Left across the emoji") << 19 << keys({selectWordLeft, selectWordLeft});
    QTest::newRow("Delete over the combining mark") << 13 << keys({QKeyCombination(Qt::Key_Delete)});
    QTest::newRow("Delete over the emoji") << 17 << keys({QKeyCombination(Qt::Key_Delete)});
    QTest::newRow("Ctrl+Delete a word") << 3 << keys({QKeyCombination(ctrl, Qt::Key_Delete)});
    QTest::newRow("Ctrl+Backspace a word") << 5 << keys({QKeyCombination(ctrl, Qt::Key_Backspace)});
    QTest::newRow("Backspace over the emoji") << 19 << keys({QKeyCombination(Qt::Key_Backspace)});
    QTest::newRow("Delete a selection") << 2 << keys({selectRight, selectRight, QKeyCombination(Qt::Key_Delete)});
    QTest::newRow("typing over a selection") << 7 << keys({selectWordRight, QKeyCombination(Qt::Key_Q)});
}

void EntryEditTest::keysMoveAndEditAsOnAShortText()
{
    QFETCH(int, cursor);
    QFETCH(QList<QKeyCombination>, keys);

    const QString shortTail(40, u'7');
    const auto pair = pairOf(kHead + kTail, kHead + shortTail);
    QVERIFY(QTest::qWaitForWindowActive(pair->window.get()));
    QVERIFY(pair->entry->isLong());
    // Each as it stands with the focus: QLineEdit drops the selection when
    // the focus leaves.
    struct After {
        int cursor, selectionStart;
        QString selected, head;
    } after[2];
    int k = 0;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(pair->entry), pair->plain}) {
        edit->setFocus();
        edit->setCursorPosition(cursor);
        for (const QKeyCombination key : keys)
            QTest::keyClick(edit, key.key(), key.keyboardModifiers());
        const qsizetype tail = edit == pair->entry ? kTail.size() : shortTail.size();
        after[k++] = {edit->cursorPosition(), edit->selectionStart(), edit->selectedText(), edit->text().chopped(tail)};
    }
    QCOMPARE(after[0].cursor, after[1].cursor);
    QCOMPARE(after[0].selectionStart, after[1].selectionStart);
    QCOMPARE(after[0].selected, after[1].selected);
    QCOMPARE(after[0].head, after[1].head);
}

void EntryEditTest::clickPlacesTheCursorAsOnAShortText()
{
    const auto pair = pairOf(kHead + kTail, kHead + QString(40, u'7'));
    QVERIFY(QTest::qWaitForWindowActive(pair->window.get()));
    for (int x = 0; x < pair->entry->width(); x += 3) {
        for (QLineEdit* edit : {static_cast<QLineEdit*>(pair->entry), pair->plain}) {
            edit->setCursorPosition(0);
            edit->repaint();  // both show the start
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, 10));
        }
        QVERIFY2(pair->entry->cursorPosition() == pair->plain->cursorPosition(),
                 qPrintable(QStringLiteral("a click at x = %1: %2, not %3")
                                .arg(x).arg(pair->entry->cursorPosition()).arg(pair->plain->cursorPosition())));
    }
}

// Copy and Cut, by key and from the context menu's actions, give the whole
// selection, which QLineEdit would not copy from a text it does not show.
void EntryEditTest::copyAndCutTakeTheWholeSelection()
{
    const QString text = kHead + kTail;
    const auto pair = pairOf(text, QString());
    EntryEdit* entry = pair->entry;
    entry->setFocus();
    entry->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(entry, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text() == text);

    entry->setSelection(1, int(text.size() - 1));
    QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text() == text.sliced(1));
    QCOMPARE(entry->text(), text.first(1));
}

// Cut back to the limit, the entry is QLineEdit as it is: it shows and
// lays out its text itself.
void EntryEditTest::shortenedTextIsQLineEditsAgain()
{
    const auto pair = pairOf(kHead + kTail, QString());
    EntryEdit* entry = pair->entry;
    entry->setFocus();
    QVERIFY(entry->isLong());
    entry->setSelection(int(kHead.size()), int(kHead.size()) + 1);
    QTest::keyClick(entry, Qt::Key_Delete);
    QVERIFY(!entry->isLong());
    QCOMPARE(entry->echoMode(), QLineEdit::Normal);
    QVERIFY(entry->displayText() == entry->text());
    QVERIFY(!(entry->inputMethodHints() & Qt::ImhHiddenText));
}

// QLineEdit's undo clears a text it does not show: a long entry keeps its
// text through Ctrl+Z, Ctrl+Shift+Z and the context menu's Undo, which it
// shows disabled. Short again, it undoes as ever.
void EntryEditTest::undoNeverClearsALongText()
{
    const QString text = kHead + kTail;
    const auto pair = pairOf(text, QString());
    EntryEdit* entry = pair->entry;
    entry->setFocus();
    entry->setCursorPosition(3);
    QTest::keyClick(entry, Qt::Key_Q);
    const QString typed = entry->text();
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(entry->text() == typed);

    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), entry->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(entry, &event);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(shown);
    for (QAction* action : shown->actions())
        if (action->text().startsWith(QLineEdit::tr("&Undo")))
            QVERIFY(!action->isEnabled());
    shown->close();

    entry->setText(QStringLiteral("12"));
    QTest::keyClick(entry, Qt::Key_End);
    QTest::keyClick(entry, Qt::Key_3);
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry->text(), QStringLiteral("12"));
}

// Delete and Ctrl+Delete at the end, Backspace and Ctrl+Backspace at the
// start, with nothing selected, delete nothing.
void EntryEditTest::deletingAtTheEndsChangesNothing()
{
    const QString text = kHead + kTail;
    const auto pair = pairOf(text, QString());
    EntryEdit* entry = pair->entry;
    entry->setFocus();
    entry->setCursorPosition(int(text.size()));
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClick(entry, Qt::Key_Delete, Qt::ControlModifier);
    entry->setCursorPosition(0);
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClick(entry, Qt::Key_Backspace, Qt::ControlModifier);
    QVERIFY(entry->text() == text);
}

// Assistive tools read a long entry as a short one: an editable text (not
// the password field QLineEdit's own interface would make of it), named by
// its label, with its whole text, and words found around an offset as Qt
// finds them; a line reads as the kExcerpt units either side.
void EntryEditTest::longTextReadsAsAnEditableText()
{
    const auto pair = pairOf(kHead + kTail, kHead + QString(40, u'7'));
    auto* label = new QLabel(QStringLiteral("dot size"), pair->window.get());
    label->setBuddy(pair->entry);
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(pair->entry);
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(pair->plain);
    QVERIFY(dynamic_cast<EntryAccessible*>(entry));
    QCOMPARE(entry->role(), QAccessible::EditableText);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("dot size"));
    QVERIFY(!entry->state().passwordEdit);
    QVERIFY(entry->state().editable);
    QVERIFY(entry->text(QAccessible::Value) == pair->entry->text());

    QAccessibleTextInterface* text = entry->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(pair->entry->text().size()));
    for (int offset = 0; offset < kHead.size() - 2; ++offset) {  // up to the word that runs on
        int start = 0, end = 0, plainStart = 0, plainEnd = 0;
        const QString word = text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
        const QString plainWord =
            plain->textInterface()->textAtOffset(offset, QAccessible::WordBoundary, &plainStart, &plainEnd);
        QCOMPARE(word, plainWord);
        QCOMPARE(start, plainStart);
        QCOMPARE(end, plainEnd);
    }
    int start = 0, end = 0;
    const QString line = text->textAtOffset(int(kHead.size()) + 5000, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(line.size(), 2 * EntryEdit::kExcerpt);
    QCOMPARE(start, int(kHead.size()) + 5000 - EntryEdit::kExcerpt);

    // Short again, it is Qt's own line edit to the tools.
    pair->entry->setText(kHead);
    QCOMPARE(QAccessible::queryAccessibleInterface(pair->entry)->text(QAccessible::Value), kHead);
    QVERIFY(!dynamic_cast<EntryAccessible*>(QAccessible::queryAccessibleInterface(pair->entry)));
}

QTEST_MAIN(EntryEditTest)
#include "entryedit_test.moc"
