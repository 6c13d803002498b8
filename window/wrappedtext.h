// Plain text of any length, broken into lines that fit the view's width:
// after the last blank that fits where a line has one, else between any two
// characters; a line feed (or CR LF, or CR) ends a line. The view shows the
// lines that fit and scrolls through the rest.
//
// Qt's text layout needs the whole text shaped and, breaking at word
// boundaries where it can, takes time quadratic in the length of a word (a
// megabyte of digits takes minutes). Here each character's advance comes
// from a cache, so a megabyte is broken in well under a tenth of a second,
// and only the lines in view are shaped and drawn. A text of more than
// kLongText units (which would still take a good part of a second per ten
// megabytes) is shown as its first and last kShownEnd units with a line
// between them that says how much is left out; text() stays whole.
//
// Error bound of that sum against the shaped line: within a run of
// characters from one font, kerning and hinting move the width by less than
// kSlack pixels in all. Where the line passes between the view's font and a
// fallback font (Latin next to Japanese) the shaper may set the characters
// around the change in the other font, whose blanks and punctuation are up
// to half an em wider: each such change is allowed half a line's height
// more. A line's sum plus these allowances stays within the view.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class WrappedText : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit WrappedText(const QString& text, QWidget* parent = nullptr);

    // More than this many UTF-16 units are shown as an excerpt.
    static constexpr qsizetype kLongText = qsizetype(1) << 21;
    static constexpr qsizetype kShownEnd = qsizetype(1) << 15;

    const QString& text() const { return text_; }
    // What the view shows: the text, or its excerpt when long.
    const QString& shown() const { return shown_; }

    // The shown text as the view breaks it, line by line; joined, the lines
    // give it back (line feeds stay at the end of their lines).
    QStringList lines() const;
    // What the view draws for a line: its characters, control characters
    // as their pictures (␀, ␉, ␛), without the line break.
    QString shownLine(qsizetype line) const;

    // Sizes the view to show the whole text at most maxWidth wide, or, when
    // that is taller than maxHeight, maxHeight of it with a scroll bar.
    void fitWithin(int maxWidth, int maxHeight);

    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kSlack = 2;

    static QString excerpt(const QString& text);

    struct Glyph {
        qreal advance;
        bool inViewFont;  // else from a fallback font
    };
    const Glyph& glyph(char32_t c) const;
    qreal fontChangeAllowance() const;
    qreal longestLine() const;
    void wrap(int width);
    void updateScrollBar();

    QString text_;
    QString shown_;
    std::vector<qsizetype> starts_;  // where each line starts, then the size
    int wrapWidth_ = -1;
    QSize hint_{0, 0};
    mutable QHash<char32_t, Glyph> glyphs_;
};
