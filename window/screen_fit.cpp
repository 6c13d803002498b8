/*
 * Shrinks a rectangle to the available area, then clamps its corner so it lies wholly inside.
 */
#include "screen_fit.h"

#include <QRect>
#include <algorithm>

QRect fittedInto(const QRect& designed, const QRect& available)
{
    QRect fitted(designed.topLeft(), designed.size().boundedTo(available.size()));
    // right() + 1 is the first column outside: for an available 0..1023 and width 300, left is
    // clamped into 0..724.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

QRect centredOn(const QSize& size, const QRect& window, const QRect& available)
{
    QRect box(QPoint(0, 0), size);
    box.moveCenter(window.center());
    return fittedInto(box, available);
}
