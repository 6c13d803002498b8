// An entry of the window: a QLineEdit that stays quick with a text of any
// length.
//
// QLineEdit lays out and shapes its whole text whenever the text changes,
// and measures it whole at every paint: ten megabytes take seconds to
// paste, over a second per repaint (the cursor blinks twice a second), and
// a gigabyte or more of glyph data at a hundred. Up to kLongText UTF-16
// units the entry is QLineEdit as it is. Beyond that, before QLineEdit
// sees the new text (its validator is told first), QLineEdit is set to show
// nothing (NoEcho keeps the text and all editing but lays out nothing),
// and the entry draws, hit-tests and moves its cursor itself on an excerpt
// of at most kExcerpt units around the cursor. The text itself, text(), the
// undo history, the signals and the focus are QLineEdit's throughout.
//
// QLineEdit's undo history keeps a record of some 24 bytes for each
// character an edit inserts or removes: pasting a hundred megabytes would
// take gigabytes. An edit of more than kLongText units (a paste, a drop, a
// selection cut, deleted or typed over) is made by setting the whole new
// text instead, which starts the history afresh: such an edit cannot be
// undone.
//
// QLineEdit undoes nothing of a text it does not show (it clears it
// instead): while long, the entry offers no undo or redo.
//
// Terms: "long" is the state past kLongText; a "large" edit inserts or
// removes more than kLongText units; the "view" is the part of the line
// the entry shows; the "excerpt" is the part of
// the text laid out at one time, starting at first_.
#pragma once

#include <QClipboard>
#include <QLineEdit>

class QTextLayout;

class EntryEdit : public QLineEdit {
    Q_OBJECT

public:
    // The longest text QLineEdit shows itself, 128 Ki UTF-16 units: it lays
    // that out in about 50 ms.
    static constexpr qsizetype kLongText = qsizetype(1) << 17;
    // The most the entry lays out at a time when long. The entries are a
    // few dozen characters wide, and a character is at least a pixel
    // wide except for marks that join the one before: a word or a cluster
    // longer than this is crossed in steps of this size.
    static constexpr qsizetype kExcerpt = 1024;

    explicit EntryEdit(const QString& text, QWidget* parent = nullptr);

    bool isLong() const { return long_; }
    // How many units the entry laid out for its last paint (0 when short:
    // QLineEdit lays out its own).
    qsizetype laidOut() const { return laidOut_; }

    // The position at a point of the entry, and the cursor's rectangle at
    // a position in view (a null rectangle elsewhere); for assistive tools.
    qsizetype positionAt(QPoint point) const;
    QRect characterRect(qsizetype position) const;
    // Replaces the selection (or nothing, at the cursor) by `text`.
    void replaceSelection(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend class EntryLength;
    void fitLength(qsizetype length);

    // The area the text is drawn in, as QLineEdit's.
    QRect textArea() const;
    // Where a line of text goes within textArea(), as QLineEdit puts it.
    QRect lineRect() const;
    // Lays out the excerpt, first scrolled (first_ moved) so that the
    // cursor shows on a line `width` wide; the layout's text starts at unit
    // first_ of the text.
    void layOutExcerpt(QTextLayout& layout, int width) const;
    // Grapheme and word boundaries near a position, found within kExcerpt.
    qsizetype nextCharacter(qsizetype from) const;
    qsizetype previousCharacter(qsizetype from) const;
    qsizetype nextWord(qsizetype from) const;
    qsizetype previousWord(qsizetype from) const;
    // Where a selection that ends at the cursor starts.
    qsizetype anchor() const;
    void moveCursorTo(qsizetype position, bool select);
    bool handleLongKey(QKeyEvent* event);
    // Whether replacing the selection (or nothing, at the cursor) by
    // `inserted` is a large edit; if so, makes it and says so.
    bool replacedLarge(const QString& inserted);
    bool handleLargeEditKey(QKeyEvent* event);
    void copyWhole(QClipboard::Mode mode) const;
    void restartBlink();

    bool long_ = false;
    Qt::InputMethodHints hints_;        // the hints, which NoEcho would change
    mutable qsizetype first_ = 0;       // where the excerpt starts
    mutable qreal hscroll_ = 0;         // how far into it the view starts, in pixels
    mutable qsizetype laidOut_ = 0;
    qsizetype dragAnchor_ = -1;         // where a mouse selection started
    int blinkTimer_ = 0;
    bool cursorShown_ = true;
};
