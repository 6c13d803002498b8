#include "screen_fit.h"

#include <QRect>
#include <algorithm>

QRect fittedInto(const QRect& designed, const QRect& available)
{
    QRect fitted(designed.topLeft(), designed.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}
