/*
 * Gives assistive tools an editable-text view of a long EntryEdit. The factory that install sets
 * up once hands out an EntryAccessible only for an entry whose isLong() is true, so a short entry
 * keeps Qt's own interface. Selection, cursor, character geometry and edits go straight to the
 * entry's QLineEdit and EntryEdit methods. Word, sentence and line lookups run Qt's default
 * finders, through inPiece, on a Piece: a slice of the text around the offset. The offsets those
 * finders report are then shifted back into the entry's.
 */
#include "entryaccessible.h"

#include <algorithm>

#include "entryedit.h"
#include "plain_text_access.h"

namespace {

// A piece of the entry's text, kExcerpt units either side of an offset, on
// which Qt's own word and line finding runs; its offsets are the piece's.
class Piece : public PlainTextAccess {
public:
    // Near the start of the text from_ is 0, and near the end the slice stops at the text's size,
    // so the piece is shorter than two excerpts there.
    Piece(const QString& text, int offset)
        : from_(std::max(0, offset - int(EntryEdit::kExcerpt))),
          text_(text.sliced(from_, std::min<qsizetype>(text.size(), offset + EntryEdit::kExcerpt) - from_))
    {
    }

    int from() const { return from_; }

    // Reports no formatting anywhere, with -1 for both ends.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        return {};
    }

private:
    // Returns only the slice, so the finders never see the text beyond it.
    const QString& plainText() const override { return text_; }

    int from_;
    QString text_;
};

// Runs one of Qt's finders on the piece around the offset and gives its
// offsets back in the entry's.
template <typename Find>
QString inPiece(const QString& text, int offset, int* startOffset, int* endOffset, Find find)
{
    // Clamped first, so an offset past either end looks in the piece at that end.
    offset = std::clamp(offset, 0, int(text.size()));
    const Piece piece(text, offset);
    // The finder is given the offset relative to the piece and writes piece offsets back.
    const QString found = find(piece, offset - piece.from());
    // An offset of -1 means nothing was found and is kept as it is; any other offset is shifted,
    // so a word at 10 to 15 in a piece starting at 300 becomes 310 to 315.
    if (*startOffset >= 0)
        *startOffset += piece.from();
    if (*endOffset >= 0)
        *endOffset += piece.from();
    return found;
}

QAccessibleInterface* longEntryFactory(const QString& className, QObject* object)
{
    // Qt asks its factories by class name; any other class gets null.
    if (className != QLatin1String(EntryEdit::staticMetaObject.className()))
        return nullptr;
    auto* entry = static_cast<EntryEdit*>(object);
    // Returning null for a short entry lets Qt go on to its own line edit interface.
    return entry->isLong() ? new EntryAccessible(entry) : nullptr;
}

}  // namespace

EntryAccessible::EntryAccessible(EntryEdit* entry) : QAccessibleWidget(entry, QAccessible::EditableText) {}

void EntryAccessible::install()
{
    // Every EntryEdit calls install, but the static's initialiser installs the factory on the
    // first call only.
    static const bool installed = [] {
        QAccessible::installFactory(longEntryFactory);
        return true;
    }();
    (void)installed;
}

EntryEdit* EntryAccessible::entry() const
{
    return static_cast<EntryEdit*>(widget());
}

void* EntryAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Both text interfaces are this same object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EntryAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Editable and read-only follow the entry; the text is selectable either way.
    state.editable = !entry()->isReadOnly();
    state.readOnly = entry()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString EntryAccessible::text(QAccessible::Text t) const
{
    // The value is the whole text; the name, description and other roles are the widget's.
    if (t == QAccessible::Value)
        return entry()->text();
    return QAccessibleWidget::text(t);
}

void EntryAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is one selection at most, index 0, reported as 0 to 0 when nothing is selected.
    if (selectionIndex == 0 && entry()->hasSelectedText()) {
        *startOffset = entry()->selectionStart();
        *endOffset = entry()->selectionEnd();
    }
}

int EntryAccessible::selectionCount() const
{
    return entry()->hasSelectedText() ? 1 : 0;
}

void EntryAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void EntryAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        entry()->deselect();
}

void EntryAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length; an end before the start gives a negative length, which
    // selects backwards.
    if (selectionIndex == 0)
        entry()->setSelection(startOffset, endOffset - startOffset);
}

int EntryAccessible::cursorPosition() const
{
    return entry()->cursorPosition();
}

void EntryAccessible::setCursorPosition(int position)
{
    entry()->setCursorPosition(position);
}

QString EntryAccessible::text(int startOffset, int endOffset) const
{
    const QString text = entry()->text();
    // Both offsets are clamped into the text and the end is kept from going before the start, so a
    // bad range gives a shorter or empty text.
    startOffset = std::clamp(startOffset, 0, int(text.size()));
    endOffset = std::clamp(endOffset, startOffset, int(text.size()));
    return text.sliced(startOffset, endOffset - startOffset);
}

QString EntryAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                          int* endOffset) const
{
    return inPiece(entry()->text(), offset, startOffset, endOffset, [&](const Piece& piece, int at) {
        return piece.QAccessibleTextInterface::textBeforeOffset(at, boundaryType, startOffset, endOffset);
    });
}

QString EntryAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    return inPiece(entry()->text(), offset, startOffset, endOffset, [&](const Piece& piece, int at) {
        return piece.QAccessibleTextInterface::textAfterOffset(at, boundaryType, startOffset, endOffset);
    });
}

QString EntryAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                      int* endOffset) const
{
    return inPiece(entry()->text(), offset, startOffset, endOffset, [&](const Piece& piece, int at) {
        return piece.QAccessibleTextInterface::textAtOffset(at, boundaryType, startOffset, endOffset);
    });
}

int EntryAccessible::characterCount() const
{
    return int(entry()->text().size());
}

QRect EntryAccessible::characterRect(int offset) const
{
    const QRect local = entry()->characterRect(offset);
    // The entry gives widget coordinates and tools get screen ones; a character that was not laid
    // out gets a null rect.
    return local.isNull() ? QRect() : QRect(entry()->mapToGlobal(local.topLeft()), local.size());
}

int EntryAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = entry()->mapFromGlobal(point);
    // A point outside the entry gives -1.
    return entry()->rect().contains(local) ? int(entry()->positionAt(local)) : -1;
}

void EntryAccessible::scrollToSubstring(int /*startIndex*/, int endIndex)
{
    // Moving the cursor to the end brings it into view the next time the excerpt is laid out.
    entry()->setCursorPosition(endIndex);
}

QString EntryAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    return {};
}

void EntryAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void EntryAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void EntryAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Edits of a read-only entry are ignored; other edits select the range and go through
    // replaceSelection, which rebuilds the text once for a large edit.
    if (entry()->isReadOnly())
        return;
    entry()->setSelection(startOffset, endOffset - startOffset);
    entry()->replaceSelection(text);
}
