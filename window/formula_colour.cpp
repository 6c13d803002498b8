#include "formula_colour.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Blue mixed with `toward` in `step` parts of 255.
QColor mixed(const QColor& toward, int step)
{
    auto mix = [step](int from, int to) { return from + ((to - from) * step + 127) / 255; };
    return QColor(mix(0, toward.red()), mix(0, toward.green()), mix(255, toward.blue()));
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor formulaBlue(const QColor& window)
{
    const QColor blue(0x00, 0x00, 0xFF);
    if (contrastRatio(blue, window) >= kFormulaContrast)
        return blue;
    // White or black, whichever stands out more, reaches at least 4.58 : 1
    // against any colour, so the mix with it gets there.
    const QColor toward = contrastRatio(Qt::white, window) > contrastRatio(Qt::black, window)
                              ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 255; ++step)
        if (contrastRatio(mixed(toward, step), window) >= kFormulaContrast)
            return mixed(toward, step);
    return toward;
}
