#include "wrappedtext.h"

#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Where a line may break after it.
bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\u3000';
}

// The character at i and the number of UTF-16 units it takes.
std::pair<char32_t, qsizetype> characterAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    // A high surrogate followed by a low one is one character of two units; any other unit counts
    // alone, so a lone surrogate comes back as its own code, which shownAs() turns into U+FFFD.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

// What stands for a character on the screen: control characters other than
// line breaks as their pictures (␀, ␉, ␛), which would otherwise show as
// nothing; a surrogate without its partner as U+FFFD, as it has no glyph.
char32_t shownAs(char32_t c)
{
    // For example, tab (0x09) becomes 0x2409 and escape (0x1B) becomes 0x241B.
    if (c < 0x20)
        return 0x2400 + c;
    if (c == 0x7F)
        return 0x2421;
    if (c >= 0xD800 && c <= 0xDFFF)
        return 0xFFFD;
    return c;
}

}  // namespace

// The first and last kShownEnd units of a long text, whole characters, and
// between them a line that says how many are left out.
QString WrappedText::excerpt(const QString& text)
{
    if (text.size() <= kLongText)
        return text;
    qsizetype head = kShownEnd;
    // If the head would end between the two halves of a pair, it ends before the pair, so the
    // whole pair is left out.
    if (text[head - 1].isHighSurrogate() && text[head].isLowSurrogate())
        --head;
    qsizetype tail = text.size() - kShownEnd;
    // Likewise the tail starts after a pair it would split.
    if (text[tail].isLowSurrogate() && text[tail - 1].isHighSurrogate())
        ++tail;
    qsizetype leftOut = 0;
    // Counts characters rather than units: a low surrogate right after a high one is the second
    // half of a character already counted.
    for (qsizetype i = head; i < tail; ++i)
        leftOut += !(text[i].isLowSurrogate() && text[i - 1].isHighSurrogate());
    QLocale english = QLocale::c();
    // The C locale leaves out group separators by default; clearing the options makes 12345 read
    // "12,345".
    english.setNumberOptions({});  // with its thousands separators
    const QString gap = QStringLiteral("\n[… %1 characters left out here; Ctrl+C copies the whole message …]\n")
                            .arg(english.toString(leftOut));
    QString shown;
    shown.reserve(2 * kShownEnd + gap.size() + 2);
    shown.append(QStringView(text).first(head)).append(gap).append(QStringView(text).sliced(tail));
    return shown;
}

WrappedText::WrappedText(const QString& text, QWidget* parent)
    : QAbstractScrollArea(parent), text_(text), shown_(excerpt(text))
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Window);
    // Both bars start off; fitWithin() turns the vertical one on only when the text is too tall.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QStringList WrappedText::lines() const
{
    QStringList lines;
    // starts_ holds one more bound than there are lines, and each slice keeps its line's closing
    // break; before any wrap starts_ is empty and no lines are returned.
    for (std::size_t k = 0; k + 1 < starts_.size(); ++k)
        lines << shown_.sliced(starts_[k], starts_[k + 1] - starts_[k]);
    return lines;
}

void WrappedText::fitWithin(int maxWidth, int maxHeight)
{
    const int frame = 2 * frameWidth();
    // The widest line, plus one allowance and kSlack, rounded up, is the width at which nothing
    // has to wrap.
    const int natural = int(std::ceil(longestLine() + fontChangeAllowance())) + kSlack;
    int width = std::min(natural, maxWidth - frame);
    wrap(width);
    const int spacing = fontMetrics().lineSpacing();
    // For example, 3 lines at a spacing of 15 take 45 pixels.
    const qsizetype height = qsizetype(starts_.size() - 1) * spacing;
    if (height + frame <= maxHeight) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        hint_ = QSize(width + frame, int(height) + frame);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        // The bar takes width from the text, so it is wrapped again at the narrower width, which
        // is never below 1.
        width = std::max(1, std::min(natural, maxWidth - frame - bar));
        wrap(width);
        // With the bar, the height fills all of maxHeight, and is never less than one line.
        hint_ = QSize(width + bar + frame, std::max(spacing, maxHeight - frame) + frame);
    }
    updateGeometry();
}

QSize WrappedText::minimumSizeHint() const
{
    const int spacing = fontMetrics().lineSpacing();
    return {4 * spacing, spacing};
}

void WrappedText::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int spacing = metrics.lineSpacing();
    const int top = verticalScrollBar()->value();
    const qsizetype lines = qsizetype(starts_.size()) - 1;
    const qsizetype last = std::min<qsizetype>(lines - 1, (top + viewport()->height()) / spacing);
    for (qsizetype k = top / spacing; k <= last; ++k)
        painter.drawText(QPoint(0, int(k * spacing - top) + metrics.ascent()), shownLine(k));
}

void WrappedText::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Rewraps only when the width has changed; a change in height needs only the scroll bar's
    // range.
    if (viewport()->width() != wrapWidth_)
        wrap(viewport()->width());
    updateScrollBar();
}

const WrappedText::Glyph& WrappedText::glyph(char32_t c) const
{
    auto it = glyphs_.constFind(c);
    if (it == glyphs_.constEnd()) {
        const char32_t shown = shownAs(c);
        const QFontMetricsF metrics(font());
        it = glyphs_.insert(c, {metrics.horizontalAdvance(QString::fromUcs4(&shown, 1)),
                                metrics.inFontUcs4(shown)});
    }
    return *it;
}

qreal WrappedText::fontChangeAllowance() const
{
    // Half a line's height is added where the text switches into or out of the font's own
    // characters, since those drawn from another font may set wider.
    return fontMetrics().height() / 2.0;
}

qreal WrappedText::longestLine() const
{
    const qreal allowance = fontChangeAllowance();
    qreal longest = 0;
    qreal x = 0;
    bool inViewFont = true;
    for (qsizetype i = 0; i < shown_.size();) {
        if (isLineBreak(shown_[i])) {
            x = 0;
            inViewFont = true;
            ++i;
            continue;
        }
        const auto [c, units] = characterAt(shown_, i);
        const Glyph& g = glyph(c);
        x += g.advance + (g.inViewFont != inViewFont ? allowance : 0);
        inViewFont = g.inViewFont;
        longest = std::max(longest, x);
        i += units;
    }
    return longest;
}

// Greedy: each line takes as many characters as fit, and then gives back
// those after its last blank, if it has one. x is the line's width so far
// with its allowances.
void WrappedText::wrap(int width)
{
    wrapWidth_ = width;
    const qreal room = std::max(1, width - kSlack);
    const qreal allowance = fontChangeAllowance();
    starts_.assign(1, 0);
    qsizetype lineStart = 0;
    qsizetype afterBlank = -1;  // where the line may break, if anywhere
    qreal x = 0;
    qreal xAfterBlank = 0;
    bool inViewFont = true;  // the font of the character before
    for (qsizetype i = 0; i < shown_.size();) {
        if (isLineBreak(shown_[i])) {
            // "\r\n" makes a single break, not two.
            i += shown_[i] == u'\r' && i + 1 < shown_.size() && shown_[i + 1] == u'\n' ? 2 : 1;
            starts_.push_back(i);
            lineStart = i;
            afterBlank = -1;
            x = 0;
            inViewFont = true;
            continue;
        }
        const auto [c, units] = characterAt(shown_, i);
        const Glyph& g = glyph(c);
        const qreal w = g.advance + (g.inViewFont != inViewFont ? allowance : 0);
        // Blanks may stand past the edge: they show nothing there.
        if (!isBlank(c) && x + w > room && i > lineStart) {
            if (afterBlank > lineStart) {
                lineStart = afterBlank;
                // The characters after the last blank move to the new line, keeping their width x
                // − xAfterBlank plus one allowance.
                x -= xAfterBlank - allowance;  // the rest may start with a change
            } else {
                lineStart = i;
                x = allowance;
            }
            starts_.push_back(lineStart);
            afterBlank = -1;
        }
        x += w;
        inViewFont = g.inViewFont;
        i += units;
        if (isBlank(c)) {
            afterBlank = i;
            xAfterBlank = x;
        }
    }
    // The last bound closes the last line, even an empty one after a final break.
    starts_.push_back(shown_.size());
    updateScrollBar();
    viewport()->update();
}

void WrappedText::updateScrollBar()
{
    const int spacing = fontMetrics().lineSpacing();
    const qsizetype height = qsizetype(starts_.size() - 1) * spacing;
    const int view = viewport()->height();
    verticalScrollBar()->setRange(0, int(std::max<qsizetype>(0, height - view)));
    verticalScrollBar()->setPageStep(view);
    verticalScrollBar()->setSingleStep(spacing);
}

QString WrappedText::shownLine(qsizetype line) const
{
    QString shown;
    qsizetype end = starts_[line + 1];
    // The line's closing break characters are not drawn.
    while (end > starts_[line] && isLineBreak(shown_[end - 1]))
        --end;
    for (qsizetype i = starts_[line]; i < end;) {
        const auto [c, units] = characterAt(shown_, i);
        if (shownAs(c) == c)
            shown += QStringView(shown_).sliced(i, units);
        else
            shown += QChar(char16_t(shownAs(c)));
        i += units;
    }
    return shown;
}
