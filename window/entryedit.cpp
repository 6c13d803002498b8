/*
 * A QLineEdit that keeps working on a text of any length. The EntryLength validator reports the
 * size of each new text to fitLength. Past kLongText units, fitLength turns QLineEdit's echo off,
 * and from then on the entry draws, hit-tests, scrolls and moves its cursor by itself. It does so
 * over an excerpt of at most kExcerpt units starting at first_, so these steps never lay out the
 * whole text. Edits that remove and insert more than kLongText units between them go through
 * replacedLarge, which builds the new text once and sets it. While the entry is long, the keys
 * that QLineEdit would work on its laid-out text, the mouse, drops, the context menu, input method
 * queries and the cursor's blinking are handled here; a short entry leaves them to QLineEdit.
 */
#include "entryedit.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "entryaccessible.h"

// Told of every new text before QLineEdit lays it out: QLineEdit validates
// a changed text (set, typed, pasted, dropped, undone) before it updates
// what it shows.
class EntryLength : public QValidator {
public:
    // Parented to the entry, so it is deleted with it.
    explicit EntryLength(EntryEdit* entry) : QValidator(entry), entry_(entry) {}

    // Never rejects or changes input. Its one effect is to switch the entry to or from long before
    // QLineEdit lays the new text out, so a long text is never laid out whole.
    State validate(QString& input, int& /*pos*/) const override
    {
        entry_->fitLength(input.size());
        return Acceptable;
    }

private:
    EntryEdit* entry_;
};

namespace {

// QLineEdit's room between the contents rectangle and the text.
constexpr int kHorizontalMargin = 2;

// What QLineEdit draws for a character: control characters but tab, and
// the line and paragraph separators, as blanks.
QChar shownAs(QChar c)
{
    // Only the shown copy is blanked; the text the entry holds keeps these characters.
    if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return u' ';
    return c;
}

// The units of `text` from `from` to `to`, stepped back or on so as not to
// split a surrogate pair.
std::pair<qsizetype, qsizetype> whole(const QString& text, qsizetype from, qsizetype to)
{
    // True when i falls between the two halves of a pair: for "a" followed by a pair at 1 and 2,
    // whole(text, 2, 2) gives (1, 3).
    const auto inPair = [&](qsizetype i) {
        return i > 0 && i < text.size() && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
    };
    if (inPair(from))
        --from;
    if (inPair(to))
        ++to;
    return {from, to};
}

// How QLineEdit moves by words: a word is a run of characters that are
// neither blanks nor ASCII punctuation (but '_'); a run of that
// punctuation counts as a word too. Ctrl+Right goes past the word at the
// cursor and the blanks after it, Ctrl+Left back over blanks and then the
// word before.
enum class WordClass { Blank, Separator, Letter };

WordClass wordClass(QChar c)
{
    // Whitespace of any script is Blank, and every non-ASCII character that is not a space is
    // Letter. So "foo_bar" is one word, while "a,b" is three runs.
    if (c.isSpace())
        return WordClass::Blank;
    const char16_t u = c.unicode();
    const bool separator = u < 0x80 && u != u'_' && ((u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@')
                                                      || (u >= u'[' && u <= u'`') || (u >= u'{' && u <= u'~'));
    return separator ? WordClass::Separator : WordClass::Letter;
}

// From `from` over the run of one class forward (or back), no further than
// `limit`.
qsizetype skipClass(const QString& text, qsizetype from, qsizetype limit, bool forward, WordClass kind)
{
    // Stops at limit even inside a run, which keeps word moves within an excerpt.
    if (forward) {
        while (from < limit && wordClass(text[from]) == kind)
            ++from;
    } else {
        while (from > limit && wordClass(text[from - 1]) == kind)
            --from;
    }
    return from;
}

// The next word position, within kExcerpt units.
qsizetype wordStep(const QString& text, qsizetype from, bool forward)
{
    // Forward, the step goes past the run under the cursor unless it is blank, then past the
    // blanks. In "ab  cd" from 0 it skips "ab" to 2 and the blanks to 4. A run longer than
    // kExcerpt ends the step at the limit.
    if (forward) {
        const qsizetype limit = whole(text, from, std::min(text.size(), from + EntryEdit::kExcerpt)).second;
        if (from < limit && wordClass(text[from]) != WordClass::Blank)
            from = skipClass(text, from, limit, true, wordClass(text[from]));
        // With 0 as the other end, whole only steps the position back off the second half of a
        // pair.
        return whole(text, skipClass(text, from, limit, true, WordClass::Blank), 0).first;
    }
    // Backward, the step goes over blanks and then over the run before them: from 4 in "ab  cd"
    // that is 2 and then 0, and from 6 it is 4.
    const qsizetype limit = whole(text, std::max<qsizetype>(0, from - EntryEdit::kExcerpt), from).first;
    from = skipClass(text, from, limit, false, WordClass::Blank);
    if (from > limit)
        from = skipClass(text, from, limit, false, wordClass(text[from - 1]));
    return whole(text, from, 0).first;
}

// The grapheme boundary next to `from`, forward or back, looked for within
// kExcerpt units.
qsizetype nextGrapheme(const QString& text, qsizetype from, bool forward)
{
    // The finder sees only the excerpt, whose ends are kept off the middle of a pair. If it finds
    // no boundary it returns -1, and the excerpt's far end is taken instead.
    const auto [start, end] = forward ? whole(text, from, std::min(text.size(), from + EntryEdit::kExcerpt))
                                      : whole(text, std::max<qsizetype>(0, from - EntryEdit::kExcerpt), from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, end - start);
    finder.setPosition(from - start);
    const qsizetype p = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return p < 0 ? (forward ? end : start) : start + p;
}

}  // namespace

// The length limit and the validator are set before setText, so a long initial text is neither cut
// nor laid out whole.
EntryEdit::EntryEdit(const QString& text, QWidget* parent) : QLineEdit(parent)
{
    // The entries take text of any length; QLineEdit would cut it at 32767
    // characters.
    setMaxLength(std::numeric_limits<int>::max());
    EntryAccessible::install();
    setValidator(new EntryLength(this));
    setText(text);
    // While the entry is long, each cursor, selection or text change repaints its own drawing and
    // restarts the blink, so the cursor shows solidly right after a move.
    const auto repaintIfLong = [this] {
        if (long_) {
            restartBlink();
            update();
        }
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, repaintIfLong);
    connect(this, &QLineEdit::selectionChanged, this, repaintIfLong);
    connect(this, &QLineEdit::textChanged, this, repaintIfLong);
}

void EntryEdit::fitLength(qsizetype length)
{
    // Long means more than kLongText units; a call that keeps the current state does nothing.
    const bool wanted = length > kLongText;
    if (wanted == long_)
        return;
    // The hints are saved only on entering long, so both directions restore the hints the entry
    // had while short.
    if (!long_)
        hints_ = inputMethodHints();
    // NoEcho would also mark the text hidden to input methods and
    // assistive tools: it is not.
    const bool inputMethod = testAttribute(Qt::WA_InputMethodEnabled);
    long_ = wanted;
    setEchoMode(long_ ? NoEcho : Normal);
    setInputMethodHints(hints_);
    setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
    // The excerpt's start, its pixel scroll and its laid-out length belonged to the old text, so
    // layOutExcerpt starts over from the text's beginning.
    first_ = 0;
    hscroll_ = 0;
    laidOut_ = 0;
    // Assistive tools get the interface of the new state when they next ask.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(this)));
    // Only a long entry runs its own blink timer.
    if (!long_ && blinkTimer_) {
        killTimer(blinkTimer_);
        blinkTimer_ = 0;
    }
    update();
}

QRect EntryEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The style's contents rectangle less the entry's text margins.
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

QRect EntryEdit::lineRect() const
{
    const QRect area = textArea();
    const int height = fontMetrics().height();
    // A line one font-height tall, kHorizontalMargin in from each side and centred. In an area 24
    // pixels high with a font 17 high, it starts (24 - 17 + 1) / 2 = 4 pixels down.
    return {area.x() + kHorizontalMargin, area.y() + (area.height() - height + 1) / 2,
            area.width() - 2 * kHorizontalMargin, height};
}

// Scrolls as QLineEdit does: the view moves only to bring the cursor in,
// to the left edge or to one pixel inside the right edge, and the end of
// the text stays at the right edge once it has come into view there. The
// view starts hscroll_ pixels into the character at first_.
void EntryEdit::layOutExcerpt(QTextLayout& layout, int width) const
{
    const QString text = QLineEdit::text();
    const qsizetype size = text.size();
    const qsizetype cursor = cursorPosition();
    const auto excerptEnd = [&](qsizetype from) { return whole(text, from, std::min(size, from + kExcerpt)).second; };
    const auto excerptStart = [&](qsizetype to) { return whole(text, std::max<qsizetype>(0, to - kExcerpt), to).first; };
    // Lays out [from, to) as one unwrapped line of blanked characters, with trailing blanks
    // counted in its width, and records its length in laidOut_. Each call replaces whatever layout
    // held before.
    const auto layOut = [&](qsizetype from, qsizetype to) {
        QString shown = text.sliced(from, to - from);
        for (QChar& c : shown)
            c = shownAs(c);
        layout.clearLayout();
        layout.setFont(font());
        layout.setText(shown);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        laidOut_ = shown.size();
        return layout.lineAt(0);
    };
    // The view to start `left` pixels into the text laid out from `from`;
    // the excerpt starts far enough before it to draw what a character
    // before the view shows in the margin.
    const int before = kHorizontalMargin + fontMetrics().maxWidth();
    const auto startAt = [&](qsizetype from, qreal left) {
        const QTextLine line = layOut(from, excerptEnd(from));
        // first_ becomes the character under left - before, and hscroll_ takes what is left over.
        // With left 500, before 20 and that character at x 478, hscroll_ is 22, so the text before
        // the view falls in the margin.
        const int at = left <= before ? 0 : line.xToCursor(left - before, QTextLine::CursorOnCharacter);
        first_ = from + at;
        hscroll_ = std::max<qreal>(0, left - line.cursorToX(at));
    };

    // The cursor `offset` pixels into the view.
    const auto cursorAt = [&](int offset) {
        // Measures the cursor's x over the kExcerpt units before it, and starts the view offset
        // pixels to the left of that.
        const qsizetype from = excerptStart(cursor);
        startAt(from, qRound(layOut(from, cursor).cursorToX(int(cursor - from))) - offset);
    };

    first_ = std::min(first_, size);
    // A cursor before the excerpt, or beyond it, jumps the view: to the left edge when it went
    // back, and to one pixel inside the right edge when it went on.
    if (cursor < first_ || cursor - first_ > kExcerpt) {
        cursorAt(cursor < first_ ? 0 : width - 1);
        // startAt left its own measuring layout in layout, but callers need the one that starts at
        // first_.
        layOut(first_, excerptEnd(first_));
        return;
    }
    QTextLine line = layOut(first_, excerptEnd(first_));
    const int cix = qRound(line.cursorToX(int(cursor - first_)) - hscroll_);
    // The excerpt reaches the text's end only when first_ plus its length equals the size.
    const bool reachesEnd = first_ + laidOut_ == size;
    if (cix >= width) {
        cursorAt(width - 1);
    } else if (cix < 0) {
        cursorAt(0);
    } else if (reachesEnd && (first_ > 0 || hscroll_ > 0)
               && qRound(line.naturalTextWidth()) + 1 - hscroll_ < width) {
        const qsizetype from = excerptStart(size);
        startAt(from, std::max(0, qRound(layOut(from, size).naturalTextWidth()) + 1 - width + 1));
    } else {
        // Nothing moved, and layout already holds the line that starts at first_.
        return;
    }
    layOut(first_, excerptEnd(first_));
}

void EntryEdit::paintEvent(QPaintEvent* event)
{
    if (!long_) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // The clip cuts any character that reaches past the text area.
    painter.setClipRect(textArea());

    const QRect line = lineRect();
    QTextLayout layout;
    layOutExcerpt(layout, line.width());
    const QFontMetrics metrics = fontMetrics();
    // The origin is shifted left by hscroll_ and up by the amount the laid-out line's ascent
    // exceeds the font's. This keeps the baseline at the font's own, whatever fonts the excerpt
    // falls back to.
    const QPointF topLeft =
        QPointF(line.topLeft()) - QPointF(hscroll_, qRound(layout.lineAt(0).ascent()) - metrics.ascent());

    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype end = selectionEnd();
        // The selection is cut to the excerpt and made relative to it. Selecting 10 to 50 with
        // first_ at 30 and a 100-unit excerpt highlights 0 to 20; a selection wholly outside the
        // excerpt draws nothing.
        const qsizetype from = std::max<qsizetype>(selectionStart(), first_) - first_;
        const qsizetype to = std::min<qsizetype>(end, first_ + layout.text().size()) - first_;
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = int(from);
            range.length = int(to - from);
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    layout.draw(&painter, topLeft, selections);
    // The cursor is drawn only while the entry has focus, is in the shown half of a blink, and is
    // editable.
    if (hasFocus() && cursorShown_ && !isReadOnly())
        layout.drawCursor(&painter, topLeft, int(cursorPosition() - first_),
                          style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

qsizetype EntryEdit::positionAt(QPoint point) const
{
    const QRect line = lineRect();
    QTextLayout layout;
    layOutExcerpt(layout, line.width());
    // The point's x, less the line's left and plus the scroll, is an x in the excerpt's line; the
    // offset found there is shifted by first_ into the entry's offsets.
    return first_ + layout.lineAt(0).xToCursor(point.x() - line.x() + hscroll_);
}

QRect EntryEdit::characterRect(qsizetype position) const
{
    if (!long_)
        return {};
    const QRect line = lineRect();
    QTextLayout layout;
    layOutExcerpt(layout, line.width());
    // Null for a short entry and for a position outside the laid-out excerpt; the excerpt's end
    // itself is allowed.
    if (position < first_ || position > first_ + layout.text().size())
        return {};
    const QTextLine laidOut = layout.lineAt(0);
    const int at = int(position - first_);
    const qreal x = laidOut.cursorToX(at) - hscroll_;
    // The rect is as wide as the step to the next cursor position, or 1 pixel at the excerpt's
    // end.
    const qreal next = at < layout.text().size() ? laidOut.cursorToX(layout.nextCursorPosition(at)) - hscroll_ : x + 1;
    return QRect(line.x() + qRound(x), line.y(), std::max(1, qRound(next - x)), line.height());
}

void EntryEdit::replaceSelection(const QString& text)
{
    // A large edit rebuilds the text; a small one goes to QLineEdit's insert, which replaces any
    // selection.
    if (!replacedLarge(text))
        insert(text);
}

qsizetype EntryEdit::nextCharacter(qsizetype from) const
{
    return nextGrapheme(QLineEdit::text(), from, true);
}

qsizetype EntryEdit::previousCharacter(qsizetype from) const
{
    return nextGrapheme(QLineEdit::text(), from, false);
}

qsizetype EntryEdit::nextWord(qsizetype from) const
{
    return wordStep(QLineEdit::text(), from, true);
}

qsizetype EntryEdit::previousWord(qsizetype from) const
{
    return wordStep(QLineEdit::text(), from, false);
}

qsizetype EntryEdit::anchor() const
{
    if (!hasSelectedText())
        return cursorPosition();
    // The end of the selection away from the cursor, or the cursor itself when nothing is
    // selected.
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void EntryEdit::moveCursorTo(qsizetype position, bool select)
{
    if (select) {
        const qsizetype from = anchor();
        // A negative length selects backwards from the anchor, which leaves the cursor at
        // position.
        setSelection(int(from), int(position - from));
    } else {
        deselect();
        setCursorPosition(int(position));
    }
}

// The keys whose work QLineEdit does on the text it lays out, which is
// none when long.
bool EntryEdit::handleLongKey(QKeyEvent* event)
{
    const qsizetype cursor = cursorPosition();
    if (event->matches(QKeySequence::MoveToNextChar))
        moveCursorTo(nextCharacter(cursor), false);
    else if (event->matches(QKeySequence::MoveToPreviousChar))
        moveCursorTo(previousCharacter(cursor), false);
    else if (event->matches(QKeySequence::SelectNextChar))
        moveCursorTo(nextCharacter(cursor), true);
    else if (event->matches(QKeySequence::SelectPreviousChar))
        moveCursorTo(previousCharacter(cursor), true);
    else if (event->matches(QKeySequence::MoveToNextWord))
        moveCursorTo(nextWord(cursor), false);
    else if (event->matches(QKeySequence::MoveToPreviousWord))
        moveCursorTo(previousWord(cursor), false);
    else if (event->matches(QKeySequence::SelectNextWord))
        moveCursorTo(nextWord(cursor), true);
    else if (event->matches(QKeySequence::SelectPreviousWord))
        moveCursorTo(previousWord(cursor), true);
    else if (event->matches(QKeySequence::Copy))
        copyWhole(QClipboard::Clipboard);
    else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        ;  // QLineEdit would clear a text it does not show

    else if (isReadOnly())
        return false;
    else if (event->matches(QKeySequence::Cut)) {
        // Moves and Copy above also work in a read-only entry, which hands the editing keys back
        // to QLineEdit. Cut copies the whole selection first.
        copyWhole(QClipboard::Clipboard);
        del();
    } else if (event->matches(QKeySequence::Delete)) {
        if (!hasSelectedText())
            setSelection(int(cursor), int(nextCharacter(cursor) - cursor));
        del();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (!hasSelectedText())
            setSelection(int(cursor), int(nextWord(cursor) - cursor));
        del();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (!hasSelectedText())
            setSelection(int(cursor), int(previousWord(cursor) - cursor));
        del();
    } else {
        return false;
    }
    return true;
}

bool EntryEdit::replacedLarge(const QString& inserted)
{
    const qsizetype from = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype to = hasSelectedText() ? selectionEnd() : cursorPosition();
    // An edit that removes and inserts kLongText units or fewer between them is left to the
    // caller, as is any edit of a read-only entry.
    if (isReadOnly() || inserted.size() + (to - from) <= kLongText)
        return false;
    const QString text = QLineEdit::text();
    QString edited;
    // The new text is built once at its final size and set in one step, which also runs the
    // validator and so fitLength.
    edited.reserve(text.size() - (to - from) + inserted.size());
    edited.append(QStringView(text).first(from)).append(inserted).append(QStringView(text).sliced(to));
    setText(edited);
    // The cursor goes after what was inserted; with nothing inserted, it goes to where the removed
    // text began.
    setCursorPosition(int(from + inserted.size()));
    return true;
}

// The keys that edit, where the edit is large.
bool EntryEdit::handleLargeEditKey(QKeyEvent* event)
{
    // Each branch returns true only when it made the edit itself, so a small edit still reaches
    // QLineEdit.
    if (event->matches(QKeySequence::Paste))
        return replacedLarge(QGuiApplication::clipboard()->text());
    // To an end of the line, as QLineEdit deletes it: selected, copied, gone.
    const qsizetype cursor = cursorPosition();
    const qsizetype size = QLineEdit::text().size();
    const auto lineDeleted = [&](qsizetype from, qsizetype to) {
        // Deleted here only when more than kLongText units go, and never from a read-only entry.
        if (to - from <= kLongText || isReadOnly())
            return false;
        setSelection(int(from), int(to - from));
        copyWhole(QClipboard::Clipboard);
        return replacedLarge({});
    };
    if (event->matches(QKeySequence::DeleteEndOfLine))
        return lineDeleted(cursor, size);
    if (event->matches(QKeySequence::DeleteCompleteLine))
        return lineDeleted(0, size);
    // The remaining keys act on the selection, so they matter here only when it is large.
    if (selectionLength() <= kLongText)
        return false;
    if (event->matches(QKeySequence::Cut)) {
        copyWhole(QClipboard::Clipboard);
        return replacedLarge({});
    }
    const bool erases = event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace
                        || event->matches(QKeySequence::DeleteEndOfWord)
                        || event->matches(QKeySequence::DeleteStartOfWord);
    // Typing means printable text without Ctrl, Alt or Meta. With kLongText + 1 units selected,
    // typing x removes them and inserts x in one rebuilt text.
    const bool types = !event->text().isEmpty() && event->text().front().isPrint()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (erases)
        return replacedLarge({});
    if (types)
        return replacedLarge(event->text());
    return false;
}

void EntryEdit::keyPressEvent(QKeyEvent* event)
{
    // Large edits are tried first, whether the entry is long or not, then the long entry's own
    // keys; anything left goes to QLineEdit.
    if (handleLargeEditKey(event) || (long_ && handleLongKey(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryEdit::mousePressEvent(QMouseEvent* event)
{
    // When long, only left and middle presses are taken over. A middle press just moves the
    // cursor; any paste comes at release.
    if (!long_ || (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    const qsizetype position = positionAt(event->position().toPoint());
    const bool select = event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier);
    moveCursorTo(position, select);
    // A left press anchors a drag at the selection's other end, or at the cursor. The value -1
    // makes moves after a middle press select nothing.
    dragAnchor_ = event->button() == Qt::LeftButton ? anchor() : -1;
}

void EntryEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!long_) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && dragAnchor_ >= 0) {
        const qsizetype position = positionAt(event->position().toPoint());
        // Selects from the press anchor to the pointer, backwards when dragged to the left.
        setSelection(int(dragAnchor_), int(position - dragAnchor_));
    }
}

void EntryEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A middle release inside the entry pastes the selection clipboard where the platform has one.
    // Only a large paste is done here; anything else falls through.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && rect().contains(event->position().toPoint())
        && replacedLarge(clipboard->text(QClipboard::Selection)))
        return;
    if (!long_ || event->button() != Qt::LeftButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    dragAnchor_ = -1;
    // The finished selection goes whole onto the selection clipboard.
    if (hasSelectedText() && clipboard->supportsSelection())
        copyWhole(QClipboard::Selection);
}

void EntryEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!long_ || event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The run of one class at the click, as far as kExcerpt either way.
    const QString text = QLineEdit::text();
    const qsizetype position = positionAt(event->position().toPoint());
    // A click past the last character takes the one before it; an empty text selects nothing.
    const qsizetype at = position < text.size() ? position : std::max<qsizetype>(0, position - 1);
    if (at >= text.size())
        return;
    const WordClass kind = wordClass(text[at]);
    // From a click at 4 in "ab cd", the run of letters goes from 3 to 5, with each end kept off
    // the middle of a pair.
    const qsizetype start =
        whole(text, skipClass(text, at, std::max<qsizetype>(0, at - kExcerpt), false, kind), 0).first;
    const qsizetype end =
        whole(text, 0, skipClass(text, at, std::min(text.size(), at + kExcerpt), true, kind)).second;
    setSelection(int(start), int(end - start));
    // A drag after the double click extends from the run's start.
    dragAnchor_ = start;
}

void EntryEdit::dropEvent(QDropEvent* event)
{
    const QString dropped = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    // QLineEdit takes a small drop on a short entry, and any drop that is empty or lands on a
    // read-only entry.
    if ((!long_ && dropped.size() <= kLongText) || isReadOnly() || dropped.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    deselect();
    // The drop point becomes the cursor, found by the entry's own hit test when long and by
    // QLineEdit's when short.
    setCursorPosition(int(long_ ? positionAt(point) : cursorPositionAt(point)));
    if (!replacedLarge(dropped))
        insert(dropped);
    event->acceptProposedAction();
}

void EntryEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // The menu deletes itself once it is closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool largeSelection = selectionLength() > kLongText;
    const bool largePaste = QGuiApplication::clipboard()->text().size() > kLongText;
    // Cuts the action off from QLineEdit's handler and connects it to work instead.
    const auto reroute = [this](QAction* action, auto work) {
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, work);
    };
    for (QAction* action : menu->actions()) {
        // Actions are found by the start of QLineEdit's translated labels, so any text after a
        // label is allowed.
        const QString text = action->text();
        // QLineEdit copies nothing of a text it does not show.
        if (text.startsWith(QLineEdit::tr("&Copy")) && long_) {
            action->setEnabled(hasSelectedText());
            reroute(action, [this] { copyWhole(QClipboard::Clipboard); });
        } else if (text.startsWith(QLineEdit::tr("Cu&t")) && (long_ || largeSelection)) {
            action->setEnabled(hasSelectedText() && !isReadOnly());
            reroute(action, [this] {
                copyWhole(QClipboard::Clipboard);
                // A small selection is removed by QLineEdit's del.
                if (!replacedLarge({}))
                    del();
            });
        } else if ((text.startsWith(QLineEdit::tr("&Undo")) || text.startsWith(QLineEdit::tr("&Redo"))) && long_) {
            action->setEnabled(false);  // QLineEdit would clear a text it does not show
        } else if (text.startsWith(QLineEdit::tr("Delete")) && largeSelection) {
            reroute(action, [this] { replacedLarge({}); });
        } else if (text.startsWith(QLineEdit::tr("&Paste")) && largePaste) {
            reroute(action, [this] { replacedLarge(QGuiApplication::clipboard()->text()); });
        }
    }
    menu->popup(event->globalPos());
}

void EntryEdit::copyWhole(QClipboard::Mode mode) const
{
    // selectedText is the whole selection, however long; nothing is copied when nothing is
    // selected.
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), mode);
}

// Input methods read the text around the cursor at every move; when long
// they are given an excerpt of kExcerpt units around it.
QVariant EntryEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!long_)
        return QLineEdit::inputMethodQuery(query);
    const QString text = QLineEdit::text();
    const qsizetype cursor = cursorPosition();
    // The excerpt is kExcerpt / 2 units on each side of the cursor, cut at the text's ends and
    // kept off the middle of a pair.
    const auto [from, to] = whole(text, std::max<qsizetype>(0, cursor - kExcerpt / 2),
                                  std::min(text.size(), cursor + kExcerpt / 2));
    switch (query) {
    case Qt::ImCursorRectangle: {
        const QRect line = lineRect();
        QTextLayout layout;
        layOutExcerpt(layout, line.width());
        // The cursor's x in the entry, taken from the same layout that the paint uses.
        const int x = line.x() + qRound(layout.lineAt(0).cursorToX(int(cursor - first_)) - hscroll_);
        return QRect(x, line.y(), 1, line.height());
    }
    case Qt::ImSurroundingText:
        return text.sliced(from, to - from);
    case Qt::ImCursorPosition:
        // Positions are relative to the excerpt. The anchor is clamped into it, so a distant end
        // of the selection reads as the excerpt's edge.
        return int(cursor - from);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor(), from, to) - from);
    case Qt::ImTextBeforeCursor:
        return text.sliced(from, cursor - from);
    case Qt::ImTextAfterCursor:
        return text.sliced(cursor, to - cursor);
    case Qt::ImCurrentSelection:
        // At most kExcerpt units of the selection.
        return selectedText().left(kExcerpt);
    default:
        return QLineEdit::inputMethodQuery(query);
    }
}

void EntryEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Gaining focus starts the long entry's blink with the cursor shown.
    if (long_)
        restartBlink();
}

void EntryEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Losing focus stops the blink timer in either state.
    if (blinkTimer_) {
        killTimer(blinkTimer_);
        blinkTimer_ = 0;
    }
}

void EntryEdit::restartBlink()
{
    cursorShown_ = true;
    if (blinkTimer_)
        killTimer(blinkTimer_);
    blinkTimer_ = 0;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // With a flash time below 2 no timer runs and the cursor stays shown; with 1000, the cursor
    // toggles every 500 milliseconds.
    if (hasFocus() && flashTime >= 2)
        blinkTimer_ = startTimer(flashTime / 2);
}

void EntryEdit::timerEvent(QTimerEvent* event)
{
    // Other timers go to QLineEdit.
    if (event->timerId() != blinkTimer_ || blinkTimer_ == 0) {
        QLineEdit::timerEvent(event);
        return;
    }
    cursorShown_ = !cursorShown_;
    // A blink repaints only the text area.
    update(textArea());
}
