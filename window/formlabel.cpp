#include "formlabel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "formula_colour.h"

namespace {

// How far the text must rise from the top of the label for its lowest ink
// to land on the label's last row. IPA P Gothic at 12 pixels has a
// 13-pixel line, one more than the 12-pixel labels were laid out for: set
// at the top its brackets and descenders would fall two rows below the
// label. Its tallest ink starts two rows below the top of the line, so the
// rise leaves it whole too (the window tests check the ink of every label).
// The characters below are those that reach lowest in the usual fonts.
int textRise(const QFontMetrics& metrics, int labelHeight)
{
    const int lowestInk = metrics.ascent() + metrics.tightBoundingRect(QStringLiteral("gjpqy,;()[]")).bottom();
    return std::max(0, lowestInk - (labelHeight - 1));
}

}  // namespace

FormLabel::FormLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);  // "<Don't enter 0 or 90>" is not markup
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// QLabel cannot start its text above its own top (it takes no negative
// margins), so the label draws its one line itself, at a baseline of its
// own.
void FormLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    painter.drawText(QPoint(0, metrics.ascent() - textRise(metrics, height())), text());
}

void FormLabel::setFormulaInk()
{
    formula_ = true;
    chooseBlue();
}

void FormLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        chooseBlue();
}

// The label stands on the window's colour, which it inherits. Its palette
// sets the ink alone, so that every other colour still follows the window's.
// Setting it changes the palette again, but to the same blue: no further
// change.
void FormLabel::chooseBlue()
{
    if (!formula_)
        return;
    const QColor blue = formulaBlue(palette().color(QPalette::Window));
    if (palette().color(QPalette::WindowText) == blue)
        return;
    QPalette ink;
    ink.setColor(QPalette::WindowText, blue);
    setPalette(ink);
}
